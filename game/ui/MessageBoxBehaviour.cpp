/*
 * Runs a queue of modal boxes: a request is appended, the front one is taken as the current item,
 * its texts and parts are set up, and an answer calls its handler and moves on to the next or
 * hides the panel. The current item is the state the methods share: it is set while a box is on
 * screen and null once the panel is hidden. Registered commands, keys and taps all end in the same
 * button methods. Such a press can replace or clear the current item, so code that runs after one
 * has to look at it again.
 */
#include "game/ui/MessageBoxBehaviour.h"

#include <fmt/format.h>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/ui/ScreenPositions.h"

namespace game {
namespace {

using MB = MessageBoxBehaviour;

// A translated text; the ID itself while no text table is loaded (early start, tests).
std::string Text(App* app, std::string_view id) {
  if (!app) return std::string(id);
  return LookUpText(app->globals(), id);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
std::string ReplaceAll(std::string text, std::string_view find, std::string_view by) {
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + by.size())) {
    text.replace(at, find.size(), by);
  }
  return text;
}

// Without online options this is 0, which picks the plain rating message and no thanks afterwards.
int32_t ShowRatingOption() {
  const auto& online = Globals::Get().onlineOptions;
  return online ? online->showrating : 0;
}

void SetActive(engine::Node* n, bool active) {
  if (n) n->SetActive(active);
}

// The root counts as part of its own subtree; a null node is in none.
bool InSubtree(const engine::Node* n, const engine::Node& root) {
  for (; n; n = n->parent()) {
    if (n == &root) return true;
  }
  return false;
}

}  // namespace

void MB::Awake() {
  App* app = OwnerAppOf(*this);
  if (!app) return;
  ButtonCommands& commands = app->commands();
  const std::pair<const char*, void (MB::*)()> table[] = {
      {"ButtonConfirm", &MB::ButtonConfirm}, {"ButtonCancel", &MB::ButtonCancel},
      {"ButtonBack", &MB::ButtonBack},       {"ButtonRateYes", &MB::ButtonRateYes},
      {"ButtonRateNo", &MB::ButtonRateNo},   {"ButtonRateMaybe", &MB::ButtonRateMaybe},
  };
  for (const auto& [name, method] : table) {
    // The method pointer is copied into the command, because the table is gone by the time the
    // command runs.
    commands.Register(this, "MessageBoxBehaviour", name, [this, m = method] { (this->*m)(); });
  }
}

void MB::OnDestroy() {
  TweenTextCursor.reset();
  // The commands hold a pointer to this component, so they have to go before it does.
  if (App* app = OwnerAppOf(*this)) app->commands().RemoveAll(this);
}

// While a box is on screen the request only waits. With none on screen the front of the queue is
// shown, which is an older request if some were left waiting when the box was hidden.
void MB::Show(MSGBOX_TYPE theType, std::string message, std::string buttonOKConfirm,
              std::string buttonCancel, std::string textInput, AnswerHandler doOnComplete) {
  IsActive = true;
  ListItems.push_back({theType, std::move(message), std::move(buttonOKConfirm),
                       std::move(buttonCancel), std::move(textInput), std::move(doOnComplete)});
  if (!CurrentItem) ProcessNextItem();
}

void MB::ButtonConfirm() {
  Answer(MSGBOX_RESULT::CONFIRM);
}

void MB::ButtonCancel() {
  Answer(MSGBOX_RESULT::CANCEL);
}

void MB::Answer(MSGBOX_RESULT result) {
  // A copy: the handler may hide the box or show the next one, which drops CurrentItem.
  AnswerHandler handler = CurrentItem ? CurrentItem->onComplete : nullptr;
  // The current item is still set while the handler runs, so a box it asks for is only queued,
  // unless the handler hid this one first.
  if (handler) handler(result);
  if (!CancelClose) ProcessNextItem();
  // Holds for one answer: a handler that wants to keep the box open again has to set it again.
  CancelClose = false;
}

