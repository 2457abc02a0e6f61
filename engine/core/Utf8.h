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

// Walks `text` in order: `sequence(piece, cp)` for each well-formed sequence, `invalid(byte)`
// for each byte that is part of none (the walk goes on at the next byte).
template <typename Sequence, typename Invalid>
void ForEachUtf8(std::string_view text, Sequence sequence, Invalid invalid) {
  while (!text.empty()) {
    char32_t cp = 0;
    size_t n = Utf8SequenceLength(text, cp);
    if (n == 0) {
      invalid(static_cast<unsigned char>(text[0]));
      n = 1;
    } else {
      sequence(text.substr(0, n), cp);
    }
    text.remove_prefix(n);
  }
}

}  // namespace engine
