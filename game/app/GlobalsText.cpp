// The text helpers of Globals: lenient number parsing, string checks and address helpers.
// Numbers are read with std::from_chars, which never consults the locale, so a save written
// on one device reads the same on every other.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

#include "game/app/Globals.h"

namespace game {
namespace {

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Splits an optional leading sign off `s`. from_chars takes '-' but not '+', and a sign must
// be followed directly by the number ("+-1" and "- 1" are not numbers).
struct Signed {
  bool negative = false;
  std::string_view digits;
};
Signed SplitSign(std::string_view s) {
  Signed out{false, s};
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    out.negative = s.front() == '-';
    out.digits = s.substr(1);
  }
  return out;
}

}  // namespace

int32_t Globals::TryParseInt(std::string_view str, int32_t defaultValue) {
  const Signed s = SplitSign(Trim(str));
  if (s.digits.empty() || !IsDigit(s.digits.front())) return defaultValue;
  // Parse the magnitude wider than 32 bits so that -2147483648 is accepted.
  int64_t magnitude = 0;
  const char* end = s.digits.data() + s.digits.size();
  auto [ptr, ec] = std::from_chars(s.digits.data(), end, magnitude);
  if (ec != std::errc() || ptr != end) return defaultValue;
  const int64_t value = s.negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return defaultValue;
  return static_cast<int32_t>(value);
}

int32_t Globals::TryParseInt(const char* str, int32_t defaultValue) {
  return str ? TryParseInt(std::string_view(str), defaultValue) : defaultValue;
}

float Globals::TryParseFloat(std::string_view str, float defaultValue) {
  const Signed s = SplitSign(Trim(str));
  // A digit or a point must open the number: this also turns away "nan" and "inf".
  if (s.digits.empty() || !(IsDigit(s.digits.front()) || s.digits.front() == '.')) {
    return defaultValue;
  }
  float value = 0;
  const char* end = s.digits.data() + s.digits.size();
  auto [ptr, ec] = std::from_chars(s.digits.data(), end, value, std::chars_format::general);
  if (ptr != end) return defaultValue;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a float: a tiny magnitude reads as the nearest float (zero or
    // a subnormal), a huge one is an overflow and gives the default.
    double wide = 0;
    auto [wptr, wec] = std::from_chars(s.digits.data(), end, wide, std::chars_format::general);
    if (wec != std::errc() || wptr != end || !(std::fabs(wide) <= FLT_MAX)) return defaultValue;
    value = static_cast<float>(wide);
  } else if (ec != std::errc()) {
    return defaultValue;
  }
  if (!std::isfinite(value)) return defaultValue;
  return s.negative ? -value : value;
}

float Globals::TryParseFloat(const char* str, float defaultValue) {
  return str ? TryParseFloat(std::string_view(str), defaultValue) : defaultValue;
}

bool Globals::IsValidString(std::string_view theString, int32_t minimumLength) {
  if (Trim(theString).empty()) return false;
  int64_t codePoints = 0;
  for (char c : theString) {
    // Continuation bytes (10xxxxxx) belong to the code point before them.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
  }
  return codePoints >= minimumLength;
}

bool Globals::IsValidString(const char* theString, int32_t minimumLength) {
  return theString && IsValidString(std::string_view(theString), minimumLength);
}

std::string Globals::GetHttpsUrl(std::string_view url) {
  constexpr std::string_view kPlain = "http://";
  constexpr std::string_view kSecure = "https://";
  std::string out;
  out.reserve(url.size() + 8);
  size_t pos = 0;
  while (true) {
    const size_t hit = url.find(kPlain, pos);
    if (hit == std::string_view::npos) break;
    out.append(url.substr(pos, hit - pos));
    out.append(kSecure);
    pos = hit + kPlain.size();
  }
  out.append(url.substr(pos));
  return out;
}

std::string Globals::ExtractWwwFilename(std::string_view www) {
  std::string_view last;
  size_t start = 0;
  while (start <= www.size()) {
    const size_t sep = www.find_first_of("/\\", start);
    const size_t stop = sep == std::string_view::npos ? www.size() : sep;
    if (stop > start) last = www.substr(start, stop - start);
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  return std::string(last);
}

}  // namespace game
