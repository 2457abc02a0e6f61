/*
 * Lays out a node against the interface camera's view: its position first, then the sizes of the
 * parts attached to it. Awake looks for a variant and registers the anchor, Start runs Setup, and
 * a routine runs Setup again two frame ends later. Setup follows the variant link to the anchor
 * whose fields apply, fills in the cameras, then calls UpdateTransform before UpdateDimensions.
 * Both get the view size from ScreenExtents and change nothing without a camera.
 */
#include "game/ui/GuiAnchor.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/ClipRect.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/BoxCollider.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/ui/GuiAnchoriPhoneX.h"

namespace game {
namespace {

using engine::Vec2;

// Cut towards zero, as the layout rules ask.
float Whole(float v) {
  return std::trunc(v);
}

}  // namespace

Vec2 GuiAnchor::AnchoredPosition(AnchorHorizontal h, AnchorVertical v, Vec2 offset,
                                 bool percentageX, bool percentageY, Vec2 screen, Vec2 current) {
  float x = current.x;
  switch (h) {
    case AnchorHorizontal::Left:
      x = -screen.x / 2;
      break;
    case AnchorHorizontal::Center:
      x = 0;
      break;
    case AnchorHorizontal::Right:
      x = screen.x / 2;
      break;
    case AnchorHorizontal::None:
      break;
  }
  float y = current.y;
  switch (v) {
    case AnchorVertical::Upper:
      y = screen.y / 2;
      break;
    case AnchorVertical::Middle:
      y = 0;
      break;
    case AnchorVertical::Lower:
      y = -screen.y / 2;
      break;
    case AnchorVertical::None:
      break;
  }
  // Percentages are of the full width or height, not of the half that reaches the edge: Right with
  // -0.1 on 640 gives 320 - 64 = 256. The cut applies to the percentage product alone, so a width
  // of 641 still puts Left at -320.5 and a fixed offset keeps its fraction.
  const float ox = percentageX ? Whole(screen.x * offset.x) : offset.x;
  const float oy = percentageY ? Whole(screen.y * offset.y) : offset.y;
  return {x + ox, y + oy};
}

Vec2 GuiAnchor::SizedDimensions(Vec2 screen, Vec2 subtract, Vec2 size, Vec2 percentage,
                                Vec2 current) {
  // The first value that is not -1 wins, so a subtract of 0 is a real rule that fills the whole
  // axis and overrides a fixed size. For 960 with subtract 20 and percentage 0.5 the result is 940
  // * 0.5 = 470.
  auto axis = [](float s, float sub, float fixed, float now, float pct) {
    float d = now;
    if (sub != -1) {
      d = s - sub;
    } else if (fixed != -1) {
      d = fixed;
    }
    return Whole(d * pct);
  };
  return {axis(screen.x, subtract.x, size.x, current.x, percentage.x),
          axis(screen.y, subtract.y, size.y, current.y, percentage.y)};
}

float GuiAnchor::TextScale(float width, float maxWordSize) {
  // Both -1 and 0 mean no limit; without this test a limit of 0 would scale the label to nothing.
  if (maxWordSize == -1 || maxWordSize == 0) return 1;
  return width > maxWordSize ? maxWordSize / width : 1;
}

void GuiAnchor::Awake() {
  AnchoriPhoneX = nullptr;
  ranSetupAnchors = false;
  SetupAnchors();
  if (App* app = OwnerAppOf(*this)) app->globals().ListGuiAnchor.emplace_back(this);
}

void GuiAnchor::Start() {
  Setup();
  StartRoutine(SetupAfterTwoFrameEnds());
}

engine::Routine GuiAnchor::SetupAfterTwoFrameEnds() {
  // Labels and sprites settle their sizes during the first frames; lay out once more then.
  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
  Setup();
}

void GuiAnchor::SetupAnchors() {
  auto* variant = node().GetComponent<GuiAnchoriPhoneX>();
  if (variant && variant != this && GuiAnchoriPhoneX::IsiPhoneX()) AnchoriPhoneX = variant;
  // Set even when no variant was found, so Setup does not search again until ResetAnchors clears
  // it.
  ranSetupAnchors = true;
}

void GuiAnchor::ResetAnchors() {
  AnchoriPhoneX = nullptr;
  ranSetupAnchors = false;
}

void GuiAnchor::Setup() {
  GuiAnchor* anchor = this;
  // A variant never names a further variant, but a bad scene must not loop forever.
  for (int hops = 0; hops < 4; ++hops) {
    // A variant's Awake is empty, so its flag is still false on the first visit; its own override
    // sets it here without naming a further variant.
    if (!anchor->ranSetupAnchors) anchor->SetupAnchors();
    GuiAnchor* next = anchor->AnchoriPhoneX;
    if (!next || next == anchor) break;
    anchor = next;
  }
  anchor->FillCameras();
  anchor->UpdateTransform();
  anchor->UpdateDimensions();
}

void GuiAnchor::FillCameras() {
  App* app = OwnerAppOf(*this);
  if (!app) return;
  // A camera that is already set is kept.
  if (!CameraGame) CameraGame = &app->gameCamera();
  if (!toolkitCamera) toolkitCamera = &app->interfaceCamera();
}

bool GuiAnchor::ScreenExtents(Vec2& out) const {
  if (!toolkitCamera) return false;
  out = toolkitCamera->ViewSize();
  return true;
}

void GuiAnchor::UpdateTransform() {
  Vec2 screen;
  if (!ScreenExtents(screen)) return;
  engine::Vec3& p = node().localPosition;
  const Vec2 placed =
      AnchoredPosition(anchorHorizontal, anchorVertical, anchorOffset, anchorOffsetUsePercentageX,
                       anchorOffsetUsePercentageY, screen, {p.x, p.y});
  if (placed.x != p.x || placed.y != p.y) p = {placed.x, placed.y, p.z};
}

void GuiAnchor::UpdateDimensions() {
  Vec2 extents;
  if (!ScreenExtents(extents)) return;
  // Sizes use a positive height, while UpdateTransform takes the signed one, whose sign decides
  // where Upper and Lower lie.
  const Vec2 screen{extents.x, std::fabs(extents.y)};
  if (auto* s = slicedSprite.Get()) {
    s->dimensions = SizedDimensions(screen, slicedSpriteSubtractDimensions, slicedSpriteSize,
                                    slicedSpritePercentageDimensions, s->dimensions);
  }
  if (auto* s = tiledSprite.Get()) {
    s->dimensions = SizedDimensions(screen, tiledSpriteSubtractDimensions, tiledSpriteSize,
                                    tiledSpritePercentageDimensions, s->dimensions);
  }
  SizeBoxCollider(screen);
  if (auto* mask = uiMask.Get()) {
    if (uiMaskSubtractDimensions.x != -1) mask->size.x = screen.x - uiMaskSubtractDimensions.x;
    if (uiMaskSubtractDimensions.y != -1) mask->size.y = screen.y - uiMaskSubtractDimensions.y;
  }
  if (auto* area = scrollableArea.Get()) {
    // A vertical area keeps its visible height: a zero length would hide the whole list.
    if (area->direction == engine::ScrollArea::Direction::Horizontal) {
      area->size.x = screen.x - scrollableAreaVisibleAreaLengthSubtract;
      area->SetScroll(area->scroll());  // clamps to the new length
    }
  }
  if (auto* bar = scrollbar.Get()) {
    if (scrollbarVertical) {
      bar->dimensions.y = screen.y - scrollbarScrollBarLengthSubtract;
    } else {
      bar->dimensions.x = std::fabs(screen.x) - scrollbarScrollBarLengthSubtract;
    }
  }
  // Starts from the node's present position, so UpdateTransform must come before each
  // UpdateDimensions. With a label 30 wide at Left on 640 the node goes to -290; a second
  // UpdateDimensions alone would start there and reach -260.
  SizeTextLabel(screen);
}

void GuiAnchor::SizeBoxCollider(Vec2 screen) {
  engine::BoxCollider* box = boxCollider.Get();
  if (!box) return;
  const Vec2 sub = boxColliderSubtractDimensions;
  if (sub.x != -1) box->size.x = screen.x - sub.x;
  if (sub.y != -1) box->size.y = screen.y - sub.y;
  const Vec2 factor = boxColliderCenterDimensions;
  // A factor of 0 gives 0 and leaves the size subtract out; otherwise 640 * 0.5 - 40 = 280. The
  // centre subtract applies in both cases, so a value of 10 leads to -10 or 270.
  const float cx = factor.x == 0 ? 0 : screen.x * factor.x - sub.x;
  const float cy = factor.y == 0 ? 0 : screen.y * factor.y - sub.y;
  box->center = {cx - boxColliderCenterSubtractDimensions.x,
                 cy - boxColliderCenterSubtractDimensions.y};
}

void GuiAnchor::SizeTextLabel(Vec2 screen) {
  engine::TextLabel* label = textMesh.Get();
  if (!label) return;
  const Vec2 measured = label->Measure();
  const engine::Vec3 noted = node().localPosition;
  UpdateTransform();
  node().localPosition = {noted.x + Whole(measured.x * textMeshPercentageDimensions.x),
                          noted.y + Whole(measured.y * textMeshPercentageDimensions.y),
                          node().localPosition.z};
  if (textMeshUseWordWrap) {
    label->maxWidth = std::min(textMeshMaxWordWrap, screen.x - textMeshWordWrapSubtract);
  }
  // Without a limit the node's scale is left as it is, not reset to the 1 that TextScale would
  // return.
  if (textMeshUseScale && textMeshMaxWordSize != -1 && textMeshMaxWordSize != 0) {
    const float s = TextScale(measured.x, textMeshMaxWordSize);
    node().localScale = {s, s, s};
  }
}

}  // namespace game
