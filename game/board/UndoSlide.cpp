/*
 * Slides the strip's holder node in and out with one tween at a time, whose id is kept in
 * `TweenUndoList`. Showing turns the backing on before the move, while hiding turns it off only
 * when the move completes.
 */
#include "game/board/UndoSlide.h"

#include <utility>

#include "engine/render/Sprite.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/board/UndoStrip.h"

namespace game {

void UndoSlide::OnDestroy() {
  // The hide's completion callback captures `this`, so it must not outlive the component.
  services().tweens->Stop(TweenUndoList);
  TweenUndoList = {};
}

void UndoSlide::PlaceHidden(float z) {
  node().localPosition = {Hidden.x, Hidden.y, z};
  SetBackgroundShown(false);
}

void UndoSlide::ShowUndoList() {
  // Stopping a running hide also keeps its completion from removing the backing later.
  services().tweens->Stop(TweenUndoList);
  IsShowingUndoList = true;
  SetBackgroundShown(true);
  const float z = node().localPosition.z;
  TweenUndoList = services().tweens->Start(
      &node(), SHOW_SECONDS, engine::TweenConfig::MoveLocalTo({0, 0, z}, engine::Ease::SineOut));
}

void UndoSlide::HideUndoList() {
  // Returns before anything changes, so `IsShowingUndoList` stays as it was; an unset callback
  // holds nothing.
  if (HoldsShown && HoldsShown()) return;
  services().tweens->Stop(TweenUndoList);
  IsShowingUndoList = false;
  const float z = node().localPosition.z;
  auto slide = engine::TweenConfig::MoveLocalTo({Hidden.x, Hidden.y, z}, engine::Ease::SineOut);
  slide.OnComplete([this] { SetBackgroundShown(false); });
  TweenUndoList = services().tweens->Start(&node(), HIDE_SECONDS, std::move(slide));
}

void UndoSlide::SetBackgroundShown(bool shown) {
  if (Strip && Strip->Background) Strip->Background->node().SetActive(shown);
}

}  // namespace game
