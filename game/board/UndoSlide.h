#pragma once
// The undo strip's show and hide: the component on the node that holds the whole strip (the
// scene's `GoUndoList`, the strip's parent). Shown, the node slides to the origin; hidden, to
// `Hidden`, from where only the newest pairs peek out, so the strip's backing goes when the
// hide ends. Both keep the node's depth. While a matched pair is still on its way to the
// strip (`HoldsShown`), a hide is skipped: the landing hides the strip itself.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tweens.h"

namespace game {

class UndoStrip;

class UndoSlide : public engine::Component {
 public:
  static constexpr float SHOW_SECONDS = 0.5f;
  static constexpr float HIDE_SECONDS = 0.25f;

  // Where the hidden strip rests (x and y; the depth is the node's own).
  engine::Vec2 Hidden{0, -60};
  // The strip whose backing shows only while it is out; none: nothing to show or hide.
  UndoStrip* Strip = nullptr;
  std::function<bool()> HoldsShown;
  engine::TweenId TweenUndoList;
  bool IsShowingUndoList = false;

  void OnDestroy() override;
  // Parks the node at the hidden place with its backing hidden, at depth `z`.
  void PlaceHidden(float z);
  void ShowUndoList();
  void HideUndoList();
  void SetBackgroundShown(bool shown);
};

}  // namespace game
