/*
 * Writes save entries as JSON text and reads a flat JSON object back into a save map. The writers
 * append to the caller's string piece by piece and hand the rarer values to the JSON library, so
 * both ways of writing agree. The reader walks the text once with a single position that moves
 * only forward; the first thing it does not take ends the whole read. Members collect in a scratch
 * map that is merged into the caller's map only after the last byte has been accepted.
 */
#include "game/persistence/SaveText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace game::save_text {
namespace {

using engine::Json;

// A byte that a JSON string holds as it stands: printable ASCII without a quote or a
// backslash. Every key of the save and nearly every text value is made of such bytes.
bool IsPlain(unsigned char c) {
  return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
}

// The whole text is checked before anything is appended, so the fallback never follows a
// half-written string. One byte that is not plain sends the entire text through the JSON library.
void AppendString(const std::string& s, std::string& out) {
  for (char c : s) {
    if (!IsPlain(static_cast<unsigned char>(c))) {
      out += Json(s).Dump();  // escapes and repairs exactly as the document does
      return;
    }
  }
  out += '"';
  out += s;
  out += '"';
}

void AppendValue(const Json& v, std::string& out) {
  switch (v.type()) {
    case Json::Type::Null:
      out += "null";
      return;
    case Json::Type::Bool:
      out += v.AsBool().value_or(false) ? "true" : "false";
      return;
    case Json::Type::Int: {
      // The longest value, -9223372036854775808, has 20 characters, so the conversion always fits
      // and its error code needs no check.
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, v.AsInt().value_or(0)).ptr;
      out.append(digits, end);
      return;
    }
    case Json::Type::String:
      AppendString(*v.AsString(), out);
      return;
    case Json::Type::Double:
    case Json::Type::Array:
    case Json::Type::Object:
      break;
  }
  // Doubles land here too, so their digits are chosen by the same code that dumps a document.
  out += v.Dump();
}

// Reads one flat object; every method returns false for a text it does not take.
class FlatReader {
 public:
  // Only a pointer into the text is kept, so the text must outlive the reader. The bytes are read
  // as unsigned so that those from 0x80 up compare above ASCII.
  explicit FlatReader(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()) {}

  // Members read before a failure stay in the map, so the caller must pass one it can throw away.
  bool Object(SaveItemMap& out) {
    Blanks();
    if (!Take('{')) return false;
    Blanks();
    if (!Take('}')) {
      std::string key;
      Json value;
      for (;;) {
        // The key was moved from in the previous round, which leaves its content unspecified.
        key.clear();
        if (!String(key)) return false;
        Blanks();
        if (!Take(':')) return false;
        Blanks();
        if (!Value(value)) return false;
        out.Set(std::move(key), std::move(value));
        Blanks();
        if (Take(',')) {
          Blanks();
          // The next round must find a quote, which is how a trailing comma as in {"a":1,} is
          // refused.
          continue;
        }
        if (Take('}')) break;
        return false;
      }
    }
    Blanks();
    // Nothing but blanks may follow the closing brace; even a zero byte at the end refuses the
    // text.
    return i_ == n_;
  }

 private:
  bool Take(char c) {
    if (i_ < n_ && p_[i_] == static_cast<unsigned char>(c)) {
      ++i_;
      return true;
    }
    return false;
  }
  void Blanks() {
    while (i_ < n_ && (p_[i_] == ' ' || p_[i_] == '\t' || p_[i_] == '\n' || p_[i_] == '\r')) ++i_;
  }

