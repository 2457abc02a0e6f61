#pragma once
// A one-line text field on a panel: a backing, the text (or a placeholder while it is empty)
// and a blinking cursor while it has the focus. The panel that builds it gives it the focus (a
// tap on it, a script's `focus`); while focused, the field takes the frame's typed
// and pasted text and Backspace, as the message box's field does, and Return runs `onSubmit`.
//
// The content rules (modes, caps, masking) are MessageBoxTextField's; a password field shows
// only mask characters, so its characters are never drawn.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/ui/MessageBoxBehaviourTextField.h"

namespace engine {
class TextLabel;
}

namespace game {

class TweenSequence;

class TextFieldBehaviour : public QuorvinComponent {
 public:
  enum class Mode { Name, Code, Email, Password };

  TextFieldBehaviour();
  ~TextFieldBehaviour() override;

  MessageBoxTextField field;
  engine::TextLabel* label = nullptr;
  engine::TextLabel* placeholder = nullptr;
  engine::TextLabel* cursor = nullptr;
  std::function<void()> onSubmit;

  void SetMode(Mode mode);
  const std::string& Text() const { return field.text; }
  void SetText(std::string_view text);
  // Typed text as the keyboard would give it (for scripts and tests).
  void Type(std::string_view typed);
  void SetFocus(bool focus);
  bool HasFocus() const { return field.hasFocus; }

  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void Refresh();
  std::unique_ptr<TweenSequence> blink_;
};

}  // namespace game