// Going back picks the answer that commits to least: no for a question, later for a rating, and
// the one possible answer for an OK box. Boxes with a field ignore it here; ReadKeys cancels them.
void MB::ButtonBack() {
  if (!CurrentItem) return;
  switch (CurrentItem->msgBoxType) {
    case MSGBOX_TYPE::OK:
      ButtonConfirm();
      break;
    case MSGBOX_TYPE::YES_NO:
      ButtonCancel();
      break;
    case MSGBOX_TYPE::RATE:
      ButtonRateMaybe();
      break;
    case MSGBOX_TYPE::KEY:
    case MSGBOX_TYPE::TEXT:
      break;
  }
}

// Takes the box off the screen without calling its handler and leaves the waiting requests in the
// queue.
void MB::Hide() {
  CurrentItem.reset();
  TweenTextCursor.reset();
  TheTextField.hasFocus = false;
  engine::Node& panel = TransformPanelMessageBox();
  panel.SetActive(false);
  const engine::Vec3 hidden = ScreenPositions{}.POSITION_COMPLETELY_HIDDEN;
  // Only x and y move, because z holds the depth that BuildMessageBox gave the panel.
  panel.localPosition = {hidden.x, hidden.y, panel.localPosition.z};
  IsActive = false;
}

void MB::ProcessNextItem() {
  if (ListItems.empty()) {
    Hide();
    return;
  }
  // This destroys the previous item, so no reference into it may be used after this call.
  CurrentItem = std::make_unique<MessageBoxItem>(std::move(ListItems.front()));
  ListItems.pop_front();
  const MessageBoxItem& item = *CurrentItem;
  if (TextMessage) TextMessage->SetText(item.message);
  switch (item.msgBoxType) {
    case MSGBOX_TYPE::OK:
      if (TextButtonOk) TextButtonOk->SetText(item.buttonOkConfirm);
      ShowParts(true, true, false, false, false);
      break;
    case MSGBOX_TYPE::YES_NO:
      if (TextButtonConfirm) TextButtonConfirm->SetText(item.buttonOkConfirm);
      if (TextButtonCancel) TextButtonCancel->SetText(item.buttonCancel);
      ShowParts(true, false, true, false, false);
      break;
    case MSGBOX_TYPE::RATE:
      // The rating box does not show the request's message: its text comes from the text table,
      // with each "#" turned into 25.
      if (TextRate) {
        const char* id = ShowRatingOption() == 2 ? "rate message v2" : "rate message";
        TextRate->SetText(ReplaceAll(Text(OwnerAppOf(*this), id), "#", "25"));
      }
      ShowParts(false, false, false, true, false);
      break;
    case MSGBOX_TYPE::KEY:
    case MSGBOX_TYPE::TEXT:
      if (TextButtonConfirm) TextButtonConfirm->SetText(item.buttonOkConfirm);
      if (TextButtonCancel) TextButtonCancel->SetText(item.buttonCancel);
      // The mode has to be set before the text, since it decides what SetText lets through: as a
      // code, "ab 1" becomes "AB1".
      if (item.msgBoxType == MSGBOX_TYPE::KEY) {
        TheTextField.SetCodeEntry();
      } else {
        TheTextField.SetNameEntry();
      }
      TheTextField.SetText(item.textInput);
      ShowParts(true, false, true, false, true);
      TheTextField.hasFocus = true;
      // The platform's keyboard may take the focus back while it opens; ask once more.
      Invoke(0.5, [this] {
        // Half a second later the box may be hidden already, and the focus that Hide dropped must
        // then stay dropped.
        if (CurrentItem) TheTextField.hasFocus = true;
      });
      // Setting the field's text does not touch the label, so the label and the cursor's place are
      // brought up to date here.
      RefreshTextField();
      StartCursorBlink();
      break;
  }
  if (TransformWindow) {
    const bool banner = hooks.isBannerAdShowing && hooks.isBannerAdShowing();
    TransformWindow->localPosition.y = banner ? WINDOW_Y_WITH_BANNER : 0;
  }
  PlayShowAnimation();
  engine::Node& panel = TransformPanelMessageBox();
  panel.localPosition = {0, 0, panel.localPosition.z};
  panel.SetActive(true);
  // Stamped for queued boxes too, so input that answered one box is not read again for the next in
  // the same frame.
  shownFrame_ = services().clock.FrameCount();
  focusIndex_ = 0;
}

