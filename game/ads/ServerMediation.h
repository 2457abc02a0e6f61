#pragma once
// The mediation component backed by tessaroon-server: a creative is asked of the server's
// ads endpoints (a small JSON answer naming the picture, the click address and an id), its
// picture fetched, capped and decoded in the background, and shown by AdViews. The app key
// and the consent go with every request as query fields.
//
// A creative that does not come (the server says no fill, an answer that is not the JSON
// expected, a picture that is too large, not a picture or too slow) is a failed load; the
// game goes on without an ad. A click address that is not http or https is never opened.
#include <memory>
#include <optional>
#include <string>

#include "engine/net/Http.h"
#include "game/platform/AdMediation.h"

namespace engine {
class Node;
class Texture;
struct Gesture;
}  // namespace engine

namespace game {

class App;
class AdViews;

class ServerMediation : public AdMediation {
 public:
  // Limits of a creative: the JSON answer, the picture's bytes and size, and the time each
  // request may take.
  static constexpr size_t kMaxAnswerBytes = 4096;
  static constexpr size_t kMaxPictureBytes = 4u << 20;
  static constexpr int kMaxPictureSide = 2048;
  static constexpr double kRequestTimeoutSeconds = 10;
  // The close button appears this long after the interstitial covers the game.
  static constexpr float kCloseDelaySeconds = 2;

  struct Creative {
    std::string id, image, click;
    std::shared_ptr<engine::Texture> texture;
  };

  // `parent` holds the views (a node that survives scene changes); `serverBase` is the
  // server's https address.
  ServerMediation(App& app, engine::Node& parent, std::string serverBase);
  ~ServerMediation() override;

  void Init(const std::string& appKey, AdUnit unit) override;
  void SetConsent(bool consent) override { consent_ = consent; }
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return held_.has_value(); }
  void ShowInterstitial() override;
  void LoadBannerAtBottom() override;
  void DisplayBanner() override;
  void HideBanner() override;
  void OnPause(bool) override {}
  void ValidateIntegration() override;

  // The player's presses on the views (taps, or the script's `press`).
  void ButtonCloseInterstitial();
  void ButtonClickInterstitial();
  void ButtonClickBanner();

  AdViews& views() { return *views_; }
  const std::optional<Creative>& shownInterstitial() const { return showing_; }
  const std::optional<Creative>& banner() const { return banner_; }
  // What the last failed request said, for the dump.
  const std::string& lastError() const { return lastError_; }
  // The address of a request to the ads endpoint `kind` ("interstitial" or "banner").
  std::string RequestUrl(const std::string& kind) const;

  // The creative in a server answer, or the reason it is none.
  static std::optional<Creative> ParseAnswer(std::string_view body, std::string* error);

 private:
  using Done = std::function<void(std::optional<Creative>, const std::string& error)>;
  // Asks for a creative and its picture; `done` runs on the main thread.
  void Fetch(const std::string& kind, engine::HttpHandle& handle, Done done);
  // Delivers an event between frames.
  void Post(std::function<void()> event);
  void OnTap(const engine::Gesture& gesture);
  void OpenClick(const std::string& url);
  // Shows or hides the loaded banner's strip, and logs when that changes what is on screen.
  void ShowBannerStrip(bool visible);

  App& app_;
  std::string server_;
  std::string appKey_;
  bool consent_ = false;
  AdViews* views_ = nullptr;
  int tapListener_ = 0;
  engine::HttpHandle interstitialRequest_;
  engine::HttpHandle bannerRequest_;
  std::optional<Creative> held_;
  std::optional<Creative> showing_;
  std::optional<Creative> banner_;
  bool bannerWanted_ = false;
  std::string lastError_;
  // Destroyed with this object: the callbacks of delayed events check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
