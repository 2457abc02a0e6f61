#include "protocol/qEncryption.h"

#include <algorithm>
#include <cstring>

#include "protocol/Base64.h"
#include "protocol/Utf16.h"

// Both directions run in one pass over the bytes, without the text's UTF-16 form in between:
// a save text runs to a few hundred kilobytes and is made on every save. The result is
// exactly that of the three steps one after the other (UTF-8 to units, the key, units to
// UTF-8 and Base64), which the tests hold them to.

namespace protocol {
namespace {

bool IsHigh(uint32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(uint32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Units of a text as Utf8ToUtf16 (lenient) or Utf8ToUtf16Strict finds them, each handed to
// `unit`; false when `kStrict` and the bytes are not UTF-8 (generalised). Before each
// sequence, `run(in, n, i)` may take a run of the commonest sequences in a tight loop of its
// own and returns where it stopped.
template <bool kStrict, typename Run, typename Unit>
bool ForEachUnit(std::string_view bytes, Run&& run, Unit&& unit) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    i = run(in, n, i);
    if (i >= n) break;
    const uint32_t b0 = in[i];
    if (b0 < 0x80) {
      unit(b0);
      ++i;
      continue;
    }
    // Three-byte sequences are what a scrambled text is made of.
    if (b0 >= 0xE1 && b0 <= 0xEF && i + 2 < n && (in[i + 1] & 0xC0) == 0x80 &&
        (in[i + 2] & 0xC0) == 0x80) {
      unit((b0 & 0x0F) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu));
      i += 3;
      continue;
    }
    const int32_t cp = DecodeUtf8At(bytes, i);
    if (cp < 0) {
      if (kStrict) return false;
      unit(0xFFFD);
      ++i;
    } else if (cp >= 0x10000) {
      const auto v = static_cast<uint32_t>(cp - 0x10000);
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(static_cast<uint32_t>(cp));
    }
  }
  return true;
}

// Units in, their UTF-8 bytes out as Utf16ToUtf8 writes them: a high surrogate followed by a
// low one is one four-byte sequence, any other surrogate its own three bytes. `Bytes` takes
// one, two, three or four bytes of a sequence at a time.
template <typename Bytes>
class UnitsToUtf8 {
 public:
  explicit UnitsToUtf8(Bytes& out) : out_(out) {}

