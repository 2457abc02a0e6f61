// The accounts panel: its screens, built in code into the screen card, and the buttons that
// start the client's requests.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "game/accounts/QuorvinAccountsBehavior.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/TweenSequence.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/TextManager.h"
#include "game/ui/ProgressButton.h"
#include "game/ui/TextFieldBehaviour.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

using engine::Node;
using engine::Vec2;
using engine::Vec3;

// Buttons name their commands as this class name, a dot and a method name. TextButton and
// RegisterCommands build on the same constant, so a method string that differs between the two
// leaves a button without its command.
constexpr const char* kClass = "QuorvinAccountsBehavior";
constexpr Vec2 kFieldSize{440, 56};
constexpr Vec2 kButtonSize{440, 56};
// Two of these side by side fill one wide button: centred at -114 and 114, they span -220 to -8
// and 8 to 220, which is the 440 of kButtonSize with a gap of 16.
constexpr Vec2 kSmallButtonSize{212, 56};
// Both overlay colours share the same red, green and blue, so the fades change opacity alone and
// the tint stays steady on the way in and out.
constexpr engine::Color kWaitingShown{36 / 255.0f, 36 / 255.0f, 36 / 255.0f, 220 / 255.0f};
constexpr engine::Color kWaitingHidden{36 / 255.0f, 36 / 255.0f, 36 / 255.0f, 0};
// How far from the centre the notice strip rests and leaves. The strip is 440 wide, so at 750 its
// near edge is still 530 from the middle.
constexpr float kNoticeOut = 750;
constexpr float kStripHeight = 56;
constexpr float kPadding = 16;
// Button labels start at this size and step down to the label size where a language needs it.
constexpr float kButtonType = ui::kTypeLabel + 2;
// Fully opaque, because DialogBacking has to hide the screen beneath it; an alpha below 1 would
// let that screen show through.
constexpr engine::Color kDialogFace{0.11f, 0.11f, 0.12f, 1};
constexpr engine::Color kCursor{1, 1, 0, 1};

// Looks the text up at the moment of the call, so a message built with it follows the language in
// use then.
std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

// Puts `with` in place of each '#' of a translated template. The search resumes behind the
// inserted text, so a '#' inside `with` is left alone and cannot make the loop endless: "Is #
// right?" with "a#b" is replaced at 3, the next search starts at 6, and the result is "Is a#b
// right?".
std::string ReplaceHash(std::string text, const std::string& with) {
  for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + with.size())) {
    text.replace(at, 1, with);
  }
  return text;
}

// Drops ASCII white space anywhere in the text, not just at its ends: "ab cd " becomes "abcd".
// Comparing with fixed characters needs no locale and passes the bytes of multi-byte characters
// through unchanged.
std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') out += c;
  }
  return out;
}

ui::LabelStyle BodyStyle(float maxWidth) {
  ui::LabelStyle s;
  s.size = ui::kTypeBody;
  s.maxWidth = maxWidth;
  return s;
}

// A button whose label shows the text of `textId`, on the accent art for the main action of a
// screen. The label is kept in `labels` with the room the button gives it, for the fitting.
ButtonBehaviour* TextButton(Node* parent, const char* name, Vec3 at, const char* method,
                            const std::string& textId, Vec2 size, bool accent,
                            std::vector<std::pair<engine::TextLabel*, float>>& labels) {
  ui::ButtonStyle style;
  style.size = size;
  style.backing = accent ? "button-accent" : "button";
  ButtonBehaviour* b = ui::MakeButton(parent, name, at, std::string(kClass) + "." + method, style);
  if (!accent) {
    // Tints the plain art with the shared button face; the accent art keeps its own colour.
    if (Node* back = b->node().Find("Backing")) back->color = ui::kButtonFace;
  }
  ui::LabelStyle ls;
  ls.size = kButtonType;
  // The recorded room leaves the padding free on both sides: 440 - 32 = 408 for a wide button, 212
  // - 32 = 180 for a small one. A label that is not entered here is not resized by
  // FitButtonLabels.
  labels.emplace_back(ui::MakeLabel(&b->node(), "Label", {0, 0, -0.1f}, textId, ls, Text(textId)),
                      size.x - 2 * kPadding);
  return b;
}

// An opaque backing that covers a dialog inside the panel and keeps taps from what lies under
// it: the screen under the dialog must not show through.
void DialogBacking(Node* dialog, Vec2 size, float centreY) {
  // Smaller z lies nearer the viewer, so the shadow at 0.6 falls behind the backing at 0.5. It is
  // 40 larger each way and so shows as a rim of 20 on every side.
  Node* shadow = ui::MakeNode(dialog, "Shadow", {0, centreY, 0.6f});
  ui::AddSliced(shadow, "panel-shadow", {size.x + 40, size.y + 40});
  Node* back = ui::MakeNode(dialog, "Backing", {0, centreY, 0.5f});
  ui::AddSliced(back, "white", size);
  back->color = kDialogFace;
  // The collider has the size of the visible backing, so what it holds back matches what it hides.
  // Under a dialog at z -3 it sits at -2.5, in front of the screen's fields, whose texts are at
  // -1.
  back->AddComponent<engine::BoxCollider>()->size = size;
}

