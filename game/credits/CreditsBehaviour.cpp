/*
 * Shows the credits as a column of labels in a scroll area and turns repeated taps on the version
 * line into a request for a support code. Build creates the nodes, Layout stacks them from the top
 * down, and OnShow refreshes the texts, lays out again and resets scroll and tap count. A typed
 * code goes from the host's box through CodeEntered to SupportCodes, and a refusal comes back as a
 * message from the host.
 */
#include "game/credits/CreditsBehaviour.h"

#include <algorithm>

#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/TextBehavior.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/PageScroll.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

constexpr float kPad = ui::kGrid * 3;
constexpr float kGap = ui::kGrid * 3;
constexpr engine::Vec2 kCodeButtonSize{360, 56};
constexpr engine::Color kVersionColor{1, 0.94f, 0.6f, 1};
constexpr engine::Color kBodyColor{1, 1, 1, 0.88f};

}  // namespace

std::string CreditsBehaviour::VersionText(bool highResolution) {
  std::string text(Globals::GAMENAME);
  if (highResolution) text += " HD";
  text += " v";
  text += Globals::VERSION;
  return text;
}

void CreditsBehaviour::Awake() {
  app().commands().Register(this, "CreditsBehaviour", "ButtonCode", [this] { ButtonCode(); });
  // The listener captures this component, so its number is kept for OnDestroy to remove it;
  // otherwise a gesture could reach a destroyed page.
  gestureListener_ =
      services().input->gestures().AddListener([this](const engine::Gesture& g) { OnGesture(g); });
}

void CreditsBehaviour::OnDestroy() {
  app().commands().RemoveAll(this);
  services().input->gestures().RemoveListener(gestureListener_);
}

void CreditsBehaviour::Build() {
  // The host must be set before this call. Without one codes_ stays null, CodeEntered ignores its
  // text and codes() must not be used.
  if (host) codes_ = std::make_unique<SupportCodes>(*host);
  engine::Node* areaNode = ui::MakeNode(&node(), "ScrollArea");
  ScrollArea = areaNode->AddComponent<engine::ScrollArea>();
  ScrollArea->scrollBarThickness = 4;
  GoContent = ui::MakeNode(areaNode, "GoContent");

  // The version line is the code button: no backing, so it reads as a line of the credits.
  ui::ButtonStyle code;
  code.size = kCodeButtonSize;
  code.backing.clear();
  GoButtonCode =
      &ui::MakeButton(GoContent, "GoButtonCode", {}, "CreditsBehaviour.ButtonCode", code)->node();
  ui::LabelStyle version;
  version.size = ui::kTypeTitle;
  version.color = kVersionColor;
  version.anchor = engine::TextLabel::Anchor::MiddleCenter;
  // The text here is a placeholder for the normal resolution; OnShow replaces it once the page is
  // shown.
  LabelVersion =
      ui::MakeLabel(GoButtonCode, "LabelVersion", {0, 0, -0.1f}, "", version, VersionText(false));

  ui::LabelStyle body;
  body.size = ui::kTypeBody;
  body.color = kBodyColor;
  body.anchor = engine::TextLabel::Anchor::UpperCenter;
  LabelCreatedBy = ui::MakeLabel(GoContent, "LabelCreatedBy", {}, "credits created by", body);
  LabelArtBy = ui::MakeLabel(GoContent, "LabelArtBy", {}, "credits art by", body);
  LabelMusicBy = ui::MakeLabel(GoContent, "LabelMusicBy", {}, "credits music by", body);
  ui::LabelStyle header = body;
  header.color = kVersionColor;
  LabelThanksHeader =
      ui::MakeLabel(GoContent, "LabelThanksHeader", {}, "CREDITS THANKS TO", header);
  LabelThanks = ui::MakeLabel(GoContent, "LabelThanks", {}, "CREDITS THANKS", body);
}

