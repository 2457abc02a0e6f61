/*
 * Fetches the feed and the code file over HTTP, applies the values they hold, and runs the delayed
 * rating prompt. `CheckFeed` and `CheckCode` build an address, stop whatever is running, start a
 * download and leave a `WaitForFile` routine polling for the answer, which it checks and passes to
 * `ProcessTextFile` or `ProcessCodeFile`. Both kinds of request share `downloadingFile` and
 * `answer_`, so `StopEverything` has to come before `StartDownload`. Results reach the screens
 * through `hooks`.
 */
#include "game/online/QuorvinNetwork.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/device/ServerProbe.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/GoalManager.h"
#include "game/online/PlainText.h"
#include "game/online/SaturatingAdd.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "protocol/Paths.h"

// The game's pages on the stores; settings of the build.
#ifndef TESS_STORE_APP_ID
#define TESS_STORE_APP_ID "com.quorvin.tessaroon"
#endif
#ifndef TESS_APPLE_APP_ID
#define TESS_APPLE_APP_ID "0000000000"
#endif

namespace game {
namespace {

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

}  // namespace

QuorvinNetwork* QuorvinNetwork::Create(App& app) {
  engine::Node* node = app.scene().CreateNode("QuorvinNetwork");
  node->tag = App::kKeepAcrossScenes;
  auto* network = node->AddComponent<QuorvinNetwork>();
  app.globals().quorvinNetwork = ComponentRef<QuorvinNetwork>(network);
  return network;
}

void QuorvinNetwork::Awake() {
  // Exactly one interval back, so the first check passes the `<` test in `CheckFeed` at once.
  lastCheckTime = services().wallClock.NowLocalSeconds() - FEED_INTERVAL_SECONDS;
}

void QuorvinNetwork::OnDestroy() {
  downloadingFile.Cancel();
}

std::string_view QuorvinNetwork::PlatformPart(PlatformType type) {
  return protocol::content::PlatformPart(PlatformTypeName(type));
}

std::string QuorvinNetwork::GetFeedUrlPrefix() const {
  const auto& online = Globals::Get().onlineOptions;
  if (!online || online->feedurl.empty()) return {};
  // `feedurl` has to end in a slash, or the suffix would run into its last part.
  return online->feedurl + FEED_URL_SUFFIX + "/";
}

std::string QuorvinNetwork::GetFeedUrl() const {
  const std::string prefix = GetFeedUrlPrefix();
  if (prefix.empty()) return {};
  return Globals::GetHttpsUrl(prefix + std::string(PlatformPart(Globals::Get().platformType)) +
                              std::string(protocol::content::kFeedFile));
}

std::string QuorvinNetwork::GetCodeUrl() const {
  const std::string prefix = GetFeedUrlPrefix();
  if (prefix.empty()) return {};
  return Globals::GetHttpsUrl(prefix + std::string(PlatformPart(Globals::Get().platformType)) +
                              std::string(protocol::content::kCodeFile));
}

std::string QuorvinNetwork::GetUrlRateReview(PlatformType type) {
  switch (type) {
    case PlatformType::iOS:
    case PlatformType::MacAppStore:
      // The compiler joins adjacent literals, so both ids must be defined as quoted strings.
      return "https://apps.apple.com/app/id" TESS_APPLE_APP_ID "?action=write-review";
    case PlatformType::GooglePlay:
      return "https://play.google.com/store/apps/details?id=" TESS_STORE_APP_ID;
    case PlatformType::Amazon:
      return "https://www.amazon.com/gp/mas/dl/android?p=" TESS_STORE_APP_ID;
    default:
      return {};
  }
}

std::string QuorvinNetwork::GetUrlRateReview() const {
  const PlatformType type = Globals::Get().platformType;
  // The desktop and Windows Universal rate on the game's page of the maker's own site.
  if (type == PlatformType::PC || type == PlatformType::WindowsUniversal) {
    const auto& online = Globals::Get().onlineOptions;
    const std::string origin = online ? UrlOrigin(Globals::GetHttpsUrl(online->feedurl)) : "";
    return origin.empty() ? std::string() : origin + std::string(protocol::web::kGamePage);
  }
  return GetUrlRateReview(type);
}

int32_t QuorvinNetwork::GetAdCheckUsage() const {
  const auto& store = services().store;
  const std::optional<std::string> stored = store ? store->Get(KEY_ADSCHECKUSAGE) : std::nullopt;
  return stored ? Globals::TryParseInt(*stored, 0) : 0;
}

void QuorvinNetwork::SetAdCheckUsage(int32_t value) {
  // Without a store the count isn't kept: each feed then computes 0 + 1, stays under 10, and no
  // house ads are handed over.
  if (auto& store = services().store) store->Set(KEY_ADSCHECKUSAGE, std::to_string(value));
}

void QuorvinNetwork::StopEverything() {
  downloadingFile.Cancel();
  // An answer that came in but wasn't polled yet would otherwise be taken by the next routine as
  // its own, feed text as a code file.
  answer_.reset();
  StopAllRoutines();
}

void QuorvinNetwork::CheckFeed() {
  Globals& g = Globals::Get();
  if (!Globals::HasQuorvinFeed() || !g.onlineOptions) return;
  // The server that decides "connected" is the one the feed comes from.
  g.onlineOptions->feedurl = Globals::GetHttpsUrl(g.onlineOptions->feedurl);
  services().device->WatchServer(g.onlineOptions->feedurl, true);
  // Returns before the time is stamped, so a check made offline doesn't use up the hour.
  if (!Globals::IsInternetAvailable()) return;
  const int64_t now = services().wallClock.NowLocalSeconds();
  if (now - lastCheckTime < FEED_INTERVAL_SECONDS) return;
  // Stamped before the request goes out: a download that fails or is cancelled also waits the full
  // hour.
  lastCheckTime = now;
  const std::string url = GetFeedUrl();
  if (url.empty()) return;
  Globals::Log("Checking Feed... ");
  StopEverything();
  ++feedRequests;
  StartDownload(url);
  StartRoutine(WaitForFile(FileKind::Feed));
}

// Has no throttle and leaves `lastCheckTime` alone, so a feed download cancelled from here isn't
// tried again until its hour is over.
void QuorvinNetwork::CheckCode() {
  Globals& g = Globals::Get();
  if (!Globals::HasQuorvinCode() || !g.onlineOptions) return;
  services().device->WatchServer(Globals::GetHttpsUrl(g.onlineOptions->feedurl));
  if (!Globals::IsInternetAvailable()) return;
  const std::string url = GetCodeUrl();
  if (url.empty()) return;
  StopEverything();
  ++codeRequests;
  StartDownload(url);
  StartRoutine(WaitForFile(FileKind::Code));
}

void QuorvinNetwork::StartDownload(const std::string& url) {
  engine::HttpRequest request;
  request.url = Globals::GetHttpsUrl(url);
  request.max_body_bytes = MAX_REMOTE_TEXT_BYTES;
  request.timeout_seconds = REQUEST_TIMEOUT_SECONDS;
  // The callback only parks the answer; `WaitForFile` does the work, and until then
  // `StopEverything` can still drop it.
  downloadingFile = services().http->Send(std::move(request),
                                          [this](const engine::HttpResponse& r) { answer_ = r; });
}

engine::Routine QuorvinNetwork::WaitForFile(FileKind kind) {
  while (downloadingFile.active()) {
    co_await engine::WaitSeconds{1};
    if (!answer_) continue;
    const engine::HttpResponse response = std::move(*answer_);
    answer_.reset();
    downloadingFile.Release();
    // The first failing check names the result: transport, then status, then body. A 404 without a
    // transport error gives "HTTP 404".
    std::string error = response.error;
    if (error.empty() && !response.ok()) error = "HTTP " + std::to_string(response.status);
    if (error.empty() && !IsUsableRemoteText(response.body)) error = "no usable text";
    if (!error.empty()) {
      lastResult = error;
      if (kind == FileKind::Feed) Globals::Log("Feed failed... " + error);
      co_return;
    }
    lastResult = kind == FileKind::Feed ? "feed" : "code";
    if (kind == FileKind::Feed) {
      ProcessTextFile(response.body);
    } else {
      ProcessCodeFile(response.body);
    }
    co_return;
  }
}

void QuorvinNetwork::ProcessTextFile(std::string_view body) {
  if (body.empty()) return;
  Globals& g = Globals::Get();
  const FeedSections sections = ParseFeedSections(body);
  if (!sections.optionsText.empty() && g.onlineOptions) {
    if (g.saveManager) {
      g.onlineOptions->ProcessText(sections.optionsText, QuorvinSave(*g.saveManager));
    } else {
      // No save store yet: the options hold for this run only, and the log says so.
      g.onlineOptions->ParseText(sections.optionsText);
      engine::Log::Error("The feed's options are not saved: there is no save store yet");
    }
    // The feed may have moved the content server; connectivity follows it.
    services().device->WatchServer(g.onlineOptions->feedurl);
  }
  // Read after the options were applied, so this feed's own number counts. With build 57, an
  // announced 57 is silent, 60 shows the notice once and a later 61 shows it again. The test is
  // `!=`, so 59 after 60 would show it too.
  const int32_t announced = g.onlineOptions ? g.onlineOptions->updatecheck : 0;
  if (g.options && announced > Globals::VERSIONCODE && announced != g.options->LastUpdateCheck) {
    g.options->LastUpdateCheck = announced;
    if (hooks.showMessage) hooks.showMessage(Text("MESSAGE NEW UPDATE"), Text("OK"));
  }
  // Counts feeds with or without ads in them, and sticks at the largest value instead of wrapping
  // to a negative one that would fail the test below.
  const int32_t count = SaturatingAdd(GetAdCheckUsage(), 1);
  SetAdCheckUsage(count);
  const int32_t completed = g.goalManager ? g.goalManager->NumCompletedBoards : 0;
  // The count isn't reset: from the tenth feed on, each one passes as long as 22 boards are
  // completed.
  if (count < ADSCHECK_COUNT || completed < HOUSE_ADS_MIN_COMPLETED_BOARDS) return;
  // An empty section keeps the older text here, while the hook gets this feed's sections as they
  // are.
  if (!sections.interstitialText.empty()) houseInterstitialText = sections.interstitialText;
  if (!sections.bannerText.empty()) houseBannerText = sections.bannerText;
  if (hooks.houseAds) hooks.houseAds(sections.interstitialText, sections.bannerText);
}

// Values replace the counters rather than add to them; a value the parser left out keeps its
// counter.
void QuorvinNetwork::ProcessCodeFile(std::string_view body) {
  const CodeFileValues values = ParseCodeFile(body);
  Globals& g = Globals::Get();
  if (values.stars && g.options) g.options->SetStarsCount(*values.stars);
  if (values.completedBoards && g.goalManager) {
    g.goalManager->NumCompletedBoards = *values.completedBoards;
  }
  if (values.Any() && hooks.showMessage) hooks.showMessage("Updated!", Text("OK"));
}

void QuorvinNetwork::AskRate(bool showMessage) {
  Globals& g = Globals::Get();
  if (!Globals::IsRateBuild() || !g.options || !g.options->RateShow) return;
  // Counted even when `showMessage` is false, so the prompt can be due at the first later call
  // that allows it. Nothing here resets the count, so further calls ask again until `RateShow` is
  // off.
  g.options->RateAskCount = SaturatingAdd(g.options->RateAskCount, 1);
  const int32_t showrating = g.onlineOptions ? g.onlineOptions->showrating : 0;
  if (g.options->RateAskCount >= ASKRATE_COUNT && showrating > 0 && showMessage) {
    StopEverything();
    StartRoutine(RateRoutine());
  }
}

engine::Routine QuorvinNetwork::RateRoutine() {
  // During this second a `StopEverything` call can still end the prompt.
  co_await engine::WaitSeconds{1};
  if (hooks.showRateMessage) hooks.showRateMessage();
}

}  // namespace game
