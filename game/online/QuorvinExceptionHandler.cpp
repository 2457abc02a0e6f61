/*
 * Turns exceptions, failed assertions and errors handed over by other code into form posts. A log
 * sink copies entries into `pending_` under `mutex_`, `Update` takes them out on the main thread,
 * and `HandleLog` filters them, compares keys and posts; `CrashLog` enters `HandleLog` directly,
 * without the queue. Both the key and the form read `data`, so it must be set before `HandleLog`
 * runs.
 */
#include "game/online/QuorvinExceptionHandler.h"

#include <cstdlib>

#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/PlatformType.h"
#include "game/app/QuorvinComponent.h"
#include "game/online/PlainText.h"
#include "game/settings/OnlineOptions.h"
#include "protocol/Paths.h"
#include "protocol/Shared.h"

namespace game {
namespace {

// Serves `output` only; the posted form doesn't carry the kind.
const char* KindName(engine::LogLevel kind) {
  switch (kind) {
    case engine::LogLevel::Exception:
      return "Exception";
    case engine::LogLevel::Assertion:
      return "Assert";
    case engine::LogLevel::Error:
      return "Error";
    case engine::LogLevel::Warning:
      return "Warning";
    default:
      return "Log";
  }
}

// Cuts at most `max` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(std::string text, size_t max) {
  if (text.size() <= max) return text;
  // `text[end]` is the first byte to drop. While it is a continuation byte (10xxxxxx) the cut
  // would split a character, so the cut moves back to the lead byte, which is dropped too. The
  // early return above keeps the index in range.
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

QuorvinExceptionHandler* QuorvinExceptionHandler::Create(App& app) {
  engine::Node* node = app.scene().CreateNode("QuorvinExceptionHandler");
  node->tag = App::kKeepAcrossScenes;
  auto* handler = node->AddComponent<QuorvinExceptionHandler>();
  app.globals().exceptionHandler = ComponentRef<QuorvinExceptionHandler>(handler);
  return handler;
}

void QuorvinExceptionHandler::Awake() {
  LoggedExceptions.clear();
  sink_ = engine::Log::AddEntrySink([this](const engine::LogEntry& e) {
    std::lock_guard lock(mutex_);
    // Only the kinds that may be reported wait; the queue is bounded like the reports.
    if (e.level != engine::LogLevel::Exception && e.level != engine::LogLevel::Assertion) return;
    if (pending_.size() >= 64) return;
    pending_.push_back({e.level, std::string(e.message), std::string(e.stack)});
  });
}

void QuorvinExceptionHandler::OnDestroy() {
  // The sink's lambda holds `this`, so it must be gone before the component is.
  engine::Log::RemoveSink(sink_);
  posts_.clear();
}

void QuorvinExceptionHandler::Update(float) {
  std::vector<Pending> entries;
  {
    std::lock_guard lock(mutex_);
    // The swap releases the lock before `HandleLog` runs. An entry logged from there enters the
    // sink, which locks the same non-recursive mutex; it lands in the emptied queue and waits for
    // the next frame.
    entries.swap(pending_);
  }
  for (const Pending& e : entries) HandleLog(e.kind, e.message, e.stack);
}

void QuorvinExceptionHandler::CrashLog(const std::string& error, const std::string& stackTrace,
                                       const std::string& extraData) {
  data = extraData;
  HandleLog(engine::LogLevel::Exception, error, stackTrace);
  // Entries from the log have no extra data, so this must not reach their keys and forms.
  data.clear();
}

void QuorvinExceptionHandler::HandleLog(engine::LogLevel kind, const std::string& message,
                                        const std::string& stackTrace) {
  // Recorded before the checks, so an entry that is then refused still shows here and still clears
  // `result`.
  output = std::string(KindName(kind)) + ": " + message;
  stack = stackTrace;
  result.clear();
  if (LoggedExceptions.size() >= static_cast<size_t>(LIMIT_CRASHES)) return;
  if (kind != engine::LogLevel::Exception && kind != engine::LogLevel::Assertion) return;
  if (message.find(IGNORED_MESSAGE) != std::string::npos) return;
  // Built from the full, unscrubbed texts: errors that differ only past the 2,000-byte cut stay
  // distinct.
  const std::string key = message + "-" + stackTrace + "-" + data;
  for (const std::string& k : LoggedExceptions) {
    if (k == key) return;
  }
  // Stored before the network check: an error met offline uses up one of the five places and isn't
  // sent when it repeats. If it was the first, no posted report gets the "First -> " prefix, as
  // the size is 2 at the next one.
  LoggedExceptions.push_back(key);
  if (!Globals::IsInternetAvailable()) return;
  Post(ReportFields(message, stackTrace, LoggedExceptions.size() == 1));
}

// Replaces before it cuts; the other way round, a path across the limit could keep a partial
// folder name that no longer matches.
std::string QuorvinExceptionHandler::Scrub(std::string text,
                                           const std::vector<std::string>& folders) {
  // A one-character folder such as "/" is skipped, or each slash in the text would become "~".
  for (const std::string& f : folders) {
    // Longer folders first would matter only when one holds the other; the data folder is
    // replaced before the home folder by the caller's order.
    if (f.size() > 1) text = ReplaceAll(text, f, "~");
  }
  return CutUtf8(std::move(text), MAX_FIELD_CHARS);
}

QuorvinExceptionHandler::Fields QuorvinExceptionHandler::ReportFields(const std::string& message,
                                                                      const std::string& stackTrace,
                                                                      bool first) const {
  engine::Services& s = services();
  std::vector<std::string> folders;
  // With home "/home/p" and data "/home/p/data", replacing home first would leave "~/data", which
  // the data folder no longer matches.
  if (s.device && !s.device->DataFolder().empty()) folders.push_back(s.device->DataFolder());
  if (const char* home = std::getenv("HOME")) folders.emplace_back(home);
  App& app = AppOf(*this);
  Globals& g = app.globals();
  const bool desktop = Globals::IsPcBuild(g.platformType);
  const int maxTexture = s.renderer ? s.renderer->MaxTextureSize() : 0;
  namespace R = protocol::report;
  // Without a device or renderer the fields stay in the form with empty or zero values. The prefix
  // counts towards the cut: it takes 9 of the 2,000 bytes.
  return {
      {std::string(R::kError), Scrub((first ? "First -> " : "") + message, folders)},
      {std::string(R::kStackTrace), Scrub(stackTrace, folders)},
      {std::string(R::kKey), std::string(protocol::shared::kErrorLogKey)},
      {std::string(R::kData), Scrub(data, folders)},
      {std::string(R::kProduct),
       std::string(Globals::GAMENAME) + " - " + std::string(PlatformTypeName(g.platformType))},
      {std::string(R::kVersion),
       std::string(Globals::VERSION) + " - " + std::to_string(Globals::VERSIONCODE)},
      {std::string(R::kDeviceModel), s.device ? s.device->Model() : ""},
      {std::string(R::kDeviceType), desktop ? "Desktop" : "Handheld"},
      {std::string(R::kLoadedLevelName), app.activeScene()},
      {std::string(R::kMaxTextureSize), std::to_string(maxTexture)},
      {std::string(R::kOperatingSystem), s.device ? s.device->OperatingSystem() : ""},
      {std::string(R::kPlatform), desktop ? "LinuxPlayer" : "Android"},
      {std::string(R::kSystemMemorySize),
       std::to_string(s.device ? s.device->SystemMemoryMB() : 0)},
      {std::string(R::kRuntimeVersion),
       std::string(Globals::GAMENAME) + " engine " + std::string(Globals::VERSION)},
      {std::string(R::kSystemLanguage), s.device ? s.device->Language() : ""},
  };
}

std::string QuorvinExceptionHandler::EndpointUrl() const {
  // The maker's site is the content server's host.
  const auto& online = Globals::Get().onlineOptions;
  if (!online) return {};
  const std::string origin = UrlOrigin(Globals::GetHttpsUrl(online->feedurl));
  return origin.empty() ? std::string() : origin + std::string(protocol::web::kLogError);
}

void QuorvinExceptionHandler::Post(Fields fields) {
  const std::string url = EndpointUrl();
  if (url.empty() || !services().http) return;
  postedReports.push_back(fields);
  engine::HttpRequest r;
  r.method = engine::HttpRequest::Method::Post;
  r.url = url;
  r.form = std::move(fields);
  r.max_body_bytes = 4096;
  r.timeout_seconds = 20;
  posts_.push_back(services().http->Send(std::move(r), [this](const engine::HttpResponse& a) {
    if (a.ok()) result = "Logged! " + a.body;
  }));
}

}  // namespace game
