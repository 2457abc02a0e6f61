#pragma once
// The accounts wire format: request types, form field names, the answer list, e-mail
// normalisation and the password rule. The game builds requests and reads answers with it;
// the server reads requests and builds answers with it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

class QuorvinCommon {
 public:
  enum class RequestType : int {
    None = 0,
    GetSave = 1,
    RegisterNewUser = 2,
    SetSave = 3,
    GetSavenumber = 4,
    RetrievePwd = 5,
    LoginWithPwd = 6,
    DeleteAccount = 7,
    ResetProgress = 8,
    CheckDeviceId = 9,
    CheckAccountActive = 10,
    RemoveDevice = 11,
  };

  static constexpr std::string_view KeyNameReqType = "ReqType";
  static constexpr std::string_view KeyNameReqData = "ReqData";
  static constexpr std::string_view KeyNameGid = "Gid";
  static constexpr std::string_view KeyNamePid = "Pid";
  static constexpr std::string_view KeyNameDid2 = "Did2";
  static constexpr std::string_view KeyNameAccessKey = "AccessKey";
  static constexpr std::string_view KeyNameEmail = "Email";
  static constexpr std::string_view KeyNamePwd = "Pwd";
  static constexpr std::string_view KeyNameDeviceId = "DeviceID";
  static constexpr std::string_view KeyNameSavenumber = "SNumber";

  // The request path on the accounts server.
  static constexpr std::string_view RequestPath = "/api/Accounts";
};

std::string_view RequestTypeName(QuorvinCommon::RequestType type);

// An answer list: `["type","code","item",...]`. Items must not hold '[', ']', '"' or ','
// (the reader deletes the first three and splits at the last); Base64 and decimals never do.
std::string MakeAnswerList(QuorvinCommon::RequestType type, int code,
                           const std::vector<std::string>& items = {});

// An answer list read as the game reads it: every '[', ']' and '"' deleted, the rest split at
// ','. `type` is item 0 (0 when it does not parse), `code` item 1 (-1 when the list has one
// item, -100 when it does not parse).
struct AnswerList {
  int type = 0;
  int code = -1;
  std::vector<std::string> items;  // every item, item 0 and 1 included
};
AnswerList ReadAnswerList(std::string_view body);

// A plain decimal within 32 bits, optionally negative; nothing else (no blanks, no '+').
std::optional<int32_t> ParseDecimal32(std::string_view text);

// The form in which an address keys an account: trimmed, lower-cased (ASCII), every blank
// removed.
std::string NormaliseEmail(std::string_view email);
// The game's address rule, applied to the normalised form. Texts longer than 254 characters
// or holding a control character are refused before the expression is tried.
bool IsValidEmailAddress(std::string_view email);

// The game's password rule: four alternating consonants and vowels that form no banned word,
// with a number from 10 to 99 before or after them. `uniformBelow(n)` draws uniformly from
// [0, n).
std::string GeneratePwd(const std::function<uint32_t(uint32_t)>& uniformBelow);
// False when the four letters are one of the banned words.
bool VerifyPwd(std::string_view letters);

}  // namespace protocol
