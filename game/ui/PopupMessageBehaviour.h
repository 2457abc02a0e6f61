#pragma once
// The popup: a small strip that slides up from the bottom edge with an icon and a line of
// text, holds, and slides away. Popups are queued; the first entry of the queue is the one on
// screen, and the next starts only when it has gone (1 s in, 3 s hold, 1 s out).
//
// Decisions that are not obvious:
// - A popup that waits for the next message stands on a WAIT step of its tween sequence; a
//   second queued popup (or the app's pause) releases it half a second later.
// - The sequence calls back into this component when it ends, from inside its own Play; the
//   finished sequence is therefore kept until the next frame instead of being destroyed
//   inside its own call.
// - A goal's stars are paid when its popup starts to slide in, through `onShow` of the item
//   or, without one, through `addStars` with the goal's reward.
//
// The component sits on the panel node `TransformPanelPopupMessage`, built by
// BuildPopupMessage on the interface layer; the node is inactive while the queue is empty.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "game/app/QuorvinComponent.h"
#include "game/app/TweenSequence.h"

namespace engine {
class Sprite;
class SpriteCollection;
class TextLabel;
}  // namespace engine

namespace game {

class Goal;

struct PopupMessageItem {
  std::string Message;
  std::string Icon;  // "progress", "check", "cross", ...
  bool RotateIcon = false;
  bool WaitUntilNextMessage = false;
  const Goal* TheGoal = nullptr;  // not owned; the goal manager keeps its goals for the run
  std::function<void()> onShow;
};

class PopupMessageBehaviour : public QuorvinComponent {
 public:
  static constexpr float SLIDE_TIME = 1;
  static constexpr float HOLD_DELAY = 2.9f;
  static constexpr float HOLD_TIME = 0.1f;
  static constexpr float RELEASE_DELAY = 0.5f;
  static constexpr float ICON_DEGREES_PER_SECOND = 360;

  engine::TextLabel* TextMessage = nullptr;
  engine::Sprite* SpriteIcon = nullptr;
  engine::Node* TransformIcon = nullptr;
  bool rotateIcon = false;
  std::deque<PopupMessageItem> ListQueuedMessages;
  std::unique_ptr<TweenSequence> tweenSequence;
  bool didResetWaitNextMessage = false;
  // Pays a goal's stars when its item has no onShow of its own (the star display's AddStars).
  std::function<void(int32_t)> addStars;

  engine::Node& TransformPanelPopupMessage() const { return node(); }

  void Show(std::string message, std::string spriteIcon, bool rotateIcon, bool waitUntilNextMessage,
            const Goal* goal, std::function<void()> onShow = {});
  void Update(float dt) override;
  void OnPause() override { Release(); }
  // Lets a popup that waits for the next message slide away half a second from now.
  void Release();

 private:
  void StartPopup(PopupMessageItem& item);
  void PopupDone();
  bool StandsOnWait() const;

  std::unique_ptr<TweenSequence> finished_;
  uint64_t popupNumber_ = 0;  // tells a late release which popup it was meant for
};

// Builds the popup's nodes under `parent` on the interface layer, drawn with the main atlas,
// inactive until the first popup; returns its component.
PopupMessageBehaviour* BuildPopupMessage(engine::Node& parent,
                                         std::shared_ptr<const engine::SpriteCollection> atlas);

}  // namespace game
