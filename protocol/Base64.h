#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) for the save texts.
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

std::string Base64Encode(std::string_view bytes);
// Blanks and line breaks are skipped; anything else outside the alphabet, a wrong length or
// misplaced padding makes the text undecodable (nullopt).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace protocol