// Sets every part on each call, so nothing stays visible from the box before. The three rating
// buttons hang under the rating group and follow it.
void MB::ShowParts(bool message, bool ok, bool confirmCancel, bool rate, bool field) {
  if (TextMessage) TextMessage->node().SetActive(message);
  SetActive(GoButtonOk, ok);
  SetActive(GoButtonConfirm, confirmCancel);
  SetActive(GoButtonCancel, confirmCancel);
  SetActive(GoRateGroup, rate);
  SetActive(GoTextField, field);
}

void MB::StartCursorBlink() {
  TweenTextCursor.reset();
  if (!TextCursor) return;
  // The callback plays the same sequence again, which keeps the cursor blinking until the sequence
  // is dropped. One round is two waits of 0.5 and two colour changes of 0.01, about 1.02 in all.
  TweenTextCursor = std::make_unique<TweenSequence>(&TextCursor->node(), [this] {
    if (TweenTextCursor) TweenTextCursor->Play();
  });
  TweenTextCursor->Add(0.01f, engine::TweenConfig::ColorTo(COLOR_CURSOR).Delay(0.5f));
  TweenTextCursor->Add(0.01f, engine::TweenConfig::ColorTo(Globals::COLOR_INVISIBLE).Delay(0.5f));
  TweenTextCursor->Play();
}

void MB::PlayShowAnimation() {
  engine::TweenManager& tweens = *services().tweens;
  if (SpriteBlackBackground) {
    engine::Node& back = SpriteBlackBackground->node();
    // Sized to the screen at every show: the screen may have changed since the last box.
    if (App* app = OwnerAppOf(*this)) {
      const engine::Vec2 screen = app->interfaceCamera().ViewSize();
      // The margin of 16 leaves 8 units over on each side: a view of 1000 by 600 gets a backdrop
      // and a touch area of 1016 by 616.
      const engine::Vec2 size{screen.x + 16, screen.y + 16};
      SpriteBlackBackground->dimensions = size;
      if (auto* touch = back.GetComponent<engine::BoxCollider>()) touch->size = size;
    }
    // A fade left from the previous box would work against the new one on the same node, so it is
    // stopped before the colour is reset.
    tweens.StopAll(&back);
    back.color = {0, 0, 0, 0};
    back.SetActive(true);
    tweens.Start(&back, SHOW_TIME,
                 engine::TweenConfig::ColorTo({0, 0, 0, 0.5f}, engine::Ease::QuadOut));
  }
  if (TransformWindow) {
    tweens.StopAll(TransformWindow);
    // Depth keeps its scale so the window's parts stay in draw order while it grows.
    TransformWindow->localScale = {0, 0, 1};
    tweens.Start(TransformWindow, SHOW_TIME,
                 engine::TweenConfig::ScaleTo({1, 1, 1}, engine::Ease::SineOut));
  }
}

void MB::Update(float /*dt*/) {
  // Asked again before each reader, because they use the current item unchecked. If Return answers
  // the last box, the item is null afterwards; if it brings up the next one, the frame number
  // matches and the rest of this frame's input is left alone.
  auto listening = [this] { return CurrentItem && services().clock.FrameCount() != shownFrame_; };
  if (!listening()) return;
  ReadKeys();
  if (!listening()) return;
  ReadTyping();
  if (!listening()) return;
  ReadTaps();
}