// A text field under `parent`: a backing of `size` that runs `focusCommand` when tapped, with
// a left-aligned label, placeholder and cursor.
TextFieldBehaviour* MakeTextField(Node* parent, std::string name, engine::Vec3 position,
                                  engine::Vec2 size, TextFieldBehaviour::Mode mode,
                                  const std::string& placeholderId,
                                  const std::string& focusCommand) {
  // The field is an ordinary button with a TextFieldBehaviour added to its node: a tap goes
  // through the button's command, which ends in Focus.
  ui::ButtonStyle style;
  style.size = size;
  style.backing = "button";
  ButtonBehaviour* button = ui::MakeButton(parent, std::move(name), position, focusCommand, style);
  Node& n = button->node();
  if (engine::Node* backing = n.Find("Backing")) backing->color = ui::kButtonFace;
  auto* f = n.AddComponent<TextFieldBehaviour>();
  ui::LabelStyle ls;
  ls.size = ui::kTypeBody;
  ls.anchor = engine::TextLabel::Anchor::MiddleLeft;
  ls.alignment = engine::TextLabel::Alignment::Left;
  // Left edge plus padding: for a field 440 wide the texts start at x -204. Text, placeholder and
  // cursor share this start.
  const engine::Vec3 left{-size.x / 2 + kPadding, 0, -1};
  // One style object serves all three labels and is changed between them, so the order counts: the
  // typed text is made before the colour is set to the secondary one for the placeholder and then
  // to the cursor's.
  f->label = ui::MakeLabel(&n, "Text", left, "", ls);
  ls.color = ui::kTextSecondary;
  f->placeholder = ui::MakeLabel(&n, "Placeholder", left, placeholderId, ls, Text(placeholderId));
  ls.color = kCursor;
  f->cursor = ui::MakeLabel(&n, "Cursor", left, "", ls, "|");
  // The cursor starts hidden, since a new field has no focus.
  f->cursor->node().SetActive(false);
  // Set last, when the label, placeholder and cursor that the field works with are in place.
  f->SetMode(mode);
  return f;
}

}  // namespace

// Binds the command strings of the buttons to this object's methods. Most names equal the
// method's; "ShowPanel" is the exception and leads to Open.
void QuorvinAccountsBehavior::RegisterCommands() {
  ButtonCommands& c = app().commands();
  auto add = [&](const char* method, void (QuorvinAccountsBehavior::*f)()) {
    // The inner lambda copies the member pointer `f`, because it outlives the call of `add` whose
    // parameter that is.
    c.Register(this, kClass, method, [this, f] { (this->*f)(); });
  };
  add("ShowPanel", &QuorvinAccountsBehavior::Open);
  add("ButtonRegister", &QuorvinAccountsBehavior::ButtonRegister);
  add("ButtonAlreadyHaveAccount", &QuorvinAccountsBehavior::ButtonAlreadyHaveAccount);
  add("ShowLogin", &QuorvinAccountsBehavior::ShowLogin);
  add("ButtonSubmitLogin", &QuorvinAccountsBehavior::ButtonSubmitLogin);
  add("ButtonRetrievePwd", &QuorvinAccountsBehavior::ButtonRetrievePwd);
  add("ButtonSubmitRetrievePwd", &QuorvinAccountsBehavior::ButtonSubmitRetrievePwd);
  add("ButtonCancelResendPwd", &QuorvinAccountsBehavior::ButtonCancelResendPwd);
  add("ButtonRefresh", &QuorvinAccountsBehavior::ButtonRefresh);
  add("ButtonForceSave", &QuorvinAccountsBehavior::ButtonForceSave);
  add("ButtonDeleteAccount", &QuorvinAccountsBehavior::ButtonDeleteAccount);
  add("ButtonDeleteAccount_Delete", &QuorvinAccountsBehavior::ButtonDeleteAccount_Delete);
  add("ButtonDeleteAccount_Remove", &QuorvinAccountsBehavior::ButtonDeleteAccount_Remove);
  add("ButtonDeleteAccount_Cancel", &QuorvinAccountsBehavior::ButtonDeleteAccount_Cancel);
  add("ButtonHelp", &QuorvinAccountsBehavior::ButtonHelp);
  for (const char* name :
       {"inputRegisterEmail", "inputLoginEmail", "inputLoginPassword", "inputRetrievePwdEmail"}) {
    const std::string field = name;
    // The field is looked up by name at the tap, not here, so the commands may be registered
    // before BuildPanel has created the fields. The name is captured as a string of its own for
    // the same later use.
    c.Register(this, kClass, "Focus_" + field, [this, field] { Focus(Field(field)); });
  }
}

