/*
 * Works byte by byte and returns new strings, so results do not depend on the lifetime of the
 * views passed in.
 */
#include "game/online/PlainText.h"

#include <cctype>

namespace game {

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, hence the unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty text matches everywhere and would keep the loop from advancing.
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
    out.append(text, at, hit - at);
    out.append(to);
  }
  out.append(text.substr(at));
  return out;
}

std::string UrlOrigin(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  // Searching starts after "://" so that its own slashes do not end the origin.
  return std::string(url.substr(0, url.find_first_of("/?#", scheme + 3)));
}

}  // namespace game
