#pragma once
// The modal message box: asks a question or states a fact in the middle of the screen and
// waits for a button. Requests are queued and shown one after another, first in, first out.
//
// Decisions that are not obvious:
// - An answer handler runs inside the button press, before the next request is taken, so it
//   may queue another box (shown after those already waiting) or set CancelClose to keep the
//   box on screen. The handler is copied before it runs, so a handler that hides the box or
//   answers it again does not destroy itself while running.
// - The box reads its own keys and taps each frame, but never in the frame it appeared: the
//   release that opened it (a menu button, the Return of an earlier box) must not answer it.
// - What the box needs from screens that do not exist yet (the banner ad, the board group
//   list, the store's review address) comes through `hooks`, each with a harmless default.
//
// The component sits on the panel node `TransformPanelMessageBox`, built in code by
// BuildMessageBox on the interface layer and parked off screen until a box is shown.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "game/app/QuorvinComponent.h"
#include "game/app/TweenSequence.h"
#include "game/ui/MessageBoxBehaviourTextField.h"

namespace engine {
class SlicedSprite;
class SpriteCollection;
class TextLabel;
}  // namespace engine

namespace game {

class MessageBoxBehaviour : public QuorvinComponent {
 public:
  enum class MSGBOX_TYPE : int32_t { OK = 1, YES_NO = 2, RATE = 3, KEY = 4, TEXT = 5 };
  enum class MSGBOX_RESULT : int32_t { CONFIRM = 1, CANCEL = 2 };
  using AnswerHandler = std::function<void(MSGBOX_RESULT)>;

  struct MessageBoxItem {
    MSGBOX_TYPE msgBoxType = MSGBOX_TYPE::OK;
    std::string message;
    std::string buttonOkConfirm;
    std::string buttonCancel;
    std::string textInput;
    AnswerHandler onComplete;
  };

  struct Hooks {
    std::function<bool()> isBannerAdShowing;
    // Rebuilds the board group list at once (a rating unlocks the bonus group).
    std::function<void()> forceBoardGroupSetup;
    // The bonus boards' numbers, first and last (shown in the thanks for rating).
    std::function<std::pair<int32_t, int32_t>()> rateBoardNumbers;
    std::function<std::string()> rateReviewUrl;
  };

  static constexpr float SHOW_TIME = 0.3f;
  static constexpr float WINDOW_Y_WITH_BANNER = 20;
  static constexpr engine::Color COLOR_CURSOR{1, 1, 0, 1};

  // Parts of the box, all in this node's subtree (set by BuildMessageBox).
  engine::Node* GoButtonConfirm = nullptr;
  engine::Node* GoButtonCancel = nullptr;
  engine::Node* GoButtonOk = nullptr;
  engine::Node* GoRateGroup = nullptr;
  engine::Node* GoTextField = nullptr;
  engine::Node* GoRateYes = nullptr;
  engine::Node* GoRateNo = nullptr;
  engine::Node* GoRateMaybe = nullptr;
  engine::TextLabel* TextButtonConfirm = nullptr;
  engine::TextLabel* TextButtonCancel = nullptr;
  engine::TextLabel* TextButtonOk = nullptr;
  engine::TextLabel* TextMessage = nullptr;
  engine::TextLabel* TextRate = nullptr;
  engine::TextLabel* TextInput = nullptr;
  engine::TextLabel* TextCursor = nullptr;
  engine::SlicedSprite* SpriteBlackBackground = nullptr;
  engine::Node* TransformWindow = nullptr;
  MessageBoxTextField TheTextField;

  bool IsActive = false;
  bool CancelClose = false;
  std::unique_ptr<TweenSequence> TweenTextCursor;
  std::deque<MessageBoxItem> ListItems;
  std::unique_ptr<MessageBoxItem> CurrentItem;
  Hooks hooks;

  engine::Node& TransformPanelMessageBox() const { return node(); }

  void Awake() override;
  void OnDestroy() override;
  void Update(float dt) override;

  void Show(MSGBOX_TYPE theType, std::string message, std::string buttonOKConfirm,
            std::string buttonCancel, std::string textInput, AnswerHandler doOnComplete);
  void ButtonConfirm();
  void ButtonCancel();
  void ButtonBack();
  void ButtonRateYes();
  void ButtonRateNo();
  void ButtonRateMaybe();
  void Hide();
  // The text typed into the field of a KEY or TEXT box (handlers read it on CONFIRM).
  const std::string& InputText() const { return TheTextField.text; }

  void ProcessNextItem();

  // The keyboard focus over the box's buttons: Tab, Shift+Tab and the arrows move it, Enter
  // (and Space, but in a box with a field) presses the focused button. It is on the first
  // button (OK, yes) whenever a box shows, so that Enter alone still says yes.
  std::vector<engine::Node*> FocusButtons() const;
  engine::Node* FocusedButton() const;

 private:
  void PressButton(const engine::Node* button);
  void Answer(MSGBOX_RESULT result);
  void ShowParts(bool message, bool ok, bool confirmCancel, bool rate, bool field);
  void StartCursorBlink();
  void PlayShowAnimation();
  void ReadKeys();
  void ReadTyping();
  void ReadTaps();
  void RefreshTextField();
  void SaveRating();
  void ThanksForRating();

  uint64_t shownFrame_ = 0;
  size_t focusIndex_ = 0;
};

// Builds the message box's nodes under `parent` on the interface layer, drawn with the main
// atlas, parked off screen and inactive; returns its component.
MessageBoxBehaviour* BuildMessageBox(engine::Node& parent,
                                     std::shared_ptr<const engine::SpriteCollection> atlas);

}  // namespace game