  void Unit(uint32_t u) {
    if (high_ != 0) {
      const uint32_t high = high_;
      high_ = 0;
      if (IsLow(u)) {
        Put(0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
        return;
      }
      Put(high);
    }
    if (IsHigh(u)) {
      high_ = u;
      return;
    }
    Put(u);
  }
  void End() {
    if (high_ != 0) Put(high_);
    high_ = 0;
  }
  // No high surrogate is waiting: the next unit's bytes depend on that unit alone.
  bool Idle() const { return high_ == 0; }

 private:
  void Put(uint32_t cp) {
    if (cp < 0x80) {
      out_.One(cp);
    } else if (cp < 0x800) {
      out_.Two(0xC0 | cp >> 6, 0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out_.Three((0xE0 | cp >> 12) << 16 | (0x80 | (cp >> 6 & 0x3F)) << 8 | (0x80 | (cp & 0x3F)));
    } else {
      out_.Three((0xF0 | cp >> 18) << 16 | (0x80 | (cp >> 12 & 0x3F)) << 8 |
                 (0x80 | (cp >> 6 & 0x3F)));
      out_.One(0x80 | (cp & 0x3F));
    }
  }

  Bytes& out_;
  uint32_t high_ = 0;  // a high surrogate waiting for its partner
};

// Bytes in, standard Base64 out, written through a pointer into a buffer large enough.
class Base64Out {
 public:
  explicit Base64Out(char* out) : o_(out) {}
  void One(uint32_t b) {
    acc_ = acc_ << 8 | b;
    if (++n_ == 3) Group();
  }
  void Two(uint32_t a, uint32_t b) {
    One(a);
    One(b);
  }
  // Three bytes as one 24-bit number: one whole group when none is begun, as for nearly
  // every character of a scrambled text.
  void Three(uint32_t v) {
    if (n_ == 0) {
      acc_ = v;
      Group();
      return;
    }
    One(v >> 16);
    One(v >> 8 & 0xFF);
    One(v & 0xFF);
  }
  // No byte of a group is waiting: characters may be written at `Position` directly.
  bool Idle() const { return n_ == 0; }
  char* Position() const { return o_; }
  void SetPosition(char* o) { o_ = o; }
  // The padded end; returns the position after the last character.
  char* Finish() {
    if (n_ == 1) {
      acc_ <<= 16;
      *o_++ = kBase64Alphabet[acc_ >> 18 & 63];
      *o_++ = kBase64Alphabet[acc_ >> 12 & 63];
      *o_++ = '=';
      *o_++ = '=';
    } else if (n_ == 2) {
      acc_ <<= 8;
      *o_++ = kBase64Alphabet[acc_ >> 18 & 63];
      *o_++ = kBase64Alphabet[acc_ >> 12 & 63];
      *o_++ = kBase64Alphabet[acc_ >> 6 & 63];
      *o_++ = '=';
    }
    n_ = 0;
    acc_ = 0;
    return o_;
  }

 private:
  // Through locals: a store through a char pointer could change any member, so the members
  // would be read again after each character.
  void Group() {
    const uint32_t a = acc_;
    char* o = o_;
    o[0] = kBase64Alphabet[a >> 18 & 63];
    o[1] = kBase64Alphabet[a >> 12 & 63];
    o[2] = kBase64Alphabet[a >> 6 & 63];
    o[3] = kBase64Alphabet[a & 63];
    o_ = o + 4;
    acc_ = 0;
    n_ = 0;
  }

  char* o_;
  uint32_t acc_ = 0;
  int n_ = 0;
};

// Bytes in, appended to a string that grows as needed.
class StringOut {
 public:
  // Goes on after the first `written` bytes of `start`.
  StringOut(std::string start, size_t written, size_t expected)
      : out_(std::move(start)), n_(written) {
    Reserve(expected);
  }
  void One(uint32_t b) {
    char* o = Room();
    o[0] = static_cast<char>(b);
    n_ += 1;
  }
  void Two(uint32_t a, uint32_t b) {
    char* o = Room();
    o[0] = static_cast<char>(a);
    o[1] = static_cast<char>(b);
    n_ += 2;
  }
  void Three(uint32_t v) {
    char* o = Room();
    o[0] = static_cast<char>(v >> 16);
    o[1] = static_cast<char>(v >> 8 & 0xFF);
    o[2] = static_cast<char>(v & 0xFF);
    n_ += 3;
  }
  // Room for `count` more bytes written directly, then Advance by what was written.
  char* Reserve(size_t count) {
    if (n_ + count + 4 > out_.size()) out_.resize(std::max(out_.size() * 2, n_ + count + 4));
    return out_.data() + n_;
  }
  void Advance(size_t count) { n_ += count; }
  std::string Take() {
    out_.resize(n_);
    return std::move(out_);
  }

 private:
  // Where one more sequence of up to four bytes goes.
  char* Room() {
    if (n_ + 4 > out_.size()) out_.resize(out_.size() * 2 + 8);
    return out_.data() + n_;
  }

  std::string out_;
  size_t n_ = 0;
};

}  // namespace

std::string qEncryption::Encrypt(std::string_view value, uint16_t key) {
  if (value.empty()) return {};
  // At most one unit per byte, at most three bytes per unit, four characters per three bytes.
  std::string out(value.size() * 4 + 4, '\0');
  Base64Out base64(out.data());
  UnitsToUtf8<Base64Out> utf8(base64);
  // An ASCII character whose scrambled unit takes three bytes (every one under the save key)
  // is one whole group of four characters, looked up; 0 marks the others.
  uint32_t groups[128];
  for (uint32_t c = 0; c < 128; ++c) {
    const uint32_t u = (c + key) & 0xFFFFu;
    if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF)) {
      groups[c] = 0;
      continue;
    }
    const uint32_t v = (0xE0 | u >> 12) << 16 | (0x80 | (u >> 6 & 0x3F)) << 8 | (0x80 | (u & 0x3F));
    const char chars[4] = {kBase64Alphabet[v >> 18 & 63], kBase64Alphabet[v >> 12 & 63],
                           kBase64Alphabet[v >> 6 & 63], kBase64Alphabet[v & 63]};
    std::memcpy(&groups[c], chars, 4);
  }
  auto asciiRun = [&](const unsigned char* in, size_t n, size_t i) {
    if (!utf8.Idle() || !base64.Idle()) return i;
    char* o = base64.Position();
    for (; i < n && in[i] < 0x80 && groups[in[i]] != 0; ++i, o += 4) {
      std::memcpy(o, &groups[in[i]], 4);
    }
    base64.SetPosition(o);
    return i;
  };
  ForEachUnit<false>(value, asciiRun, [&](uint32_t u) { utf8.Unit((u + key) & 0xFFFF); });
  utf8.End();
  out.resize(static_cast<size_t>(base64.Finish() - out.data()));
  return out;
}

