/*
 * Plays queued messages one at a time on a single sliding panel. Show only appends; the next
 * Update builds a tween sequence for the front entry, and the end of that sequence removes the
 * entry. A non-null sequence therefore means that the front entry is on screen, and a null one
 * lets Update start the next.
 */
#include "game/ui/PopupMessageBehaviour.h"

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/Goal.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/ui/ScreenPositions.h"

namespace game {

void PopupMessageBehaviour::Show(std::string message, std::string spriteIcon, bool rotate,
                                 bool waitUntilNextMessage, const Goal* goal,
                                 std::function<void()> onShow) {
  TransformPanelPopupMessage().SetActive(true);
  ListQueuedMessages.push_back({std::move(message), std::move(spriteIcon), rotate,
                                waitUntilNextMessage, goal, std::move(onShow)});
}

void PopupMessageBehaviour::Update(float dt) {
  finished_.reset();
  if (ListQueuedMessages.empty()) return;
  RequestFrame();  // a popup shows or waits its turn
  if (!tweenSequence) {
    StartPopup(ListQueuedMessages.front());
  } else if (ListQueuedMessages.size() > 1) {
    // Called every frame while another message waits; Release ignores the repeats.
    Release();
  }
  // Clockwise on screen is a negative turn about the view axis.
  if (rotateIcon && TransformIcon) TransformIcon->localRotation -= ICON_DEGREES_PER_SECOND * dt;
}

void PopupMessageBehaviour::StartPopup(PopupMessageItem& item) {
  if (TextMessage) TextMessage->SetText(item.Message);
  if (SpriteIcon) SpriteIcon->SetFrame(item.Icon);
  if (TransformIcon) TransformIcon->localRotation = 0;
  rotateIcon = item.RotateIcon;

  engine::Node& panel = TransformPanelPopupMessage();
  // The depth is carried through each move, so sliding never changes the drawing order.
  const float z = panel.localPosition.z;
  const engine::Vec3 hide =
      ScreenPositions::ForApp(OwnerAppOf(*this)).POSITION_BOTTOM_SMALL_PANEL_HIDE;
  panel.localPosition = {hide.x, hide.y, z};

  ++popupNumber_;
  tweenSequence = std::make_unique<TweenSequence>(&panel, [this] { PopupDone(); });
  tweenSequence->Add(SLIDE_TIME,
                     engine::TweenConfig::MoveLocalTo({0, 0, z}, engine::Ease::SineOut));
  // A WAIT step lasts until Release completes it. Otherwise a move to the place where the panel
  // already stands fills the time: 2.9 s delay plus 0.1 s makes the 3 s hold.
  if (item.WaitUntilNextMessage) {
    tweenSequence->AddCustom(TweenItem::Wait());
  } else {
    tweenSequence->Add(HOLD_TIME, engine::TweenConfig::MoveLocalTo({0, 0, z}).Delay(HOLD_DELAY));
  }
  tweenSequence->Add(SLIDE_TIME,
                     engine::TweenConfig::MoveLocalTo({hide.x, hide.y, z}, engine::Ease::SineOut));
  tweenSequence->Play();

  // onShow takes precedence, so stars are not paid twice. It may call Show: adding to the end of a
  // deque leaves `item` valid.
  if (item.onShow) {
    item.onShow();
  } else if (item.TheGoal && addStars) {
    addStars(item.TheGoal->StarReward);
  }
}

bool PopupMessageBehaviour::StandsOnWait() const {
  if (!tweenSequence || tweenSequence->isComplete) return false;
  const TweenItem* at = tweenSequence->currentTweenItem;
  return at && at->tweenItemType == TweenItem::TWEENITEM_TYPE::WAIT;
}

void PopupMessageBehaviour::Release() {
  // During the slide-in this returns without setting the flag, so Update can try again on a later
  // frame.
  if (didResetWaitNextMessage || !StandsOnWait()) return;
  didResetWaitNextMessage = true;
  const uint64_t popup = popupNumber_;
  Invoke(RELEASE_DELAY, [this, popup] {
    // Only the popup that was released, and only while it still waits.
    if (popup == popupNumber_ && StandsOnWait()) tweenSequence->TweenComplete();
  });
}

void PopupMessageBehaviour::PopupDone() {
  if (!ListQueuedMessages.empty()) ListQueuedMessages.pop_front();
  // Moving the sequence out also leaves tweenSequence null, which is what lets Update start the
  // next entry.
  finished_ = std::move(tweenSequence);  // still running its own Complete: drop it next frame
  didResetWaitNextMessage = false;
  rotateIcon = false;
  if (!ListQueuedMessages.empty()) return;
  TransformPanelPopupMessage().SetActive(false);
  // Reached only once the queue has run empty, so a run of popups reports the score once.
  const Globals& g = app().globals();
  if (g.platform) g.platform->gameSocial().ReportScore();
}

}  // namespace game
