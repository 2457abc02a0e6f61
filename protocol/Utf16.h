#pragma once
// UTF-16 code units in and out of UTF-8 bytes, exact for every code unit.
//
// The scrambled save texts are sequences of arbitrary 16-bit code units, lone surrogates
// included. Plain UTF-8 cannot carry a lone surrogate, so these helpers use the generalised
// form: a valid surrogate pair becomes one four-byte sequence, a lone surrogate its three-byte
// sequence (ED A0 80 to ED BF BF). Decoding accepts both, so any code unit sequence survives
// the trip through bytes unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// Bytes that are not UTF-8 (generalised as above) each become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes);
// Nullopt when the bytes are not UTF-8 (generalised as above): a stray continuation byte, a
// truncated or overlong sequence, or a code point above U+10FFFF.
std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view units);
// Standard UTF-8, as a JSON reader accepts it: every byte that is not part of a UTF-8
// sequence, and every surrogate (even one in generalised form), becomes U+FFFD.
std::string ToValidUtf8(std::string_view bytes);
// Whether ToValidUtf8 leaves the bytes as they are (checked without making a copy).
bool IsValidUtf8(std::string_view bytes);
// The sequence (generalised as above) that starts at `i`: its code point, a lone surrogate
// included, with `i` moved past it; -1 with `i` left as it was when the bytes there are not one.
int32_t DecodeUtf8At(std::string_view bytes, size_t& i);

}  // namespace protocol