void MB::ReadKeys() {
  const engine::Input& in = *services().input;
  const MSGBOX_TYPE type = CurrentItem->msgBoxType;
  const bool typing = type == MSGBOX_TYPE::KEY || type == MSGBOX_TYPE::TEXT;
  const std::vector<engine::Node*> buttons = FocusButtons();
  if (!buttons.empty()) {
    for (const engine::KeyEvent& k : in.KeysPressed()) {
      using K = engine::Key;
      const bool forward =
          (k.key == K::Tab && !k.mods.shift) || k.key == K::Right || k.key == K::Down;
      const bool backward = (k.key == K::Tab && k.mods.shift) || k.key == K::Left || k.key == K::Up;
      if (forward) focusIndex_ = (focusIndex_ + 1) % buttons.size();
      // The size is added before 1 is taken off, as the index is unsigned. With two buttons, going
      // back from 0 gives (0 + 2 - 1) % 2 = 1.
      if (backward) focusIndex_ = (focusIndex_ + buttons.size() - 1) % buttons.size();
    }
  }
  // Space is left out while a field is open, because there it is a character to type.
  const bool enter = in.KeyReleased(engine::Key::Return) ||
                     in.KeyReleased(engine::Key::KeypadEnter) ||
                     (!typing && in.KeyReleased(engine::Key::Space));
  const bool escape = in.KeyReleased(engine::Key::Back);
  if (enter) {
    // The focused button; the first one (OK, yes) unless the keys moved the focus.
    if (engine::Node* focused = FocusedButton()) {
      PressButton(focused);
    } else if (type != MSGBOX_TYPE::RATE) {
      ButtonConfirm();
    }
    // The press may have changed the box, so the type read above no longer holds.
    return;
  }
  switch (type) {
    case MSGBOX_TYPE::OK:
      if (escape) ButtonConfirm();
      break;
    case MSGBOX_TYPE::KEY:
    case MSGBOX_TYPE::TEXT:
      // ButtonBack does nothing for these two types, so the key cancels them here.
      if (escape) ButtonCancel();
      break;
    case MSGBOX_TYPE::YES_NO:
      // Escape comes as the back key (no).
    case MSGBOX_TYPE::RATE:
      break;
  }
}

std::vector<engine::Node*> MB::FocusButtons() const {
  std::vector<engine::Node*> buttons;
  if (!CurrentItem) return buttons;
  // The order of this list is the focus order, with the confirming button ahead of cancel. Buttons
  // under a hidden group drop out, so a yes/no box yields confirm and cancel.
  for (engine::Node* b :
       {GoButtonOk, GoButtonConfirm, GoButtonCancel, GoRateYes, GoRateNo, GoRateMaybe}) {
    if (b && b->ActiveInHierarchy()) buttons.push_back(b);
  }
  return buttons;
}

engine::Node* MB::FocusedButton() const {
  const std::vector<engine::Node*> buttons = FocusButtons();
  // The remainder keeps the index in range if fewer buttons are visible than when it was last
  // moved.
  return buttons.empty() ? nullptr : buttons[focusIndex_ % buttons.size()];
}

void MB::PressButton(const engine::Node* button) {
  if (button == GoButtonOk || button == GoButtonConfirm) {
    ButtonConfirm();
  } else if (button == GoButtonCancel) {
    ButtonCancel();
  } else if (button == GoRateYes) {
    ButtonRateYes();
  } else if (button == GoRateNo) {
    ButtonRateNo();
  } else if (button == GoRateMaybe) {
    ButtonRateMaybe();
  }
}

void MB::ReadTyping() {
  const MSGBOX_TYPE type = CurrentItem->msgBoxType;
  if (type != MSGBOX_TYPE::KEY && type != MSGBOX_TYPE::TEXT) return;
  const engine::Input& in = *services().input;
  const std::string before = TheTextField.text;
  // Typed text goes in before Backspace acts, so when both come in one frame Backspace removes the
  // last character just typed.
  TheTextField.Type(in.Text());
  if (in.KeyPressed(engine::Key::Backspace)) TheTextField.EraseLast();
  // Characters that the mode refuses or that exceed the cap leave the text as it was, and the
  // label needs no new text.
  if (TheTextField.text != before) RefreshTextField();
}

