#pragma once
// The house interstitial: a promotion of the maker's feed shown in a window over the game
// (picture, message, and the answers yes, no and later). A promotion answered yes or no is
// remembered in the preferences ("InterstitialAlreadyClicked") and never offered again; one
// whose picture is not ready within 3 seconds of the feed handing it over is not shown (the
// picture stays cached, so the next feed shows it at once).
#include <functional>
#include <memory>
#include <string>

#include "game/ads/HousePicture.h"

namespace engine {
class Node;
class TextLabel;
class Texture;
struct Gesture;
}  // namespace engine

namespace game {

class AdPicture;
class QuorvinAdBanner;

class QuorvinAdInterstitial : public HousePicture {
 public:
  static constexpr const char* KEY_ALREADY_CLICKED = "InterstitialAlreadyClicked";
  static constexpr float SHOW_WITHIN_SECONDS = 3;
  static constexpr float FADE_SECONDS = 0.3f;
  static constexpr float WINDOW_Y_OVER_BANNER = 25;

  // The picture's drawable (the material), the backdrop, the window and the message.
  AdPicture* MaterialInterstitialAd = nullptr;
  AdPicture* SpriteBlackBackground = nullptr;
  engine::Node* TransformWindow = nullptr;
  engine::TextLabel* LabelMessage = nullptr;
  engine::Node* ButtonYesNode = nullptr;
  engine::Node* ButtonNoNode = nullptr;
  engine::Node* ButtonMaybeLaterNode = nullptr;
  bool IsReady = false;
  bool IsActive = false;
  std::string openUrl, imageUrl, messageText, promoId;
  float timeStarted = 0;

  // The house banner, marked answered with the same promotion; the analytics event of a yes.
  QuorvinAdBanner* banner = nullptr;
  std::function<void(const std::string& name, const std::string& parameter)> analytics;
  // Whether a paid banner shows along the bottom (the window then sits a little higher).
  std::function<bool()> isPaidBannerShowing;

  // Builds the window under this component's node (the panel node) and hides it.
  void Build();
  void OnDestroy() override;

  void ProcessTextFile(const std::string& text);
  void ProcessImageFile(std::shared_ptr<engine::Texture> image) override;
  void Show();
  void Hide();
  void FadeInBlack();
  void ButtonYes();
  void ButtonNo();
  void ButtonMaybeLater();
  void SetAsClicked();

 private:
  void OnTap(const engine::Gesture& gesture);
  void Layout();
  int tapListener_ = 0;
};

}  // namespace game