  // The length of the well-formed UTF-8 sequence (RFC 3629: no surrogates, no overlong
  // forms, nothing above U+10FFFF) at the reader's position, or 0.
  size_t Sequence() const {
    const size_t left = n_ - i_;
    const unsigned char* s = p_ + i_;
    auto cont = [](unsigned char b, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
      return b >= lo && b <= hi;
    };
    // The caller must have checked that at least one byte is left.
    const unsigned char b0 = s[0];
    if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && cont(s[1]) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
      // The second byte has a narrower range after two lead bytes: below A0 after E0 would be an
      // overlong form, and above 9F after ED a surrogate.
      const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
      return left >= 3 && cont(s[1], lo, hi) && cont(s[2]) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
      // Likewise, below 90 after F0 is overlong and above 8F after F4 passes U+10FFFF, which is F4
      // 8F BF BF.
      const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
      return left >= 4 && cont(s[1], lo, hi) && cont(s[2]) && cont(s[3]) ? 4 : 0;
    }
    return 0;
  }

  bool Hex4(uint32_t& out) {
    // The position never passes the end, so the subtraction cannot wrap, and the loop below needs
    // no bounds check of its own.
    if (n_ - i_ < 4) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
      const unsigned char c = p_[i_++];
      uint32_t d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return false;
      }
      out = out << 4 | d;
    }
    return true;
  }

  // After "\u": one code point, a surrogate pair as one; a lone surrogate is not taken.
  bool Escaped(std::string& out) {
    uint32_t cp;
    if (!Hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      uint32_t low;
      if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    // The code point is written as UTF-8 in one to four bytes: U+20AC takes the third branch and
    // becomes E2 82 AC.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
  }

  // Runs of ordinary bytes are copied with one append, and only escapes and multi-byte sequences
  // are handled singly. The text is appended to what the caller's string holds, so it must come in
  // empty. Byte 0x7F is taken raw here although the writer leaves it to the JSON library.
  bool String(std::string& out) {
    if (!Take('"')) return false;
    for (;;) {
      const size_t from = i_;
      while (i_ < n_ && (IsPlain(p_[i_]) || p_[i_] == 0x7F)) ++i_;
      out.append(reinterpret_cast<const char*>(p_ + from), i_ - from);
      if (i_ >= n_) return false;
      const unsigned char c = p_[i_];
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c == '\\') {
        ++i_;
        if (i_ >= n_) return false;
        const unsigned char e = p_[i_++];
        switch (e) {
          case '"':
          case '\\':
          case '/':
            out += static_cast<char>(e);
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u':
            if (!Escaped(out)) return false;
            break;
          default:
            return false;
        }
        continue;
      }
      // A control character, or a byte of a multi-byte sequence.
      const size_t len = c >= 0x80 ? Sequence() : 0;
      // A raw control character ends up here as well, since JSON allows it only as an escape.
      if (len == 0) return false;
      out.append(reinterpret_cast<const char*>(p_ + i_), len);
      i_ += len;
    }
  }

  // What follows the word is not looked at: for truex this succeeds, and Object then refuses the x
  // because it needs a comma or a closing brace.
  bool Literal(std::string_view word) {
    if (n_ - i_ < word.size()) return false;
    if (std::string_view(reinterpret_cast<const char*>(p_ + i_), word.size()) != word) {
      return false;
    }
    i_ += word.size();
    return true;
  }

  bool Digits() {
    const size_t from = i_;
    while (i_ < n_ && p_[i_] >= '0' && p_[i_] <= '9') ++i_;
    return i_ > from;
  }

  bool Number(Json& out) {
    const size_t from = i_;
    const bool negative = Take('-');
    if (i_ >= n_) return false;
    if (p_[i_] == '0') {
      // A leading zero stands alone: 01 yields 0, and Object refuses the 1 that follows.
      ++i_;
    } else if (!(p_[i_] >= '1' && p_[i_] <= '9') || !Digits()) {
      return false;
    }
    const size_t integerEnd = i_;
    bool integral = true;
    if (Take('.')) {
      if (!Digits()) return false;
      integral = false;
    }
    if (Take('e') || Take('E')) {
      // At most one sign is taken; a second one fails as a missing digit.
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
      integral = false;
    }
    // The sign is left out of the digit count, so -123456789012345678 still takes the short way
    // with its 18 digits.
    const size_t firstDigit = from + (negative ? 1 : 0);
    // Up to 18 digits never overflow; longer numbers and fractions go to the JSON parser,
    // which reads the token exactly as it reads it inside the object.
    if (integral && integerEnd - firstDigit <= 18) {
      int64_t v = 0;
      for (size_t k = firstDigit; k < integerEnd; ++k) v = v * 10 + (p_[k] - '0');
      out = Json(negative ? -v : v);
      return true;
    }
    Json::ParseResult parsed =
        Json::Parse(std::string_view(reinterpret_cast<const char*>(p_ + from), i_ - from));
    // The token is well formed by now, but the parser can still refuse its size, as with 1e400.
    if (!parsed) return false;
    out = std::move(*parsed.value);
    return true;
  }

  bool Value(Json& out) {
    if (i_ >= n_) return false;
    switch (p_[i_]) {
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = Json(std::move(s));
        return true;
      }
      case 't':
        // The value is set before the word is checked, which does no harm because a mismatch
        // discards the whole read.
        out = Json(true);
        return Literal("true");
      case 'f':
        out = Json(false);
        return Literal("false");
      case 'n':
        out = Json();
        return Literal("null");
      default:
        // An opening bracket or brace comes here too and fails as a number, which is how nested
        // values are turned down.
        return Number(out);
    }
  }

  const unsigned char* p_;
  size_t n_;
  size_t i_ = 0;
};

}  // namespace

// Entries are written in the order given and keys are not compared, so a key listed twice would
// appear twice.
void AppendObject(const std::vector<SavegameItem>& items, std::string& out) {
  out += '{';
  bool first = true;
  for (const SavegameItem& item : items) {
    if (!first) out += ',';
    first = false;
    AppendString(item.ID, out);
    out += ':';
    AppendValue(item.Value, out);
  }
  out += '}';
}

void AppendList(const std::vector<SavegameItem>& items, std::string& out) {
  out += '[';
  bool first = true;
  for (const SavegameItem& item : items) {
    if (!first) out += ',';
    first = false;
    out += "{\"ID\":";
    AppendString(item.ID, out);
    out += ",\"Value\":";
    AppendValue(item.Value, out);
    out += '}';
  }
  out += ']';
}

std::optional<size_t> ReadFlatObject(std::string_view text, SaveItemMap& out) {
  SaveItemMap read;
  // Every member but the last is followed by a comma: room for them all at once (commas in
  // texts count too, hence the cap, far above any save).
  const auto commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
  // The cap is 65536 entries, so a text full of commas cannot force a huge allocation; a larger
  // map would still grow as needed.
  read.Reserve(std::min<size_t>(commas + 1, 1 << 16));
  if (!FlatReader(text).Object(read)) return std::nullopt;
  // Counted before the merge, which takes the scratch map's content. It is the number of distinct
  // keys in this text, not the size of the caller's map.
  const size_t count = read.size();
  out.Merge(std::move(read));
  return count;
}

}  // namespace game::save_text