void MB::ReadTaps() {
  engine::Input& in = *services().input;
  App* app = OwnerAppOf(*this);
  // The box is modal: a press while it listens is its own; a release acts only for a press
  // the box saw, never for one that went down on the screen under it before it showed.
  if (in.PointerPressed()) in.TakePress(this);
  if (!app || !in.PointerReleased() || !in.PressTakenBy(this)) return;
  const engine::Vec3 world = app->interfaceCamera().ScreenToWorld(in.PointerPosition());
  const std::pair<engine::Node*, void (MB::*)()> buttons[] = {
      {GoButtonOk, &MB::ButtonConfirm},    {GoButtonConfirm, &MB::ButtonConfirm},
      {GoButtonCancel, &MB::ButtonCancel}, {GoRateYes, &MB::ButtonRateYes},
      {GoRateNo, &MB::ButtonRateNo},       {GoRateMaybe, &MB::ButtonRateMaybe},
  };
  for (const engine::Hit& hit : scene().HitTest(world.xy(), engine::kLayerInterface)) {
    // Buttons are checked before the subtree test below, because they lie in the box's subtree
    // themselves and would otherwise end the search unpressed.
    for (const auto& [button, press] : buttons) {
      if (button && hit.node == button && button->ActiveInHierarchy()) {
        (this->*press)();
        // Stops here because the press may have changed or hidden the box that these hits were
        // meant for.
        return;
      }
    }
    // The box is modal: a tap on its window or backdrop goes no further.
    if (InSubtree(hit.node, node())) return;
  }
}

void MB::RefreshTextField() {
  if (!TextInput) return;
  TextInput->SetText(TheTextField.DisplayText());
  if (TextCursor) {
    const engine::Vec3 at = TextInput->node().localPosition;
    // The cursor stands 2 units behind the measured text: with the label at x -200 and a text 60
    // wide it goes to -138.
    TextCursor->node().localPosition.x = at.x + TextInput->Measure().x + 2;
  }
}

void MB::SaveRating() {
  Globals& g = Globals::Get();
  if (g.options) g.options->RateAskCount = 0;
  if (g.saveManager) g.saveManager->Save(true, true);
}

// The rating buttons do not go through Answer, so the request's handler is not called and
// CancelClose is not looked at.
void MB::ButtonRateMaybe() {
  SaveRating();
  ProcessNextItem();
}

void MB::ButtonRateNo() {
  // Set before SaveRating, so the change is in place when the save runs.
  if (auto& options = Globals::Get().options) options->RateShow = false;
  SaveRating();
  ProcessNextItem();
}

void MB::ButtonRateYes() {
  if (auto& options = Globals::Get().options) {
    options->RateShow = false;
    options->DidRate = true;
  }
  if (hooks.forceBoardGroupSetup) hooks.forceBoardGroupSetup();
  SaveRating();
  engine::Services& s = services();
  // Flushed before the address is opened, since that can send the app to the background.
  if (s.store) s.store->Flush();
  const std::string url = hooks.rateReviewUrl ? hooks.rateReviewUrl() : std::string();
  if (!url.empty() && s.device) s.device->OpenURL(url);
  // The waiting boxes stay queued: the next Show that finds no box on screen brings them back.
  Hide();
  // The thanks go through Show, so boxes still waiting in the queue come up before them.
  Invoke(1.0, [this] { ThanksForRating(); });
}

void MB::ThanksForRating() {
  // Without these thanks no Show follows from here, and waiting boxes stay queued until another
  // request comes.
  if (ShowRatingOption() != 1) return;
  const auto numbers =
      hooks.rateBoardNumbers ? hooks.rateBoardNumbers() : std::pair<int32_t, int32_t>{-1, -1};
  const std::string range = fmt::format("{0}-{1}", numbers.first, numbers.second);
  App* app = OwnerAppOf(*this);
  Show(MSGBOX_TYPE::OK, ReplaceAll(Text(app, "rate successfull"), "#", range), Text(app, "ok"), "",
       "", nullptr);
}

}  // namespace game
