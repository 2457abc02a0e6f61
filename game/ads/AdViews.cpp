/*
 * Builds and drives a full-view interstitial and a banner strip as nodes in the interface layer.
 * Build creates the nodes and must run before anything that shows, hides or lays them out, since
 * those calls use its pointers unchecked. Textures arrive through ShowInterstitial and SetBanner,
 * and Layout derives picture sizes, tap areas and positions from them and the camera's view size.
 * The last size laid out is remembered, so Update repeats the work only when the view changes or a
 * new texture has cleared it.
 */
#include "game/ads/AdViews.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/QuorvinComponent.h"

namespace game {

namespace {

using engine::Node;
using engine::Vec2;

Node* Child(Node& parent, const char* name, engine::Vec3 at) {
  Node* n = parent.CreateChild(name);
  n->layer = engine::kLayerInterface;
  n->localPosition = at;
  return n;
}

// The largest size of `texture`'s shape that fits inside `box`.
Vec2 Fit(const engine::Texture* texture, Vec2 box) {
  // Without a usable picture the whole box is the answer. A 1000x500 texture in a 400x300 box
  // scales by min(0.4, 0.6) and gives 400x160; smaller textures are enlarged the same way.
  if (!texture || texture->empty()) return box;
  const float scale = std::min(box.x / static_cast<float>(texture->width()),
                               box.y / static_cast<float>(texture->height()));
  return {texture->width() * scale, texture->height() * scale};
}

}  // namespace

void AdPicture::Draw(engine::DrawContext& ctx) {
  // The quad is centred on the node's origin, so the positions set in Layout are centres, not
  // corners.
  ctx.Quad(texture.get(), engine::Rect{-size.x / 2, -size.y / 2, size.x, size.y}, engine::UvRect{});
}

void AdViews::Build() {
  Node& root = node();
  root.layer = engine::kLayerInterface;

  interstitial = Child(root, "AdInterstitial", {0, 0, kInterstitialDepth});
  backdrop = Child(*interstitial, "Backdrop", {0, 0, 2});
  backdropPicture_ = backdrop->AddComponent<AdPicture>();
  backdrop->color = {0, 0, 0, 1};
  // Takes every tap over the game while the ad covers it.
  backdrop->AddComponent<engine::BoxCollider>();

  picture = Child(*interstitial, "Creative", {0, 0, 1});
  creative_ = picture->AddComponent<AdPicture>();
  // This collider gets its size in Layout, together with the picture, so the tap area follows the
  // visible shape.
  picture->AddComponent<engine::BoxCollider>();

  Node* mark = Child(*interstitial, "AdMark", {0, 0, 0});
  auto* markLabel = mark->AddComponent<engine::TextLabel>();
  markLabel->SetText("Ad");
  markLabel->size = 18;
  mark->color = {1, 1, 1, 0.8f};

  closeButton = Child(*interstitial, "ButtonClose", {0, 0, -1});
  closeBack_ = closeButton->AddComponent<AdPicture>();
  closeBack_->size = {kCloseSize, kCloseSize};
  closeButton->color = {0.1f, 0.1f, 0.1f, 0.85f};
  closeButton->AddComponent<engine::BoxCollider>()->size = {kCloseSize, kCloseSize};
  Node* cross = Child(*closeButton, "Text", {0, 0, -1});
  auto* crossLabel = cross->AddComponent<engine::TextLabel>();
  crossLabel->SetText("X");
  crossLabel->size = 30;

  banner = Child(root, "AdBanner", {0, 0, kBannerDepth});
  bannerPicture_ = banner->AddComponent<AdPicture>();
  banner->AddComponent<engine::BoxCollider>();

  interstitial->SetActive(false);
  // Switched off separately from its parent, so activating the interstitial doesn't bring the
  // button up with it; that waits for ShowCloseButton.
  closeButton->SetActive(false);
  banner->SetActive(false);
}

void AdViews::ShowInterstitial(std::shared_ptr<engine::Texture> texture) {
  creative_->texture = std::move(texture);
  laidOut_ = {};
  closeButton->SetActive(false);
  interstitial->SetActive(true);
  Layout(AppOf(*this).interfaceCamera().ViewSize());
  RequestFrame();
}

void AdViews::ShowCloseButton() {
  // A late call after HideInterstitial leaves the button inactive.
  if (interstitial->active()) closeButton->SetActive(true);
  RequestFrame();
}

void AdViews::HideInterstitial() {
  interstitial->SetActive(false);
  closeButton->SetActive(false);
  // Drops this view's share of the texture, which is freed if nobody else holds it.
  creative_->texture.reset();
  RequestFrame();
}

void AdViews::SetBanner(std::shared_ptr<engine::Texture> texture) {
  bannerPicture_->texture = std::move(texture);
  // The strip's size depends on the texture, so the next Update must lay out again even though the
  // view is unchanged.
  laidOut_ = {};
}

void AdViews::SetBannerVisible(bool visible) {
  // Asking for a banner before a texture is set keeps it hidden.
  banner->SetActive(visible && bannerPicture_->texture);
  if (visible) Layout(AppOf(*this).interfaceCamera().ViewSize());
  RequestFrame();
}

bool AdViews::IsInterstitialShowing() const {
  return interstitial && interstitial->active();
}

bool AdViews::IsCloseButtonShowing() const {
  return closeButton && closeButton->active();
}

bool AdViews::IsBannerShowing() const {
  return banner && banner->active();
}

void AdViews::Layout(Vec2 view) {
  // Returning before the size is recorded lets a later, usable view still count as a change.
  if (view.x <= 0 || view.y <= 0) return;
  laidOut_ = view;
  backdropPicture_->size = view;
  backdrop->GetComponent<engine::BoxCollider>()->size = view;
  // A 1000x500 view leaves a 920x420 box; a 1200x600 creative then scales by 0.7 to 840x420.
  const Vec2 shown = Fit(creative_->texture.get(), {view.x * 0.92f, view.y * 0.84f});
  creative_->size = shown;
  picture->GetComponent<engine::BoxCollider>()->size = shown;
  // Half the button plus 12 keeps its edges 12 units inside the view, as the position is its
  // centre.
  const float margin = 12 + kCloseSize / 2;
  closeButton->localPosition = {view.x / 2 - margin, view.y / 2 - margin, -1};
  // Looked up by name, so the string must match the one used in Build.
  if (Node* mark = interstitial->Find("AdMark")) {
    mark->localPosition = {-view.x / 2 + 28, view.y / 2 - 24, 0};
  }
  const float width = std::min(view.x, kBannerMaxWidth);
  const Vec2 strip = Fit(bannerPicture_->texture.get(), {width, view.y * 0.15f});
  bannerPicture_->size = strip;
  banner->GetComponent<engine::BoxCollider>()->size = strip;
  // Half the strip's height puts its lower edge on the view's: 800 high with a strip of 100 gives
  // a centre at -350.
  banner->localPosition = {0, -view.y / 2 + strip.y / 2, kBannerDepth};
}

void AdViews::Update(float) {
  const Vec2 view = AppOf(*this).interfaceCamera().ViewSize();
  if (view.x != laidOut_.x || view.y != laidOut_.y) Layout(view);
}

}  // namespace game
