// The maker's web endpoints that the game posts to: error reports, support mail, and the
// support-code saves (see docs/accounts.md for the codes).
//
// Their keys ship in every copy of the game, so they only keep out noise: each endpoint is
// also capped in size, rate-limited per address, and bounded as a whole (a total cap on
// stored reports, a daily and a total budget of mails). Stored text is never interpreted.
#include <algorithm>

#include "protocol/Form.h"
#include "protocol/Paths.h"
#include "protocol/Shared.h"
#include "server/Services.h"

namespace server {
namespace {

namespace web = protocol::web;
namespace report = protocol::report;
using protocol::FormFields;

constexpr int64_t kReportFieldBytes = 16 * 1024;

WebAnswer Text(std::string_view body, int status = 200, const char* refused = "") {
  return {status, std::string(body), "text/plain; charset=utf-8", refused};
}

std::string Field(const FormFields& form, std::string_view name) {
  const std::string* v = form.Find(name);
  return v ? *v : std::string();
}

// The form of a request to one of these endpoints, with its key checked and every field
// within `cap` bytes (the "Save" field within the save cap). Nullopt answers `error`.
std::optional<FormFields> ReadForm(Services& s, std::string_view body, std::string_view key,
                                   int64_t cap, const std::string& client, WebAnswer& refusal) {
  refusal = Text(web::kAnswerError, 400, "form");
  if (!s.perAddress.Allow("web:" + client)) {
    refusal = Text(web::kAnswerError, 429, "address");
    return std::nullopt;
  }
  std::optional<FormFields> form = protocol::DecodeForm(body);
  if (!form) return std::nullopt;
  for (const auto& [name, value] : form->All()) {
    const int64_t limit = name == web::kFieldSave ? s.settings.saveBytes : cap;
    if (static_cast<int64_t>(value.size()) > limit) {
      refusal = Text(web::kAnswerError, 413, "field_size");
      return std::nullopt;
    }
  }
  if (!EqualInConstantTime(Field(*form, web::kFieldKey), key)) {
    refusal = Text(web::kAnswerError, 403, "key");
    return std::nullopt;
  }
  if (!s.spaceLeft()) {
    refusal = Text(web::kAnswerError, 503, "disk");
    return std::nullopt;
  }
  return form;
}

// A support code as the game sends it: three lower-case letters or digits.
bool IsCodeText(const std::string& code) {
  return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

// Whether a code lookup may run: failed lookups of everyone share one hourly budget, and
// once it is spent every lookup answers "error" until the hour is over, so trying all
// 46,656 codes takes months.
bool LookupBudgetLeft(Services& s) {
  const int64_t hour = s.now() / 3600;
  std::vector<SqlRow> rows;
  bool left = true;
  s.store.Db().Transact([&](Sql& sql) {
    const std::optional<int64_t> used = sql.QueryInt(
        "SELECT used FROM budgets WHERE name = 'support_failures' AND period = $1", {hour});
    left = used.value_or(0) < s.settings.supportFailuresPerHour;
  });
  return left;
}

void CountFailedLookup(Services& s) {
  s.store.Spend("support_failures", s.now() / 3600, s.settings.supportFailuresPerHour);
}

}  // namespace

WebAnswer HandleLogError(Services& s, std::string_view body, const std::string& client) {
  WebAnswer refusal;
  std::optional<FormFields> form =
      ReadForm(s, body, s.settings.errorLogKey, kReportFieldBytes, client, refusal);
  if (!form) return refusal;
  // One stored report per distinct error, keyed as the game keys it.
  const std::string key = Field(*form, report::kError) + "-" + Field(*form, report::kStackTrace) +
                          "-" + Field(*form, report::kData);
  std::string stored;
  for (const auto& [name, value] : form->All()) {
    if (name == report::kKey) continue;
    stored += name;
    stored += ": ";
    stored += value;
    stored += '\n';
  }
  s.store.StoreErrorReport(PlainHash(key), stored, s.now(), s.settings.reportCapMb << 20);
  return Text("logged");
}

WebAnswer HandleLogMail(Services& s, std::string_view body, const std::string& client) {
  WebAnswer refusal;
  std::optional<FormFields> form =
      ReadForm(s, body, s.settings.logKey, s.settings.fieldBytes, client, refusal);
  if (!form) return refusal;
  const int64_t now = s.now();
  if (!s.store.Spend("logmail_day", now / 86400, s.settings.logmailPerDay) ||
      !s.store.Spend("logmail_total", 0, s.settings.logmailTotal)) {
    s.metrics.Refused("logmail_budget");
    return Text(web::kAnswerError, 503);
  }
  s.outbox.Put(s.settings.supportTo, "Support mail from the game",
               "A player sent this from the game's support codes; it is shown as sent.\r\n\r\n" +
                   Field(*form, web::kFieldSave),
               now);
  return Text("ok");
}

WebAnswer HandleUploadSave(Services& s, std::string_view body, const std::string& client) {
  WebAnswer refusal;
  std::optional<FormFields> form =
      ReadForm(s, body, s.settings.saveCodeKey, s.settings.fieldBytes, client, refusal);
  if (!form) return refusal;
  const std::string code = Field(*form, web::kFieldCode);
  const std::string save = Field(*form, web::kFieldSave);
  if (!IsCodeText(code) || save.empty() || !LookupBudgetLeft(s)) return Text(web::kAnswerError);
  const std::optional<SupportCode> found = s.store.FindCode(code, s.now());
  if (!found || found->direction != "upload") {
    CountFailedLookup(s);
    return Text(web::kAnswerError);
  }
  s.store.StoreUpload(code, save, Field(*form, web::kFieldInfo), s.now());
  return Text(web::kAnswerSuccess);
}

WebAnswer HandleDownloadSave(Services& s, std::string_view body, const std::string& client) {
  WebAnswer refusal;
  std::optional<FormFields> form =
      ReadForm(s, body, s.settings.saveCodeKey, s.settings.fieldBytes, client, refusal);
  if (!form) return refusal;
  const std::string code = Field(*form, web::kFieldCode);
  if (!IsCodeText(code) || !LookupBudgetLeft(s)) return Text(web::kAnswerError);
  std::optional<std::string> save = s.store.TakeDownload(code, s.now());
  if (!save) {
    CountFailedLookup(s);
    return Text(web::kAnswerError);
  }
  return Text(*save);
}

}  // namespace server
