#pragma once
// Cleaning of typed and pasted text, which comes from outside (a window system, a clipboard,
// a script) and may hold anything.
#include <string>
#include <string_view>

namespace engine {

// `text` as valid UTF-8: every malformed, overlong, surrogate or out-of-range sequence
// becomes U+FFFD, and control characters (C0, DEL, C1) are dropped, so a paste of several
// lines lands as one.
std::string CleanTypedText(std::string_view text);

}  // namespace engine
