/*
 * Connects the content rules in `field` with the labels that draw it. Update feeds it the frame's
 * keys while it has the focus, and SetMode, SetText and Type change it from code. These paths and
 * SetFocus bring the labels up to date through Refresh, and SetFocus also owns the cursor's
 * blinking.
 */
#include "game/ui/TextFieldBehaviour.h"

#include "engine/input/Input.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "game/app/TweenSequence.h"

namespace game {
namespace {
constexpr engine::Color kCursorOn{1, 1, 0, 1};  // the message box's cursor colour
constexpr engine::Color kCursorOff{1, 1, 0, 0};
}  // namespace

TextFieldBehaviour::TextFieldBehaviour() = default;
TextFieldBehaviour::~TextFieldBehaviour() = default;

void TextFieldBehaviour::SetMode(Mode mode) {
  switch (mode) {
    case Mode::Name:
      field.SetNameEntry();
      break;
    case Mode::Code:
      field.SetCodeEntry();
      break;
    case Mode::Email:
      field.SetEmailEntry();
      break;
    case Mode::Password:
      field.SetPasswordEntry();
      break;
  }
  // Sets the present text again under the new mode's rules. The copy keeps the argument from
  // pointing into the string being replaced.
  field.SetText(std::string(field.text));
  Refresh();
}

void TextFieldBehaviour::SetText(std::string_view text) {
  field.SetText(text);
  Refresh();
}

void TextFieldBehaviour::Type(std::string_view typed) {
  const std::string before = field.text;
  field.Type(typed);
  if (field.text != before) Refresh();
}

void TextFieldBehaviour::SetFocus(bool focus) {
  if (field.hasFocus == focus) return;
  field.hasFocus = focus;
  blink_.reset();
  if (cursor) {
    cursor->node().SetActive(focus);
    if (focus) {
      cursor->node().color = kCursorOn;
      // The sequence plays itself again when it ends, which keeps the cursor blinking until
      // `blink_` is reset.
      blink_ = std::make_unique<TweenSequence>(&cursor->node(), [this] {
        if (blink_) blink_->Play();
      });
      // Both steps wait half a second and change the colour within 0.01 s, so the cursor switches
      // rather than fades.
      blink_->Add(0.01f, engine::TweenConfig::ColorTo(kCursorOff).Delay(0.5f));
      blink_->Add(0.01f, engine::TweenConfig::ColorTo(kCursorOn).Delay(0.5f));
      blink_->Play();
    }
  }
  Refresh();
}

void TextFieldBehaviour::Update(float) {
  if (!field.hasFocus || !node().ActiveInHierarchy()) return;
  const engine::Input& in = *services().input;
  const std::string before = field.text;
  field.Type(in.Text());
  if (in.KeyPressed(engine::Key::Backspace)) field.EraseLast();
  if (field.text != before) Refresh();
  // Comes after the typed text is taken in, so the handler sees characters that arrived in the
  // same frame as Return.
  if (onSubmit && in.EnterPressed()) {
    onSubmit();
  }
}

void TextFieldBehaviour::OnDestroy() {
  blink_.reset();
}

void TextFieldBehaviour::Refresh() {
  const std::string shown = field.DisplayText();
  if (label) label->SetText(shown);
  if (placeholder) placeholder->node().SetActive(shown.empty() && !field.hasFocus);
  if (cursor && label) {
    const engine::Vec3 at = label->node().localPosition;
    // Measured on the text as shown, so in a masked field the cursor follows the mask characters.
    const float width = shown.empty() ? 0 : label->Measure().x;
    cursor->node().localPosition = {at.x + width + 2, at.y, at.z};
  }
}

}  // namespace game
