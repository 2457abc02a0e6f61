/*
 * Slides a message strip with a bar between a hidden place below the view and the panel's origin,
 * and builds the nodes it consists of. Show and Hide share `slide_`, the running tween: both stop
 * it before starting their own, so two slides do not pull on the panel at once. BuildPopupProgress
 * fills in the text and fill pointers and leaves the panel inactive until Show. SetProgress only
 * resizes and shifts the fill, so it works whether or not the strip is on screen.
 */
#include "game/ui/PopupProgressBehaviour.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/ui/GuiAnchor.h"
#include "game/ui/ScreenPositions.h"

namespace game {

void PopupProgressBehaviour::Show() {
  engine::Node& panel = TransformPanelPopupProgress();
  engine::TweenManager& tweens = *services().tweens;
  // Stopped before the position is set, or a slide still running could move the panel away from
  // its starting point.
  tweens.Stop(slide_);
  const engine::Vec3 hide =
      ScreenPositions::ForApp(OwnerAppOf(*this)).POSITION_BOTTOM_SMALL_PANEL_HIDE;
  const float z = panel.localPosition.z;
  // Show starts from the hidden place even if a slide out was halfway, and keeps the panel's own
  // depth.
  panel.localPosition = {hide.x, hide.y, z};
  panel.SetActive(true);
  slide_ = tweens.Start(&panel, SLIDE_TIME,
                        engine::TweenConfig::MoveLocalTo({0, 0, z}, engine::Ease::SineOut));
}

void PopupProgressBehaviour::Hide() {
  engine::Node& panel = TransformPanelPopupProgress();
  engine::TweenManager& tweens = *services().tweens;
  tweens.Stop(slide_);
  const engine::Vec3 hide =
      ScreenPositions::ForApp(OwnerAppOf(*this)).POSITION_BOTTOM_SMALL_PANEL_HIDE;
  auto config = engine::TweenConfig::MoveLocalTo({hide.x, hide.y, panel.localPosition.z},
                                                 engine::Ease::SineOut);
  // The callback holds a reference, not a pointer, because the node may be gone when the slide
  // ends.
  engine::NodeRef ref = panel.ref();
  config.OnComplete([ref] {
    if (engine::Node* n = ref.Get()) n->SetActive(false);
  });
  slide_ = tweens.Start(&panel, SLIDE_TIME, std::move(config));
}

void PopupProgressBehaviour::SetProgress(float fraction) {
  if (!SpriteProgress) return;
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  // At 0.25 the fill is 120 wide and centred at -240 + 60 = -180, so its left edge stays at -240.
  SpriteProgress->dimensions.x = BAR_LENGTH * f;
  // The fill grows from the bar's left end.
  SpriteProgress->node().localPosition.x = -BAR_LENGTH / 2 + BAR_LENGTH * f / 2;
}

namespace {

engine::Node* Child(engine::Node& parent, const char* name, engine::Vec3 at) {
  engine::Node* n = parent.CreateChild(name);
  n->layer = engine::kLayerInterface;
  n->localPosition = at;
  return n;
}

}  // namespace

PopupProgressBehaviour* BuildPopupProgress(engine::Node& parent,
                                           std::shared_ptr<const engine::SpriteCollection> atlas) {
  constexpr engine::Vec2 kStripSize{560, 104};
  constexpr float kAboveBottom = 80;
  engine::Node* panel = Child(parent, "PanelPopupProgress", {0, 0, -40});
  auto* progress = panel->AddComponent<PopupProgressBehaviour>();
  App* app = OwnerAppOf(*progress);
  const float screenHeight = app ? app->interfaceCamera().ViewSize().y : 0;
  // In a view 960 high the strip starts at -480 + 80 = -400; the anchor gets the same 80 above the
  // lower edge.
  engine::Node* strip = Child(*panel, "Strip", {0, -screenHeight / 2 + kAboveBottom, 0});
  auto* anchor = strip->AddComponent<GuiAnchor>();
  anchor->anchorHorizontal = GuiAnchor::AnchorHorizontal::Center;
  anchor->anchorVertical = GuiAnchor::AnchorVertical::Lower;
  anchor->anchorOffset = {0, kAboveBottom};

  engine::Node* back = Child(*strip, "Background", {0, 0, 1});
  back->AddComponent<engine::SlicedSprite>(atlas, "white")->dimensions = kStripSize;
  back->color = {0.07f, 0.07f, 0.08f, 0.85f};
  engine::Node* text = Child(*strip, "TextMessage", {0, 20, -1});
  progress->TextMessage = text->AddComponent<engine::TextLabel>();
  progress->TextMessage->size = 20;
  engine::Node* track = Child(*strip, "Track", {0, -24, -1});
  track->AddComponent<engine::SlicedSprite>(atlas, "slider-track")->dimensions = {
      PopupProgressBehaviour::BAR_LENGTH, 16};
  engine::Node* fill = Child(*strip, "Fill", {0, -24, -2});
  progress->SpriteProgress = fill->AddComponent<engine::SlicedSprite>(atlas, "slider-fill");
  progress->SpriteProgress->dimensions = {0, 16};
  // Moves the empty fill from the centre, where it was created, to the bar's left end.
  progress->SetProgress(0);

  panel->SetActive(false);
  return progress;
}

}  // namespace game