// Creates every node once, all screens and dialogs together; showing a screen later just switches
// nodes on and off. The closing CloseAll and LayoutPanel calls use the nodes without checking each
// one, so they must stay behind the last creation.
void QuorvinAccountsBehavior::BuildPanel() {
  contentMainWindow = ui::MakeNode(content, "contentMainWindow");
  // Texts may run wider than the fields: 440 + 80 = 520, which still fits inside the 560 of the
  // dialog backings.
  const float wrap = kFieldSize.x + 80;

  // Registration.
  contentRegister = ui::MakeNode(contentMainWindow, "contentRegister");
  ui::MakeLabel(contentRegister, "Intro", {0, 130, 0}, "ACC INTRO REGISTER", BodyStyle(wrap),
                Text("ACC INTRO REGISTER"));
  inputRegisterEmail = MakeTextField(contentRegister, "inputRegisterEmail", {0, 40, 0}, kFieldSize,
                                     TextFieldBehaviour::Mode::Email, "ACC FIELD EMAIL",
                                     std::string(kClass) + ".Focus_inputRegisterEmail");
  // Submitting from the keyboard takes the same path as the button, so the same checks and the
  // same question apply.
  inputRegisterEmail->onSubmit = [this] { ButtonRegister(); };
  TextButton(contentRegister, "ButtonRegister", {0, -36, 0}, "ButtonRegister", "ACC BTN REGISTER",
             kButtonSize, true, buttonLabels_);
  goTextAlreadyHaveAccount = &TextButton(contentRegister, "goTextAlreadyHaveAccount", {0, -112, 0},
                                         "ButtonAlreadyHaveAccount", "ACC BTN HAVE ACCOUNT",
                                         kButtonSize, false, buttonLabels_)
                                  ->node();

  // Login, with the retrieve dialog inside it.
  contentLogin = ui::MakeNode(contentMainWindow, "contentLogin");
  ui::MakeLabel(contentLogin, "Intro", {0, 150, 0}, "ACC INTRO LOGIN", BodyStyle(wrap),
                Text("ACC INTRO LOGIN"));
  inputLoginEmail = MakeTextField(contentLogin, "inputLoginEmail", {0, 80, 0}, kFieldSize,
                                  TextFieldBehaviour::Mode::Email, "ACC FIELD EMAIL",
                                  std::string(kClass) + ".Focus_inputLoginEmail");
  inputLoginPassword = MakeTextField(contentLogin, "inputLoginPassword", {0, 12, 0}, kFieldSize,
                                     TextFieldBehaviour::Mode::Password, "ACC FIELD PASSWORD",
                                     std::string(kClass) + ".Focus_inputLoginPassword");
  // Submitting the address moves on to the password; submitting the password sends the login.
  inputLoginEmail->onSubmit = [this] { Focus(inputLoginPassword); };
  inputLoginPassword->onSubmit = [this] { ButtonSubmitLogin(); };
  TextButton(contentLogin, "ButtonSubmitLogin", {0, -64, 0}, "ButtonSubmitLogin", "ACC BTN LOGIN",
             kButtonSize, true, buttonLabels_);
  TextButton(contentLogin, "ButtonRetrievePwd", {0, -136, 0}, "ButtonRetrievePwd",
             "ACC BTN MAIL PWD", kButtonSize, false, buttonLabels_);

  // A child of the login screen, so hiding that screen hides the dialog too, though the dialog's
  // own active flag stays as it was. SetScreen clears that flag separately.
  subcontentRetrievePwd = ui::MakeNode(contentLogin, "subcontentRetrievePwd", {0, 0, -3});
  // With height 420 around y -6 the backing reaches from -216 to 204, which covers the login
  // controls from the intro at 150 down to the lower edge of the last button at -164.
  DialogBacking(subcontentRetrievePwd, {560, 420}, -6);
  ui::MakeLabel(subcontentRetrievePwd, "Text", {0, 110, -1}, "ACC INTRO RETRIEVE", BodyStyle(wrap),
                Text("ACC INTRO RETRIEVE"));
  inputRetrievePwdEmail =
      MakeTextField(subcontentRetrievePwd, "inputRetrievePwdEmail", {0, 30, -1}, kFieldSize,
                    TextFieldBehaviour::Mode::Email, "ACC FIELD EMAIL",
                    std::string(kClass) + ".Focus_inputRetrievePwdEmail");
  inputRetrievePwdEmail->onSubmit = [this] { ButtonSubmitRetrievePwd(); };
  TextButton(subcontentRetrievePwd, "ButtonSubmitRetrievePwd", {114, -60, -1},
             "ButtonSubmitRetrievePwd", "ACC BTN SEND", kSmallButtonSize, true, buttonLabels_);
  TextButton(subcontentRetrievePwd, "ButtonCancelResendPwd", {-114, -60, -1},
             "ButtonCancelResendPwd", "ACC BTN CANCEL", kSmallButtonSize, false, buttonLabels_);

  // The account screen, with the delete dialog.
  contentManage = ui::MakeNode(contentMainWindow, "contentManage");
  textAccountEmail =
      ui::MakeLabel(contentManage, "textAccountEmail", {0, 150, 0}, "", BodyStyle(wrap));
  goRefreshButton = &TextButton(contentManage, "goRefreshButton", {-114, 70, 0}, "ButtonRefresh",
                                "ACC BTN REFRESH", kSmallButtonSize, true, buttonLabels_)
                         ->node();
  goForceSaveButton =
      &TextButton(contentManage, "goForceSaveButton", {114, 70, 0}, "ButtonForceSave",
                  "ACC BTN SAVE NOW", kSmallButtonSize, true, buttonLabels_)
           ->node();
  TextButton(contentManage, "ButtonDeleteAccount", {0, -6, 0}, "ButtonDeleteAccount",
             "ACC BTN DELETE OR REMOVE", kButtonSize, false, buttonLabels_);
  TextButton(contentManage, "ButtonHelp", {0, -82, 0}, "ButtonHelp", "ACC BTN HELP", kButtonSize,
             false, buttonLabels_);

  subcontentDeleteAccount = ui::MakeNode(contentManage, "subcontentDeleteAccount", {0, 0, -3});
  // Height 336 around y 12 spans -156 to 180. That covers the account screen down to the help
  // button's lower edge at -110 and leaves room for this dialog's own cancel button, which ends at
  // -122.
  DialogBacking(subcontentDeleteAccount, {560, 336}, 12);
  ui::MakeLabel(subcontentDeleteAccount, "Text", {0, 130, -1}, "ACC ASK DELETE OR REMOVE",
                BodyStyle(wrap), Text("ACC ASK DELETE OR REMOVE"));
  TextButton(subcontentDeleteAccount, "ButtonDeleteAccount_Delete", {0, 50, -1},
             "ButtonDeleteAccount_Delete", "ACC BTN DELETE", kButtonSize, true, buttonLabels_);
  TextButton(subcontentDeleteAccount, "ButtonDeleteAccount_Remove", {0, -22, -1},
             "ButtonDeleteAccount_Remove", "ACC BTN REMOVE", kButtonSize, false, buttonLabels_);
  TextButton(subcontentDeleteAccount, "ButtonDeleteAccount_Cancel", {0, -94, -1},
             "ButtonDeleteAccount_Cancel", "ACC BTN CANCEL", kButtonSize, false, buttonLabels_);

  // The notice strip, waiting outside the card on the right.
  transUpdatePopup = ui::MakeNode(content, "transUpdatePopup", {kNoticeOut, 0, -4});
  Node* strip = ui::MakeNode(transUpdatePopup, "Strip", {0, 0, 0.2f});
  ui::AddSliced(strip, "button-accent", {kButtonSize.x, kStripHeight});
  ui::LabelStyle ns;
  ns.size = ui::kTypeBody;
  textUpdatePopup = ui::MakeLabel(transUpdatePopup, "textUpdatePopup", {0, 0, -0.1f}, "", ns);
  transUpdatePopup->SetActive(false);

  // The waiting overlay over the whole card, with its turning indicator.
  spriteBackgroundWaiting = ui::MakeNode(content, "spriteBackgroundWaiting", {0, 0, -6});
  ui::AddSliced(spriteBackgroundWaiting, "button", {100, 100});  // white, with round corners
  // The collider keeps taps from the buttons beneath while a request is under way. The size here
  // and that of the sprite are placeholders until LayoutPanel sets both to the card.
  spriteBackgroundWaiting->AddComponent<engine::BoxCollider>()->size = {100, 100};
  spriteBackgroundWaiting->color = kWaitingHidden;
  Node* indicator = ui::MakeNode(spriteBackgroundWaiting, "Indicator", {0, 0, -0.5f});
  ui::AddSprite(indicator, "progress", 64);
  indicator->SetActive(false);
  progress = spriteBackgroundWaiting->AddComponent<ProgressButton>();
  // FadeInWaiting and FadeOutWaiting drive the indicator through this component, so it needs the
  // reference before the first request.
  progress->transProgressSprite = indicator->ref();
  spriteBackgroundWaiting->SetActive(false);

  CloseAll();
  LayoutPanel();
}

