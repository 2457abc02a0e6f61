#pragma once
// What the server-backed mediation component draws: the interstitial over the whole
// interface (a black backdrop, the creative fitted inside, a small "Ad" mark and a close
// button that appears a moment after the show) and the banner as a strip along the bottom
// edge of the interface camera. Both follow the screen size every frame, and every change
// asks for a frame (a window draws only when something asks).
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"

namespace engine {
class InterfaceCamera;
class Node;
class Texture;
class TextLabel;
class BoxCollider;
}  // namespace engine

namespace game {

// A picture, or a plain colour without one, drawn centred over `size` local units.
class AdPicture : public engine::Drawable {
 public:
  std::shared_ptr<engine::Texture> texture;
  engine::Vec2 size{1, 1};
  void Draw(engine::DrawContext& ctx) override;
};

class AdViews : public engine::Component {
 public:
  static constexpr float kInterstitialDepth = -80;  // over the message box
  static constexpr float kBannerDepth = -30;        // under the panels' popups
  static constexpr float kCloseSize = 56;
  static constexpr float kBannerMaxWidth = 640;

  // Nodes, made on Build.
  engine::Node* interstitial = nullptr;
  engine::Node* backdrop = nullptr;
  engine::Node* picture = nullptr;
  engine::Node* closeButton = nullptr;
  engine::Node* banner = nullptr;

  // Builds the nodes under this component's node (all hidden).
  void Build();
  void ShowInterstitial(std::shared_ptr<engine::Texture> texture);
  void ShowCloseButton();
  void HideInterstitial();
  void SetBanner(std::shared_ptr<engine::Texture> texture);
  void SetBannerVisible(bool visible);
  bool IsInterstitialShowing() const;
  bool IsCloseButtonShowing() const;
  bool IsBannerShowing() const;

  // Places everything for an interface view of `view` units.
  void Layout(engine::Vec2 view);
  void Update(float dt) override;

 private:
  AdPicture* backdropPicture_ = nullptr;
  AdPicture* creative_ = nullptr;
  AdPicture* closeBack_ = nullptr;
  AdPicture* bannerPicture_ = nullptr;
  engine::Vec2 laidOut_{};
};

}  // namespace game
