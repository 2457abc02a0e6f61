/*
 * Turns a form body into name and value pairs and writes such pairs back as a body. Decoding cuts
 * at '&' and at the first '=' before it unescapes either half, so an escaped separator stays part
 * of its text. Encoding escapes a blank as %20, and the decoder reads both that and '+' as a
 * blank.
 */
#include "protocol/Form.h"

namespace protocol {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A save is 100 KB and more of plain Base64 characters: runs between escapes are copied
  // whole.
  size_t i = 0;
  while (i < text.size()) {
    size_t special = i;
    while (special < text.size() && text[special] != '+' && text[special] != '%') ++special;
    out.append(text.data() + i, special - i);
    i = special;
    if (i == text.size()) break;
    if (text[i] == '+') {
      out += ' ';
      ++i;
      continue;
    }
    // Two characters must follow the '%': in "%4", i + 2 equals the size and the text is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = HexValue(text[i + 1]);
    const int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "%2B" gives 2 * 16 + 11 = 43, a '+' that is appended as it is and not read again as a blank.
    out += static_cast<char>(hi * 16 + lo);
    i += 3;
  }
  return out;
}

}  // namespace

void FormFields::Add(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

// The pointer leads into the vector, so a later Add may leave it dangling.
const std::string* FormFields::Find(std::string_view name) const {
  for (const Field& f : fields_)
    if (f.first == name) return &f.second;
  return nullptr;
}

std::optional<FormFields> DecodeForm(std::string_view body) {
  FormFields form;
  size_t start = 0;
  while (start <= body.size()) {
    size_t amp = body.find('&', start);
    if (amp == std::string_view::npos) amp = body.size();
    std::string_view pair = body.substr(start, amp - start);
    start = amp + 1;
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Without '=', eq is npos and the whole piece becomes the name, with an empty value.
    std::optional<std::string> name = Unescape(pair.substr(0, eq));
    std::optional<std::string> value =
        eq == std::string_view::npos ? std::string() : Unescape(pair.substr(eq + 1));
    if (!name || !value) return std::nullopt;
    // Names are compared after unescaping, so "a=1&%61=2" counts as a repeat.
    if (form.Has(*name)) return std::nullopt;
    form.Add(std::move(*name), std::move(*value));
  }
  return form;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, so that a byte from 0x80 up cannot give kHex a negative index.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
        u == '_' || u == '.' || u == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

std::string EncodeForm(const FormFields& fields) {
  std::string out;
  for (const FormFields::Field& f : fields.All()) {
    if (!out.empty()) out += '&';
    out += UrlEncode(f.first);
    out += '=';
    out += UrlEncode(f.second);
  }
  return out;
}

}  // namespace protocol