// Fits the overlay and the notice strip to the current content area. It returns early while
// BuildPanel has not made the nodes, so a layout pass before that is harmless.
void QuorvinAccountsBehavior::LayoutPanel() {
  if (!spriteBackgroundWaiting) return;
  const Vec2 area = ContentArea();
  // The card is the content area with its margins and the title row.
  const Vec2 card{area.x + ui::kGrid * 4, area.y + 72 + ui::kGrid * 2};
  // The card reaches 72 further up than the content for the title row, so its centre lies half of
  // that, 36, above the content's centre.
  spriteBackgroundWaiting->localPosition = {0, 36, -6};
  if (auto* s = spriteBackgroundWaiting->GetComponent<engine::SlicedSprite>()) s->dimensions = card;
  if (auto* box = spriteBackgroundWaiting->GetComponent<engine::BoxCollider>()) box->size = card;
  // Puts the strip's lower edge one grid step above the bottom of the content. Only y is written,
  // because x belongs to the notice's movement.
  transUpdatePopup->localPosition.y = -area.y / 2 + kStripHeight / 2 + ui::kGrid;
}

void QuorvinAccountsBehavior::FitButtonLabels() {
  for (const auto& [label, room] : buttonLabels_) {
    // Starts again from the full size on each call. Otherwise a label that was shrunk for a long
    // text would stay small after a change to a language with a shorter one. From here the loop
    // takes at most two steps down to the label size.
    label->size = kButtonType;
    label->maxWidth = room;
    while (label->size > ui::kTypeLabel && label->LineCount() > 1) label->size -= 1;
  }
}