void CreditsBehaviour::Layout(engine::Vec2 size) {
  size_ = size;
  // Before Build only the size is remembered, and OnShow lays out with it later.
  if (!ScrollArea) return;
  ScrollArea->size = size;
  ScrollArea->center = {};
  ScrollArea->node().localPosition = {};
  const float textWidth = size.x - 2 * kPad - ScrollArea->scrollBarThickness;

  // Here y is the top edge of the next item, counted downwards from the content's origin. The
  // button is placed by its centre, hence the half height, while the labels are anchored at their
  // top and take y as it is.
  float y = -kPad;
  GoButtonCode->localPosition = {0, y - kCodeButtonSize.y / 2, -1};
  y -= kCodeButtonSize.y + kGap;
  // LabelThanksHeader is left out because OnShow hides it, so it must not take up room.
  for (engine::TextLabel* label : {LabelCreatedBy, LabelArtBy, LabelMusicBy, LabelThanks}) {
    // Measured with the current language's words, also before the labels' first frame.
    if (auto* localised = label->node().GetComponent<TextBehavior>()) {
      localised->SetLocalizedText();
    }
    // The width limit has to be set before Measure, since wrapping decides how tall the label is.
    label->maxWidth = textWidth;
    label->node().localPosition = {0, y, 0};
    y -= label->Measure().y + kGap;
  }
  // The loop leaves one kGap under the last label; it is taken off and the bottom padding put in
  // its place.
  ScrollArea->contentLength = -y - kGap + kPad;
  // Scroll 0 shows the content's top edge at the area's top edge.
  GoContent->localPosition = {0, size.y / 2, 0};
  ScrollArea->SetContent(GoContent);
}

void CreditsBehaviour::OnShow() {
  LabelVersion->SetText(VersionText(app().globals().Is4x));
  // The thanks header is set and then hidden: the thanks text says it all.
  LabelThanksHeader->node().SetActive(false);
  // Laying out again picks up a language changed since the last time, because the label heights
  // depend on the words.
  Layout(size_);
  ScrollArea->SetScroll(0);
  codeCounter = 0;
}

void CreditsBehaviour::ButtonCode() {
  // Taps made while a code is being entered do not count towards the next request.
  if (!host || isEnteringCode) return;
  // Taps one to four stop here; the fifth brings the counter to 5 and goes on.
  if (++codeCounter < TAPS_FOR_CODE) return;
  codeCounter = 0;
  isEnteringCode = true;
  previousKey.clear();
  host->AskForCode([this](std::optional<std::string> typed) {
    if (!typed) {
      // Cancelling only ends the entry, so five new taps are needed to ask again.
      isEnteringCode = false;
      return;
    }
    previousKey = *typed;
    CodeEntered(*typed);
  });
}

void CreditsBehaviour::CodeEntered(const std::string& finalText) {
  isEnteringCode = false;
  if (!codes_) return;
  // The final text is tried only when the first try failed and the two texts differ, so an
  // accepted code is not carried out twice and a refused one is not repeated unchanged.
  const bool accepted =
      codes_->Try(previousKey) || (finalText != previousKey && codes_->Try(finalText));
  if (!accepted) host->ShowMessage(SupportCodes::kInvalidCode);
}

void CreditsBehaviour::OnGesture(const engine::Gesture& g) {
  App* app = OwnerAppOf(*this);
  // The listener stays registered while the page is hidden, so its active state is passed along
  // with each gesture. The camera is null when the component has no owning app.
  scroll_.OnGesture(ScrollArea, node().ActiveInHierarchy(), app ? &app->interfaceCamera() : nullptr,
                    g, WHEEL_STEP);
}

CreditsBehaviour* BuildCreditsPage(engine::Node* parent, engine::Vec2 size, CreditsHost& host) {
  engine::Node* n = ui::MakeNode(parent, "CreditsPage");
  auto* credits = n->AddComponent<CreditsBehaviour>();
  credits->host = &host;
  credits->Build();
  credits->Layout(size);
  return credits;
}

}  // namespace game
