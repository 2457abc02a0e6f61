/*
 * Converts between UTF-8 bytes and UTF-16 units, and checks or repairs UTF-8. DecodeOne reads
 * single sequences and lets surrogates through; its callers decide what a surrogate or a bad byte
 * means to them. A loop that goes on after a bad byte must step over it itself, because DecodeOne
 * leaves the index there.
 */
#include "protocol/Utf16.h"

#include <cstdint>

namespace protocol {
namespace {

bool IsHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Decodes one sequence at `i`; returns the code point (a lone surrogate is a code point here)
// and advances `i`, or returns -1 and leaves `i` on the bad byte.
int32_t DecodeOne(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  int32_t cp;
  // C0 and C1 could only begin overlong forms of ASCII, so starting at C2 spares the two-byte case
  // a later check.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return -1;
  }
  if (i + static_cast<size_t>(len) > s.size()) return -1;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (b & 0x3F);
  }
  // E0 80 80 gives 0, which belongs in one byte, and F4 90 80 80 gives 0x110000, just past the
  // last code point.
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF) return -1;
  // The index moves only after every check has passed. A caller that skips one byte on failure
  // therefore looks at the rest again: E2 41 becomes U+FFFD and then 'A'.
  i += static_cast<size_t>(len);
  return cp;
}

template <bool kStrict>
std::optional<std::u16string> Decode(std::string_view bytes) {
  // Never more units than bytes; written through a pointer for speed on large save texts.
  std::u16string out(bytes.size(), u'\0');
  char16_t* o = out.data();
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      *o++ = static_cast<char16_t>(b0);
      ++i;
      continue;
    }
    // Three-byte sequences are what a scrambled text is made of.
    if (b0 >= 0xE1 && b0 <= 0xEF && i + 2 < bytes.size()) {
      // E0 is left to DecodeOne because it can begin an overlong form. From E1 up the smallest
      // value is 0x1000, so checking the two continuation bytes is enough.
      const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
        *o++ = static_cast<char16_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
        i += 3;
        continue;
      }
    }
    const int32_t cp = DecodeOne(bytes, i);
    if (cp < 0) {
      if (kStrict) return std::nullopt;
      *o++ = u'\uFFFD';
      ++i;
    } else if (cp >= 0x10000) {
      // U+1F600 leaves v = 0xF600: the upper bits 0x3D give D83D and the lower ten bits 0x200 give
      // DE00.
      const int32_t v = cp - 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (v >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

// Writes `cp` at `o` and returns the position after it.
char* Put(char* o, uint32_t cp) {
  // Surrogates are not singled out, so a lone one takes the three-byte branch.
  if (cp < 0x80) {
    *o++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *o++ = static_cast<char>(0xC0 | cp >> 6);
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *o++ = static_cast<char>(0xE0 | cp >> 12);
    *o++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | cp >> 18);
    *o++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return o;
}

}  // namespace

int32_t DecodeUtf8At(std::string_view bytes, size_t& i) {
  return DecodeOne(bytes, i);
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const int32_t cp = DecodeOne(bytes, i);
    // DecodeOne accepts surrogates, so they have to be turned away here.
    if (cp < 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  }
  return true;
}

std::string ToValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  if (i == bytes.size()) return std::string(bytes);
  std::string out(bytes.substr(0, i));
  while (i < bytes.size()) {
    const size_t start = i;
    const int32_t cp = DecodeOne(bytes, i);
    if (cp < 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // DecodeOne has already moved past all three bytes, so the surrogate becomes one U+FFFD and
      // the index needs no further step.
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(start, i - start));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  // The lenient form has no path that returns nullopt, so the result can be dereferenced
  // unchecked.
  return *Decode<false>(bytes);
}

std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view bytes) {
  return Decode<true>(bytes);
}

std::string Utf16ToUtf8(std::u16string_view units) {
  // At most three bytes per unit (a pair of two units takes four).
  std::string out(units.size() * 3, '\0');
  char* o = out.data();
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      o = Put(o, 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) +
                     (static_cast<uint32_t>(units[i + 1]) - 0xDC00));
      ++i;
    } else {
      o = Put(o, u);
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

}  // namespace protocol