// Screens ------------------------------------------------------------------------------------

bool QuorvinAccountsBehavior::IsPanelShowing() const {
  return IsActive && IsShowing();
}

// Reports None while the panel itself is hidden, whatever the active flags of the screens say. At
// most one screen is active after SetScreen, so the order of the checks does not decide between
// them.
QuorvinAccountsBehavior::Screen QuorvinAccountsBehavior::ScreenShown() const {
  if (!contentMainWindow || !IsPanelShowing()) return Screen::None;
  if (contentManage && contentManage->active()) return Screen::Manage;
  if (contentLogin && contentLogin->active()) return Screen::Login;
  if (contentRegister && contentRegister->active()) return Screen::Register;
  return Screen::None;
}

bool QuorvinAccountsBehavior::IsWaitingShown() const {
  return spriteBackgroundWaiting && spriteBackgroundWaiting->active();
}
bool QuorvinAccountsBehavior::IsRetrieveShown() const {
  // Asks the whole hierarchy, because the dialog's own flag says nothing about whether the screen
  // around it is shown.
  return subcontentRetrievePwd && subcontentRetrievePwd->ActiveInHierarchy();
}
bool QuorvinAccountsBehavior::IsDeleteShown() const {
  return subcontentDeleteAccount && subcontentDeleteAccount->ActiveInHierarchy();
}
bool QuorvinAccountsBehavior::IsNoticeShown() const {
  return transUpdatePopup && transUpdatePopup->active();
}

TextFieldBehaviour* QuorvinAccountsBehavior::Field(std::string_view name) const {
  if (name == "inputRegisterEmail") return inputRegisterEmail;
  if (name == "inputLoginEmail") return inputLoginEmail;
  if (name == "inputLoginPassword") return inputLoginPassword;
  if (name == "inputRetrievePwdEmail") return inputRetrievePwdEmail;
  return nullptr;
}

// Keeps at most one field focused: the others lose focus before the new one gains it. Null clears
// the focus of all four fields.
void QuorvinAccountsBehavior::Focus(TextFieldBehaviour* field) {
  for (TextFieldBehaviour* f :
       {inputRegisterEmail, inputLoginEmail, inputLoginPassword, inputRetrievePwdEmail}) {
    if (f && f != field) f->SetFocus(false);
  }
  focused_ = field;
  if (field) field->SetFocus(true);
}

// The one place that switches between screens. Dialogs of the other screens are closed as well, so
// coming back to a screen does not bring up a dialog left open earlier.
void QuorvinAccountsBehavior::SetScreen(Screen screen) {
  if (!contentMainWindow) return;
  contentMainWindow->SetActive(true);
  contentRegister->SetActive(screen == Screen::Register);
  contentLogin->SetActive(screen == Screen::Login);
  contentManage->SetActive(screen == Screen::Manage);
  if (screen != Screen::Login) subcontentRetrievePwd->SetActive(false);
  if (screen != Screen::Manage) subcontentDeleteAccount->SetActive(false);
  // CloseAll switches these two off on their own, apart from their parent, so showing the account
  // screen has to switch them on again.
  goRefreshButton->SetActive(screen == Screen::Manage);
  goForceSaveButton->SetActive(screen == Screen::Manage);
  // Checked after all the switching, when the hierarchy is final: a field that has just been
  // hidden must not go on receiving typed text.
  if (focused_ && !focused_->node().ActiveInHierarchy()) Focus(nullptr);
}

void QuorvinAccountsBehavior::ShowRegisterScreen() {
  SetScreen(Screen::Register);
  // ShowLogin hides this button, so it has to come back on the way from login to registration.
  if (goTextAlreadyHaveAccount) goTextAlreadyHaveAccount->SetActive(true);
}