std::optional<std::string> qEncryption::Decrypt(std::string_view value, uint16_t key) {
  if (value.empty()) return std::string();
  // First, straight from the Base64 digits: each group of four whose three bytes are one
  // sequence that unscrambles to an ASCII character, as nearly all of a save text does. The
  // groups before the first other one are clean (no blanks, no padding), so the rest decodes
  // on its own exactly as it would have in the whole, starting on a sequence of its own.
  const auto* digits = reinterpret_cast<const unsigned char*>(value.data());
  std::string plain(value.size() / 4 + 8, '\0');
  char* p = plain.data();
  size_t g = 0;
  for (; g + 4 <= value.size(); g += 4) {
    const int8_t a = kBase64Values[digits[g]], b = kBase64Values[digits[g + 1]],
                 c = kBase64Values[digits[g + 2]], d = kBase64Values[digits[g + 3]];
    if ((a | b | c | d) < 0) break;
    const uint32_t v = static_cast<uint32_t>(a) << 18 | static_cast<uint32_t>(b) << 12 |
                       static_cast<uint32_t>(c) << 6 | static_cast<uint32_t>(d);
    const uint32_t b0 = v >> 16, b1 = v >> 8 & 0xFF, b2 = v & 0xFF;
    if (b0 < 0xE1 || b0 > 0xEF || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) break;
    const uint32_t u = (b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
    const uint32_t ascii = (u - key) & 0xFFFFu;
    if (ascii >= 0x80) break;
    *p++ = static_cast<char>(ascii);
  }
  const auto written = static_cast<size_t>(p - plain.data());

  std::optional<std::string> bytes = Base64Decode(value.substr(g));
  if (!bytes) return std::nullopt;
  StringOut out(std::move(plain), written, bytes->size() / 3);
  UnitsToUtf8<StringOut> utf8(out);
  // Three bytes that unscramble to an ASCII character, as nearly all of a save text does.
  auto asciiRun = [&](const unsigned char* in, size_t n, size_t i) {
    if (!utf8.Idle()) return i;
    char* const start = out.Reserve((n - i) / 3 + 1);
    char* o = start;
    for (; i + 2 < n; i += 3) {
      const uint32_t b0 = in[i];
      if (b0 < 0xE1 || b0 > 0xEF || (in[i + 1] & 0xC0) != 0x80 || (in[i + 2] & 0xC0) != 0x80) {
        break;
      }
      const uint32_t u = (b0 & 0x0F) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu);
      const uint32_t ascii = (u - key) & 0xFFFFu;
      if (ascii >= 0x80) break;
      *o++ = static_cast<char>(ascii);
    }
    out.Advance(static_cast<size_t>(o - start));
    return i;
  };
  if (!ForEachUnit<true>(*bytes, asciiRun, [&](uint32_t u) { utf8.Unit((u - key) & 0xFFFF); })) {
    return std::nullopt;
  }
  utf8.End();
  return out.Take();
}

}  // namespace protocol
