#pragma once
// UTF-8 as the standard defines it: the one check that every reader and writer of text from
// outside (typed text, JSON, the log) shares.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Length of the well-formed sequence at the front of `s` (its code point in `cp`), or 0 when
// it is malformed: a stray continuation byte, a truncated, overlong or surrogate sequence, or
// a code point above U+10FFFF. `s` must not be empty.
size_t Utf8SequenceLength(std::string_view s, char32_t& cp);

// `text` with every byte that is not part of a well-formed sequence written as "\xNN", so
// that a line quoting a damaged file stays valid UTF-8 and still shows the bytes.
std::string EscapeInvalidUtf8(std::string_view text);

}  // namespace engine