void QuorvinAccountsBehavior::ShowLoginScreen() {
  SetScreen(Screen::Login);
}

void QuorvinAccountsBehavior::ShowManageScreen() {
  // Written on each show, since `email` can change between shows through a login or a
  // registration.
  if (textAccountEmail) textAccountEmail->SetText(ReplaceHash(Text("ACC YOUR EMAIL"), email));
  SetScreen(Screen::Manage);
}

// Brings the panel back to no screen, no dialog and no focus. It does not cancel a request or
// touch the waiting overlay.
void QuorvinAccountsBehavior::CloseAll() {
  if (!contentMainWindow) return;
  contentLogin->SetActive(false);
  contentManage->SetActive(false);
  contentRegister->SetActive(false);
  subcontentRetrievePwd->SetActive(false);
  subcontentDeleteAccount->SetActive(false);
  goRefreshButton->SetActive(false);
  goForceSaveButton->SetActive(false);
  Focus(nullptr);
  // The callback belongs to the visit that set it. Dropped here, it cannot play the refresh notice
  // for an answer that comes after the panel has closed.
  CallbackBeforeGameplayHasBeenFetched = nullptr;
}

void QuorvinAccountsBehavior::Open() {
  if (!IsActive || !IsShowing()) Activate();
}

void QuorvinAccountsBehavior::OnShow() {
  // The language may have changed since the last show.
  FitButtonLabels();
  // Set before Init, which may start a request at once, so the callback is in place for that
  // request's error.
  CallbackOnServerError = [this] {
    if (hooks.openOptions) hooks.openOptions();
  };
  Init();
}

void QuorvinAccountsBehavior::OnHide() {
  CloseAll();
}

// Chooses the first screen from the stored state: offline gives a message, a stored account the
// account screen, an unknown device a question to the server, and the rest the registration.
void QuorvinAccountsBehavior::Init() {
  if (!Enabled()) return;
  if (!Globals::IsInternetAvailable()) {
    ShowOk("ACC NO INTERNET");
    // No request starts on this path, so no answer would come to take the overlay away.
    FadeOutWaiting();
    return;
  }
  if (Store().GetBool(KEY_HAS_ACCOUNT, false)) {
    ShowManageScreen();
    // The callback has to be in place before ServerGetSave starts the fetch it belongs to.
    CallbackBeforeGameplayHasBeenFetched = [this] { PopupRefreshedAfterButtonPress(); };
    ServerGetSave();
    return;
  }
  // A device whose account was deleted or removed is not looked up again, and an identifier of
  // three characters or fewer is not worth asking about: "abc" goes straight to registration,
  // "abcd" is sent. No screen is chosen here; the overlay stands until the request is dealt with.
  if (!Store().GetBool(KEY_DELETED_THIS_DEVICE, false) && deviceID.size() > 3) {
    FadeInWaiting();
    ServerCheckDeviceIdForAccount(deviceID);
    return;
  }
  // Registration starts from a blank identity, so values of an earlier account do not linger in
  // the client state.
  id = -1;
  did2 = -1;
  email.clear();
  ShowRegisterScreen();
}

// Each press undoes one layer, and false means the press was used up. With the retrieve dialog
// open, the first press closes it, the second returns to registration, and the third gets true so
// the panel can close.
bool QuorvinAccountsBehavior::OnBackButtonPressed() {
  if (IsDeleteShown()) {
    ButtonDeleteAccount_Cancel();
    return false;
  }
  if (contentLogin && contentLogin->active()) {
    if (IsRetrieveShown()) {
      ButtonCancelResendPwd();
    } else {
      ShowRegisterScreen();
    }
    return false;
  }
  return true;
}

// The waiting overlay and the notice ----------------------------------------------------------

void QuorvinAccountsBehavior::FadeInWaiting() {
  if (!spriteBackgroundWaiting) return;
  engine::TweenManager& tweens = *services().tweens;
  // Stops a fade-out still in progress; two tweens on the same colour would work against each
  // other.
  if (waitingFade_) tweens.Stop(waitingFade_);
  spriteBackgroundWaiting->SetActive(true);
  // Started at once rather than after the fade: the rotation is also the sign by which a pending
  // fade-out sees that the overlay is wanted again.
  progress->StartProgress(true);
  waitingFade_ = tweens.Start(spriteBackgroundWaiting, 0.4f,
                              engine::TweenConfig::ColorTo(kWaitingShown, engine::Ease::SineOut));
}

