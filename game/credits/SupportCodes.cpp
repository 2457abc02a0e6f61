/*
 * Turns a typed support code into its effect on the game. Try parses the text and Run sends it to
 * one branch; whatever touches the game goes through the host. The mails, uploads and downloads
 * share Post, while LoadSave sends its own request; both keep the handle in requests_, and the
 * answer comes later in a callback. Saves that arrive, by either way, end in TakeSave, which
 * writes a slot and then makes the game quit. Callbacks that show a message or take a save capture
 * this, so they may run only while this object is alive.
 */
#include "game/credits/SupportCodes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Digest.h"
#include "engine/core/Log.h"
#include "game/app/Globals.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "protocol/Paths.h"
#include "protocol/Shared.h"

namespace game {
namespace {

namespace web = protocol::web;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the argument, so the text behind it must outlive the result. A text of
// blanks alone gives an empty view.
std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string VersionText() {
  return fmt::format("{} - {}", Globals::VERSION, Globals::VERSIONCODE);
}

}  // namespace

std::string SupportCodes::InfoText(const CreditsHost::DeviceReport& d) {
  return fmt::format("Device: {}, {}. Version: {}", d.model, d.operatingSystem, VersionText());
}

// The save is put between the quotes as it is, without escaping; with no save the quotes stand
// empty.
std::string SupportCodes::SendSaveMail(std::string_view save, const CreditsHost::DeviceReport& d) {
  return fmt::format("Save:\n\n'{}'\n\nDevice: {}, {}\nVersion: {}\n\nEnd.", save, d.model,
                     d.operatingSystem, VersionText());
}

// Sixteen hexadecimal digits are the first 64 bits of the hash. The same identifier gives the same
// digits each time, so reports from one device can be matched.
std::string SupportCodes::ShortDeviceHash(std::string_view identifier) {
  return engine::Sha256Hex(identifier).substr(0, 16);
}

std::string SupportCodes::DeviceMail(const CreditsHost::DeviceReport& d,
                                     const std::optional<CreditsHost::AccountLine>& account) {
  std::string text = fmt::format(
      "Device Information:\n\nDeviceID: {}\nDeviceModel: {}\nDeviceType: {}\nOS: {}\n"
      "Game: {} - {}\nVersion: {}\n",
      ShortDeviceHash(d.identifier), d.model, d.kind, d.operatingSystem, Globals::GAMENAME,
      d.platform, VersionText());
  // Without an account the line is left out altogether, not printed empty.
  if (account) {
    text += fmt::format("Account: {} ({}, {})\n", account->email, account->id, account->did2);
  }
  return text;
}

void SupportCodes::ResetCache(const std::string& dataFolder) {
  // An empty folder would make the paths below relative, and the deletion would then hit the
  // working directory.
  if (dataFolder.empty()) return;
  namespace fs = std::filesystem;
  for (std::string_view folder :
       {protocol::content::kBackgroundsFolder, protocol::content::kTilesetsFolder}) {
    std::error_code ec;
    // The error_code form does not throw for file system errors, so a failure in the first folder
    // does not keep the second from being cleared. A folder that does not exist is no error.
    fs::remove_all(fs::path(dataFolder) / folder, ec);
    if (ec) engine::Log::Warn("Could not clear the cache folder {}: {}", folder, ec.message());
  }
}

// Finished handles stay in requests_ until LoadSave clears it, so the active ones are counted
// instead of taking the size.
size_t SupportCodes::pending() const {
  return static_cast<size_t>(
      std::count_if(requests_.begin(), requests_.end(), [](const auto& h) { return h.active(); }));
}

std::string SupportCodes::Shown(std::string_view answer) {
  // Cut on a character boundary: never half of a UTF-8 sequence.
  if (answer.size() <= kShownAnswerLength) return std::string(answer);
  // answer[n] is the first byte cut off. While it is a continuation byte (10xxxxxx) the cut moves
  // back. With a three-byte character at 199 to 201, byte 200 is a continuation and byte 199 the
  // lead, so 199 bytes are kept.
  size_t n = kShownAnswerLength;
  while (n > 0 && (static_cast<unsigned char>(answer[n]) & 0xC0) == 0x80) --n;
  return std::string(answer.substr(0, n));
}

// False covers two cases: the text is no code, or Run recognised it but the host turned it down,
// as with an ad test that cannot run.
bool SupportCodes::Try(std::string_view typed) {
  const SupportCode code = ParseSupportCode(NormaliseSupportCode(typed));
  if (code.kind == SupportCodeKind::None) return false;
  return Run(code);
}

// True means the code was taken, not that its work succeeded: posts and downloads are still under
// way when this returns. The switch has no default, so a compiler that checks enum switches can
// report a kind added without a branch.
bool SupportCodes::Run(const SupportCode& code) {
  using K = SupportCodeKind;
  switch (code.kind) {
    case K::None:
      return false;
    case K::Online:
      // Without the online component there is nothing that could apply a code file.
      return host_.CheckCodeFile();
    case K::ResetCache:
      ResetCache(host_.DataFolder());
      return true;
    case K::AdTest:
      return host_.RunAdIntegrationCheck();
    case K::AdInterstitialTest:
      return host_.ShowTestInterstitial();
    case K::AdBanner:
      return host_.ShowTestBanner();
    case K::SendSave:
      SendSave();
      return true;
    case K::LoadSave:
      LoadSave();
      return true;
    case K::UploadSave:
      UploadSave(code.code);
      return true;
    case K::DownloadSave:
      DownloadSave(code.code, false);
      return true;
    case K::MergeSave:
      DownloadSave(code.code, true);
      return true;
    case K::Device:
      SendDevice();
      return true;
    case K::Rate:
      host_.ShowRateMessage();
      return true;
    case K::ResetBoards:
    case K::ResetDailyBoards:
    case K::CompleteBoards:
    case K::CompleteDailyBoards:
      return BoardRange(code);
    case K::ResetBoard:
      if (!host_.ResetCurrentBoard()) {
        host_.ShowMessage(kPlayBoardFirst);
        return false;
      }
      host_.ShowMessage(kUpdated);
      return true;
  }
  return false;
}

bool SupportCodes::BoardRange(const SupportCode& code) {
  // A range that does not parse is taken without a change or a word.
  BoardGroupList* boards = host_.Boards();
  // Without hasRange, from and to are just their zero defaults and must not reach the board list.
  if (!code.hasRange || !boards) return true;
  switch (code.kind) {
    case SupportCodeKind::ResetBoards:
      boards->ResetBoardsToFrom(code.from, code.to);
      break;
    case SupportCodeKind::ResetDailyBoards:
      boards->ResetDailyBoardsToFrom(code.from, code.to);
      break;
    case SupportCodeKind::CompleteBoards:
      boards->CompleteBoardsToFrom(code.from, code.to);
      break;
    case SupportCodeKind::CompleteDailyBoards:
      boards->CompleteDailyBoardsToFrom(code.from, code.to);
      break;
    // Run passes only the four kinds above. Another kind leaves here before "Updated!" is shown.
    default:
      return false;
  }
  host_.ShowMessage(kUpdated);
  return true;
}

// Calls done exactly once when there is no site, and does so before returning, so a caller must be
// ready for its callback to run inside Post. An upload then shows 'no site' to the player, since
// the callback prefers the error text to the body.
void SupportCodes::Post(std::string_view path, Fields fields, engine::HttpCallback done) {
  engine::HttpClient* http = host_.Http();
  const std::string url = host_.SiteUrl(path);
  if (!http || url.empty()) {
    engine::Log::Warn("No site to post {} to", path);
    engine::HttpResponse none;
    none.error = "no site";
    done(none);
    return;
  }
  engine::HttpRequest request;
  request.method = engine::HttpRequest::Method::Post;
  request.url = url;
  request.form = std::move(fields);
  request.timeout_seconds = kTimeoutSeconds;
  // Limits the answer to 4 MiB (4u << 20 is 4,194,304 bytes); the posted form is not measured
  // here.
  request.max_body_bytes = kMaxSaveBytes;
  requests_.push_back(http->Send(std::move(request), std::move(done)));
}

void SupportCodes::SendSave() {
  // Saving comes first so that the text read from the manager can include the progress made so
  // far.
  host_.SaveGame();
  QuorvinSaveManager* manager = host_.SaveManager();
  const std::string save = manager ? manager->GetSaveAsString() : std::string();
  Post(web::kLogMail,
       {{std::string(web::kFieldSave), SendSaveMail(save, host_.Device())},
        {std::string(web::kFieldKey), std::string(protocol::shared::kLogKey)}},
       [](const engine::HttpResponse&) {});
  // Shown as soon as the post is handed over; the empty callback drops the answer.
  host_.ShowMessage(kOk);
}

void SupportCodes::LoadSave() {
  engine::HttpClient* http = host_.Http();
  const std::string url = host_.SiteUrl(web::kSaveTxt);
  // Without a client or an address the code ends quietly, yet Run still reports it as taken.
  if (!http || url.empty()) return;
  // A new fetch replaces one still waiting.
  requests_.clear();
  engine::HttpRequest request;
  request.url = url;
  request.timeout_seconds = kTimeoutSeconds;
  request.max_body_bytes = kMaxSaveBytes;
  requests_.push_back(http->Send(std::move(request), [this](const engine::HttpResponse& a) {
    if (!a.ok() || Trimmed(a.body).empty()) {
      engine::Log::Warn("No save from {}: {}", web::kSaveTxt, a.error.empty() ? "empty" : a.error);
      return;
    }
    TakeSave(a.body, false);
  }));
}

void SupportCodes::UploadSave(const std::string& code) {
  // Done before the network check, so the progress is saved even when the upload cannot start.
  host_.SaveGame();
  if (!host_.HasNetwork()) {
    host_.ShowMessage(kNoInternetSave);
    return;
  }
  QuorvinSaveManager* manager = host_.SaveManager();
  Post(web::kUploadSave,
       {{std::string(web::kFieldSave), manager ? manager->GetSaveAsString() : std::string()},
        {std::string(web::kFieldKey), std::string(protocol::shared::kSaveCodeKey)},
        {std::string(web::kFieldCode), code},
        {std::string(web::kFieldGame), std::string(Globals::GAMENAME)},
        {std::string(web::kFieldInfo), InfoText(host_.Device())}},
       [this](const engine::HttpResponse& a) {
         // An error text takes the place of the body, so a failed request and a refusal by the
         // site are shown the same way. The trimmed view is copied at once into a string of its
         // own.
         const std::string answer(Trimmed(a.error.empty() ? a.body : a.error));
         engine::Log::Info("Save upload answered '{}'", Shown(answer));
         if (a.ok() && Lower(answer) == web::kAnswerSuccess) {
           host_.ShowMessage(kSuccess);
         } else {
           host_.ShowMessage("'" + Shown(answer) + "'");
         }
       });
}

void SupportCodes::DownloadSave(const std::string& code, bool merge) {
  if (!host_.HasNetwork()) {
    host_.ShowMessage(kNoInternetSave);
    return;
  }
  // Download and merge send the same request; the flag only matters once the answer is there.
  Post(web::kDownloadSave,
       {{std::string(web::kFieldKey), std::string(protocol::shared::kSaveCodeKey)},
        {std::string(web::kFieldCode), code},
        {std::string(web::kFieldGame), std::string(Globals::GAMENAME)}},
       [this, merge](const engine::HttpResponse& a) {
         const std::string_view body = Trimmed(a.body);
         // The length test catches short replies that are not the word for an error. Longer
         // nonsense passes here and is left to TakeSave to refuse.
         if (!a.ok() || Lower(body) == web::kAnswerError || body.size() < kMinDownloadedSave) {
           host_.ShowMessage(kError);
           return;
         }
         TakeSave(std::string(body), merge);
       });
}

// A plain download goes to the local slot, a merge to the cloud slot. The local path must not call
// SaveGame, which would write the running game's progress over the save just placed; the merge
// path has to, because its result exists only in memory after Load.
void SupportCodes::TakeSave(const std::string& body, bool merge) {
  QuorvinSaveManager* manager = host_.SaveManager();
  if (!manager) return;
  using SaveType = QuorvinSaveManager::SaveType;
  const SaveType slot = merge ? SaveType::Cloud : SaveType::Local;
  const std::string why = manager->ReplaceSlotFromOutside(slot, body, kOwnKeysPrefix);
  // An empty text is success; otherwise it is the reason, worded to fit into the log sentence
  // below.
  if (!why.empty()) {
    engine::Log::Error("The save from the site {}; nothing was changed", why);
    host_.ShowMessage(kError);
    return;
  }
  if (merge) {
    // Merged into the running game by the cloud rules, then stored whole.
    manager->Load(SaveType::Cloud);
    host_.SaveGame();
  }
  host_.ForgetSaveManagerAndQuit();
}

void SupportCodes::SendDevice() {
  // Checked before the report is put together, so offline nothing is posted and only the message
  // appears.
  if (!host_.HasNetwork()) {
    host_.ShowMessage(kNoInternetDevice);
    return;
  }
  Post(web::kLogMail,
       {{std::string(web::kFieldSave), DeviceMail(host_.Device(), host_.Account())},
        {std::string(web::kFieldKey), std::string(protocol::shared::kLogKey)}},
       [](const engine::HttpResponse&) {});
  host_.ShowMessage(kOk);
}

}  // namespace game
