#pragma once
// A progress strip that slides up from the bottom edge with a message and a bar, for
// controls that report a long task. It has no queue: Show slides it in, Hide slides it out
// and deactivates it when the slide has ended. A Show during the slide out wins: the pending
// deactivation belongs to the discarded slide and never runs.
#include <memory>

#include "engine/tween/Tweens.h"
#include "game/app/QuorvinComponent.h"

namespace engine {
class SlicedSprite;
class SpriteCollection;
class TextLabel;
}  // namespace engine

namespace game {

class PopupProgressBehaviour : public QuorvinComponent {
 public:
  static constexpr float SLIDE_TIME = 1;
  static constexpr float BAR_LENGTH = 480;

  engine::TextLabel* TextMessage = nullptr;
  engine::SlicedSprite* SpriteProgress = nullptr;  // the bar's fill

  engine::Node& TransformPanelPopupProgress() const { return node(); }

  void Show();
  void Hide();
  // The bar's fill, 0 to 1 (clamped).
  void SetProgress(float fraction);

 private:
  engine::TweenId slide_;
};

PopupProgressBehaviour* BuildPopupProgress(engine::Node& parent,
                                           std::shared_ptr<const engine::SpriteCollection> atlas);

}  // namespace game