void QuorvinAccountsBehavior::FadeOutWaiting() {
  if (!spriteBackgroundWaiting || !spriteBackgroundWaiting->active()) return;
  progress->StopProgress();
  progress->DisableIndicator();
  engine::TweenManager& tweens = *services().tweens;
  if (waitingFade_) tweens.Stop(waitingFade_);
  // The stopped fade's id is forgotten, so a FadeInWaiting before the deferred step does not try
  // to stop it again.
  waitingFade_ = {};
  // One frame later the colour fades out; then the overlay goes.
  Invoke(0, [this] {
    if (progress->IsRotating()) return;  // shown again meanwhile
    auto fade = engine::TweenConfig::ColorTo(kWaitingHidden, engine::Ease::SineOut);
    fade.OnComplete([this] {
      waitingFade_ = {};
      // Asked a second time, because a new wait may have begun during the 0.6 seconds of the fade;
      // hiding the overlay then would uncover the buttons during a request.
      if (!progress->IsRotating()) spriteBackgroundWaiting->SetActive(false);
    });
    waitingFade_ = services().tweens->Start(spriteBackgroundWaiting, 0.6f, std::move(fade));
  });
}

void QuorvinAccountsBehavior::PopupRefreshedAfterButtonPress() {
  FadeOutWaiting();
  PlayNotice(Text("ACC UPD REFRESHED"));
}

// Slides the strip in from the right within 1.3 seconds, holds it for 2, and moves it out to the
// left in 1.2, about 4.5 seconds in all.
void QuorvinAccountsBehavior::PlayNotice(const std::string& text) {
  if (!transUpdatePopup) return;
  textUpdatePopup->SetText(text);
  transUpdatePopup->SetActive(true);
  notice_ = std::make_unique<TweenSequence>(transUpdatePopup, [this] {
    // The strip leaves on the left, so it is put back on the right, ready for the next notice to
    // enter from there.
    transUpdatePopup->localPosition.x = kNoticeOut;
    transUpdatePopup->SetActive(false);
    // The end of the notice also ends the lock that ButtonRefresh sets, so a second refresh has to
    // wait until the strip has gone, not merely until the answer has come.
    isInRefreshCall = false;
  });
  // The current y and z are reused as targets, so the movement is purely sideways and keeps the
  // height that LayoutPanel chose.
  const float y = transUpdatePopup->localPosition.y;
  const float z = transUpdatePopup->localPosition.z;
  notice_->Add(1.3f, engine::TweenConfig::MoveLocalTo({0, y, z}, engine::Ease::BackOut));
  notice_->Add(
      1.2f,
      engine::TweenConfig::MoveLocalTo({-kNoticeOut, y, z}, engine::Ease::BackIn).Delay(2.0f));
  notice_->Play();
}

void QuorvinAccountsBehavior::ShakeField(TextFieldBehaviour* field) {
  if (!field) return;
  Node* n = &field->node();
  // A second press can come in the middle of a shake; starting from scale 1 keeps the enlargements
  // from building on each other. The callback sets it again at the end, whichever side of the
  // ping-pong the last loop stops on.
  n->localScale = {1, 1, 1};
  shake_ = std::make_unique<TweenSequence>(n, [n] { n->localScale = {1, 1, 1}; });
  shake_->Add(0.3f, engine::TweenConfig::ScaleTo({1.12f, 1.12f, 1}, engine::Ease::SineOut)
                        .Loop(7, engine::LoopType::PingPong));
  shake_->Play();
}

// Buttons ------------------------------------------------------------------------------------

void QuorvinAccountsBehavior::ButtonRegister() {
  const std::string typed = inputRegisterEmail ? inputRegisterEmail->Text() : std::string();
  if (typed.empty()) {
    ShakeField(inputRegisterEmail);
    return;
  }
  if (!IsValidEmailAddress(typed)) {
    ShowOk("ACC INVALID EMAIL");
    return;
  }
  if (!hooks.showYesNo) return;
  hooks.showYesNo(ReplaceHash(Text("ACC ASK CORRECT EMAIL"), typed), Text("YES"), Text("NO"),
                  [this, typed](bool yes) { AnsweredEmailQuestion(yes, typed); });
}

void QuorvinAccountsBehavior::AnsweredEmailQuestion(bool yes, const std::string& typed) {
  if (!yes) return;
  FadeInWaiting();
  // ServerRegisterNewUser takes no arguments, so the address and the new password have to be in
  // the client state before the call.
  email = protocol::NormaliseEmail(typed);
  userPwd = GeneratePwd();
  ServerRegisterNewUser();
}

void QuorvinAccountsBehavior::ButtonAlreadyHaveAccount() {
  const std::string typed = inputRegisterEmail ? inputRegisterEmail->Text() : std::string();
  // Carries a valid address over to the login form. An incomplete one is not copied, and the login
  // field keeps what it had.
  if (IsValidEmailAddress(typed) && inputLoginEmail) inputLoginEmail->SetText(typed);
  ShowLogin();
}

void QuorvinAccountsBehavior::ShowLogin() {
  if (goTextAlreadyHaveAccount) goTextAlreadyHaveAccount->SetActive(false);
  ShowLoginScreen();
}

