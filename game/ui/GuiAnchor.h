#pragma once
// Pins an interface node to an edge, a corner or the centre of the screen and sizes the parts
// that must follow the screen: a sliced or tiled sprite, a box touch area, a clipping mask,
// a scroll area, a scroll bar track and a text label.
//
// The screen is the interface camera's view, W x H units centred on the interface origin.
// Setup always places the node before it sizes anything, so the one rule that moves the node
// again (the text label's offset) lands on the freshly anchored position and never adds up
// over repeated setups. The rules themselves are static functions over plain values; the
// component only gathers the values and writes the results.
//
// Every anchor registers itself in Globals::ListGuiAnchor when created; a re-layout runs Setup
// on all of them. The parts it sizes are held as ComponentRef, so a part that goes away is
// simply skipped.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "game/app/GlobalsRef.h"
#include "game/app/QuorvinComponent.h"

namespace engine {
class BoxCollider;
class ClipRect;
class GameCamera;
class InterfaceCamera;
class ScrollArea;
class SlicedSprite;
class TextLabel;
class TiledSprite;
}  // namespace engine

namespace game {

class GuiAnchoriPhoneX;

class GuiAnchor : public QuorvinComponent {
 public:
  enum class AnchorHorizontal : int32_t { Left = 0, Center = 1, Right = 2, None = 3 };
  enum class AnchorVertical : int32_t { Upper = 0, Middle = 1, Lower = 2, None = 3 };

  engine::GameCamera* CameraGame = nullptr;
  engine::InterfaceCamera* toolkitCamera = nullptr;

  AnchorHorizontal anchorHorizontal = AnchorHorizontal::None;
  AnchorVertical anchorVertical = AnchorVertical::None;
  engine::Vec2 anchorOffset;
  bool anchorOffsetUsePercentageX = false;
  bool anchorOffsetUsePercentageY = false;

  ComponentRef<engine::SlicedSprite> slicedSprite;
  engine::Vec2 slicedSpriteSize{-1, -1};
  engine::Vec2 slicedSpriteSubtractDimensions;
  engine::Vec2 slicedSpritePercentageDimensions{1, 1};

  ComponentRef<engine::TiledSprite> tiledSprite;
  engine::Vec2 tiledSpriteSize{-1, -1};
  engine::Vec2 tiledSpriteSubtractDimensions;
  engine::Vec2 tiledSpritePercentageDimensions{1, 1};

  ComponentRef<engine::BoxCollider> boxCollider;
  engine::Vec2 boxColliderSubtractDimensions;
  engine::Vec2 boxColliderCenterDimensions;
  engine::Vec2 boxColliderCenterSubtractDimensions;

  ComponentRef<engine::ClipRect> uiMask;
  engine::Vec2 uiMaskSubtractDimensions;

  ComponentRef<engine::ScrollArea> scrollableArea;
  float scrollableAreaVisibleAreaLengthSubtract = 0;

  // The bar's track: a sliced sprite whose length runs along the screen's height (vertical)
  // or width. The engine's scroll area draws its own thumb over the area it scrolls.
  ComponentRef<engine::SlicedSprite> scrollbar;
  bool scrollbarVertical = true;
  float scrollbarScrollBarLengthSubtract = 0;

  ComponentRef<engine::TextLabel> textMesh;
  engine::Vec2 textMeshPercentageDimensions{1, 1};
  bool textMeshUseWordWrap = false;
  float textMeshWordWrapSubtract = 0;
  float textMeshMaxWordWrap = 0;
  bool textMeshUseScale = false;
  float textMeshMaxWordSize = 0;

  GuiAnchoriPhoneX* AnchoriPhoneX = nullptr;  // a variant on the same node, or none
  bool ranSetupAnchors = false;

  void Awake() override;
  void Start() override;

  // Places and sizes the node (through the variant when there is one).
  void Setup();
  // Forgets the variant; the next Setup looks for it again.
  void ResetAnchors();
  // Looks for a notch variant on the node.
  virtual void SetupAnchors();
  void UpdateTransform();
  void UpdateDimensions();

  // Rules --------------------------------------------------------------------------------
  // The anchored local x and y on a screen of `screen` units; `current` for a None axis.
  static engine::Vec2 AnchoredPosition(AnchorHorizontal h, AnchorVertical v, engine::Vec2 offset,
                                       bool percentageX, bool percentageY, engine::Vec2 screen,
                                       engine::Vec2 current);
  // A sprite's new dimensions: screen minus subtract per axis, or (subtract -1) the fixed size,
  // or (size -1 too) the current dimension; then times the percentage, cut towards zero.
  static engine::Vec2 SizedDimensions(engine::Vec2 screen, engine::Vec2 subtract, engine::Vec2 size,
                                      engine::Vec2 percentage, engine::Vec2 current);
  // The uniform scale of a label measured `width` wide: shrunk to `maxWordSize` when wider.
  static float TextScale(float width, float maxWordSize);

 private:
  engine::Routine SetupAfterTwoFrameEnds();
  void FillCameras();
  // The screen extents (W, H); false without a camera.
  bool ScreenExtents(engine::Vec2& out) const;
  void SizeBoxCollider(engine::Vec2 screen);
  void SizeTextLabel(engine::Vec2 screen);
};

}  // namespace game
