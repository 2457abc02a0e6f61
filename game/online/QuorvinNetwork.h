#pragma once
// The feed, the code file and the rating prompt. One component on a node that survives scene
// changes, found through `Instance`.
//
// Every network step is a routine owned by this component, and starting one stops them all
// (the request in flight included): a feed check cancels a pending rating prompt, a code
// check cancels a feed download. The answers are looked at once a second, as the waiting
// routines poll.
//
// Nothing of the online options changes unless an answer passed every check: a transport
// error, an HTTP error, a body over 64 KB, an empty body or a server error page leaves them
// as they were. Inside a good answer each value stands on its own (a bad number in the
// options text reads 0, one in the code file is skipped); see OnlineOptions and FeedText.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/Http.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "game/app/PlatformType.h"
#include "game/online/FeedText.h"

namespace game {

class App;

class QuorvinNetwork : public engine::Component {
 public:
  static constexpr int32_t ASKRATE_COUNT = 11;
  static constexpr int32_t ADSCHECK_COUNT = 10;
  static constexpr const char* KEY_ADSCHECKUSAGE = "FeedAdsCheckUsage";
  static constexpr const char* FEED_URL_SUFFIX = "tessaroon";
  // House ads are handed over only to players who have completed this many boards.
  static constexpr int32_t HOUSE_ADS_MIN_COMPLETED_BOARDS = 22;
  static constexpr int64_t FEED_INTERVAL_SECONDS = 3600;
  // A slow server is given up on after this long (the frame never waits for it).
  static constexpr double REQUEST_TIMEOUT_SECONDS = 20;

  // What this component asks of the screens; unset hooks are skipped.
  struct Hooks {
    // An OK message box with `message` and `button` (texts already translated).
    std::function<void(const std::string& message, const std::string& button)> showMessage;
    // The rating message box.
    std::function<void()> showRateMessage;
    // The house interstitial's and the house banner's texts of a feed (either may be empty).
    std::function<void(const std::string& interstitial, const std::string& banner)> houseAds;
  };
  Hooks hooks;

  // The current App's component, or null.
  // Adds the component on a node of its own that survives scene changes and records it in
  // the App's globals.
  static QuorvinNetwork* Create(App& app);

  // Local seconds (WallClock) of the last feed check; an hour before creation at first.
  int64_t lastCheckTime = 0;
  // The feed or code file request in flight; they share it.
  engine::HttpHandle downloadingFile;
  // The house-ad texts of the last feed that was allowed to hand them over (recorded for the
  // ad screens, which take them through `hooks.houseAds`).
  std::string houseInterstitialText;
  std::string houseBannerText;
  // What the last request did: "", "feed", "code" (the kind processed) or the error text.
  std::string lastResult;
  int32_t feedRequests = 0;
  int32_t codeRequests = 0;

  void Awake() override;
  void OnDestroy() override;

  void CheckFeed();
  void CheckCode();
  // Counts a completed board towards the rating prompt and shows it when due.
  void AskRate(bool showMessage);
  // The store page where the player rates the game; empty where there is none.
  std::string GetUrlRateReview() const;
  static std::string GetUrlRateReview(PlatformType type);
  std::string GetFeedUrlPrefix() const;
  std::string GetFeedUrl() const;
  std::string GetCodeUrl() const;
  // "ios_", "android_", ... by platform type; empty for the desktop and the rest.
  static std::string_view PlatformPart(PlatformType type);

  int32_t GetAdCheckUsage() const;
  void SetAdCheckUsage(int32_t value);

  // The steps after a good answer.
  void ProcessTextFile(std::string_view body);
  void ProcessCodeFile(std::string_view body);

 private:
  enum class FileKind { Feed, Code };
  // Stops every routine of this component and the request in flight.
  void StopEverything();
  void StartDownload(const std::string& url);
  engine::Routine WaitForFile(FileKind kind);
  engine::Routine RateRoutine();

  std::optional<engine::HttpResponse> answer_;
};

}  // namespace game
