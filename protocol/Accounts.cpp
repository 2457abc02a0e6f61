/*
 * Turns account requests and answers into text and back, and holds the rules for e-mail addresses
 * and generated passwords. An answer is written as a quoted list and read back by deleting
 * brackets and quotes, splitting at commas and parsing the first two items as numbers. Addresses
 * are normalised before they are validated, so different spellings of one address get the same
 * verdict. Passwords are built from a random source that the caller supplies. The functions share
 * no changing state.
 */
#include "protocol/Accounts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <regex>

namespace protocol {
namespace {

using RequestType = QuorvinCommon::RequestType;

// Compares fixed characters rather than calling `std::isspace`, so the locale has no say and
// negative `char` values are no problem.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Returns a view into the caller's text, which must outlive it. A text of blanks only gives an
// empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Knows lower-case letters only and counts 'y' as a vowel; `GeneratePwd` uses it for both kinds of
// letter.
bool IsVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

// Four-letter words that a generated password must not spell.
constexpr std::array<std::string_view, 6> kBannedWords = {"fuck", "shit", "cunt",
                                                          "dick", "piss", "slut"};

}  // namespace

// There is no default case, so compilers that check switches can point out a new enumerator. A
// number cast to the type from outside the list ends at "Unknown".
std::string_view RequestTypeName(RequestType type) {
  switch (type) {
    case RequestType::None:
      return "None";
    case RequestType::GetSave:
      return "GetSave";
    case RequestType::RegisterNewUser:
      return "RegisterNewUser";
    case RequestType::SetSave:
      return "SetSave";
    case RequestType::GetSavenumber:
      return "GetSavenumber";
    case RequestType::RetrievePwd:
      return "RetrievePwd";
    case RequestType::LoginWithPwd:
      return "LoginWithPwd";
    case RequestType::DeleteAccount:
      return "DeleteAccount";
    case RequestType::ResetProgress:
      return "ResetProgress";
    case RequestType::CheckDeviceId:
      return "CheckDeviceId";
    case RequestType::CheckAccountActive:
      return "CheckAccountActive";
    case RequestType::RemoveDevice:
      return "RemoveDevice";
  }
  return "Unknown";
}

// Items are written as they are, without escaping. Type `GetSave`, code 1 and the item "7" give
// `["1","1","7"]`.
std::string MakeAnswerList(RequestType type, int code, const std::vector<std::string>& items) {
  std::string out =
      "[\"" + std::to_string(static_cast<int>(type)) + "\",\"" + std::to_string(code) + "\"";
  for (const std::string& item : items) {
    out += ",\"";
    out += item;
    out += '"';
  }
  out += ']';
  return out;
}

AnswerList ReadAnswerList(std::string_view body) {
  std::string cleaned;
  cleaned.reserve(body.size());
  for (char c : body)
    if (c != '[' && c != ']' && c != '"') cleaned += c;
  AnswerList answer;
  size_t start = 0;
  while (true) {
    size_t comma = cleaned.find(',', start);
    // At the last item `comma` is npos, and `substr` cuts the oversized count at the end of the
    // text. At least one item is therefore pushed, even for an empty body, which makes `items[0]`
    // below valid. Empty items between commas are kept, so positions do not shift.
    answer.items.push_back(cleaned.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  answer.type = ParseDecimal32(Trim(answer.items[0])).value_or(0);
  if (answer.items.size() < 2) {
    answer.code = -1;
  } else {
    answer.code = ParseDecimal32(Trim(answer.items[1])).value_or(-100);
  }
  return answer;
}

std::optional<int32_t> ParseDecimal32(std::string_view text) {
  // Eleven characters are the length of "-2147483648", the longest 32-bit value.
  if (text.empty() || text.size() > 11) return std::nullopt;
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // `from_chars` reports overflow through `ec`, but stops quietly at the first character it cannot
  // use; comparing `ptr` with the end is what refuses "12a".
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string NormaliseEmail(std::string_view email) {
  std::string out;
  out.reserve(email.size());
  for (char c : Trim(email)) {
    if (IsBlank(c)) continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

bool IsValidEmailAddress(std::string_view email) {
  const std::string address = NormaliseEmail(email);
  if (address.empty() || address.size() > 254) return false;
  if (std::any_of(address.begin(), address.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return false;
  static const std::regex kRule(
      R"(^((\w+)|(\w+[!#$%&'*+\-,./=?^_`{|}~\w]*[!#$%&'*+\-,/=?^_`{|}~\w]))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,10}|[0-9]{1,3})(\]?)$)");
  return std::regex_match(address, kRule);
}

bool VerifyPwd(std::string_view letters) {
  return std::find(kBannedWords.begin(), kBannedWords.end(), letters) == kBannedWords.end();
}

std::string GeneratePwd(const std::function<uint32_t(uint32_t)>& uniformBelow) {
  std::string letters;
  do {
    letters.clear();
    bool vowel = uniformBelow(2) == 0;
    for (int i = 0; i < 4; ++i, vowel = !vowel) {
      char c;
      if (vowel) {
        // Draws from 'a' to 'y', as no vowel comes later, and repeats until a vowel turns up,
        // which leaves the six vowels equally likely. The consonant branch does the same over the
        // whole alphabet.
        do c = static_cast<char>('a' + uniformBelow('y' - 'a' + 1));
        while (!IsVowel(c));
      } else {
        do c = static_cast<char>('a' + uniformBelow('z' - 'a' + 1));
        while (IsVowel(c));
      }
      letters += c;
    }
  } while (!VerifyPwd(letters));
  // 10 plus 0 to 89 has two digits in every case, so the password is six characters long.
  const std::string number = std::to_string(10 + uniformBelow(90));
  return uniformBelow(2) == 0 ? number + letters : letters + number;
}

}  // namespace protocol
