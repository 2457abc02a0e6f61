#pragma once
// Small text edits on bytes for addresses and remote texts: ASCII lower case (the Parts
// compare keys and addresses this way) and replacing every occurrence of a text.
#include <string>
#include <string_view>

namespace game {

std::string LowerAscii(std::string_view s);
// Every `from` in `text` becomes `to`, left to right, never re-reading replaced text.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// "scheme://host[:port]" of an address, or empty when it has no scheme.
std::string UrlOrigin(std::string_view url);

}  // namespace game