void QuorvinAccountsBehavior::ButtonSubmitLogin() {
  const std::string address = WithoutBlanks(inputLoginEmail ? inputLoginEmail->Text() : "");
  const std::string pwd = WithoutBlanks(inputLoginPassword ? inputLoginPassword->Text() : "");
  if (!IsValidEmailAddress(address)) {
    ShakeField(inputLoginEmail);
    return;
  }
  // Counted after the blanks are gone: "ab cd" has four characters left and is refused, while five
  // or more are passed on to the server.
  if (pwd.size() <= 4) {
    ShowOk("ACC ENTER VALID PWD");
    return;
  }
  // The client state keeps the normalised address, while the request gets the one with just the
  // blanks removed.
  email = protocol::NormaliseEmail(address);
  ServerLoginWithPwd(address, pwd);
  FadeInWaiting();
}

void QuorvinAccountsBehavior::ButtonRetrievePwd() {
  if (!subcontentRetrievePwd) return;
  // The dialog is opened before its field gets the focus, so the focused field is one the player
  // can see.
  subcontentRetrievePwd->SetActive(true);
  const std::string typed = inputLoginEmail ? inputLoginEmail->Text() : std::string();
  if (IsValidEmailAddress(typed) && inputRetrievePwdEmail) inputRetrievePwdEmail->SetText(typed);
  Focus(inputRetrievePwdEmail);
}

void QuorvinAccountsBehavior::ButtonSubmitRetrievePwd() {
  const std::string typed = inputRetrievePwdEmail ? inputRetrievePwdEmail->Text() : std::string();
  if (!IsValidEmailAddress(typed)) {
    ShowOk("ACC ENTER VALID EMAIL");
    return;
  }
  // The address goes along as an argument, and `email` keeps its value: asking for a password does
  // not change which account the client holds.
  ServerRetrievePwd(protocol::NormaliseEmail(typed));
  FadeInWaiting();
}

void QuorvinAccountsBehavior::ButtonCancelResendPwd() {
  if (subcontentRetrievePwd) subcontentRetrievePwd->SetActive(false);
  // The focus is dropped only if it is in the dialog's own field; a focus elsewhere is left alone.
  if (focused_ == inputRetrievePwdEmail) Focus(nullptr);
}

void QuorvinAccountsBehavior::ButtonRefresh() {
  if (!hasAccount) return;
  // The flag covers the request and the notice that follows it, so quick repeated presses end here
  // instead of each starting a fetch.
  if (isInRefreshCall) {
    Globals::Log("Too fast");
    return;
  }
  isInRefreshCall = true;
  FadeInWaiting();
  CallbackBeforeGameplayHasBeenFetched = [this] { PopupRefreshedAfterButtonPress(); };
  ServerGetSave();
}

void QuorvinAccountsBehavior::ButtonForceSave() {
  if (!hasAccount) return;
  ResetForceSaveTime();
  if (auto manager = Globals::Get().saveManager) manager->Save(true, true);
  PlayNotice("Progress saved");
}

// Opens the dialog and nothing more; its buttons choose between deleting the account and removing
// it from this device.
void QuorvinAccountsBehavior::ButtonDeleteAccount() {
  if (subcontentDeleteAccount) subcontentDeleteAccount->SetActive(true);
}

void QuorvinAccountsBehavior::ButtonDeleteAccount_Delete() {
  // Without the hook nothing can be confirmed, so the deletion is not started at all. Unlike the
  // removal below, it goes to the server and therefore brings up the waiting overlay first.
  if (!hooks.showYesNo) return;
  hooks.showYesNo(Text("ACC CONFIRM DELETE"), Text("YES"), Text("NO"), [this](bool yes) {
    if (yes) {
      FadeInWaiting();
      ServerDeleteAccount();
    }
  });
}

void QuorvinAccountsBehavior::ButtonDeleteAccount_Remove() {
  if (!hooks.showYesNo) return;
  hooks.showYesNo(Text("ACC CONFIRM REMOVE"), Text("YES"), Text("NO"), [this](bool yes) {
    if (yes) RemoveAccountFromThisDevice();
  });
}

// Closes just the dialog; the account screen beneath is still active and needs no new call to show
// it.
void QuorvinAccountsBehavior::ButtonDeleteAccount_Cancel() {
  if (subcontentDeleteAccount) subcontentDeleteAccount->SetActive(false);
}

void QuorvinAccountsBehavior::ButtonHelp() {
  if (!hooks.showYesNo) return;
  hooks.showYesNo(Text("ACC HELP MSG"), Text("YES"), Text("NO"), [this](bool yes) {
    if (!yes) return;
    // Reported before the page opens, while the game is still in front. Declining the question
    // reports nothing, and each hook is skipped on its own when unset.
    if (hooks.analytics) hooks.analytics("Clicked Link", "Quorvin Accounts Help");
    if (hooks.openUrl) hooks.openUrl(std::string(HELP_URL));
  });
}

}  // namespace game
