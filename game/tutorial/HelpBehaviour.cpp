/*
 * Builds a scrolling column of help sections from kHelpSections and stacks them by measured text
 * height. BuildHelpPage creates the nodes through Build and places them through Layout, which
 * keeps the size so that OnShow can repeat the work. Gestures pass through PageScroll to the
 * scroll area, while the credits button runs an app command that ends at the host.
 */
#include "game/tutorial/HelpBehaviour.h"

#include <algorithm>

#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/settings/TextBehavior.h"
#include "game/tutorial/HelpSections.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/PageScroll.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

constexpr float kPad = ui::kGrid * 2;
constexpr float kIconColumn = ui::kGrid * 7;  // icon and the gap after it
constexpr float kTitleGap = ui::kGrid / 2;
constexpr float kSectionGap = ui::kGrid * 3;
constexpr float kButtonRow = ui::kGrid * 10;  // the credits button and its margins
constexpr engine::Vec2 kButtonSize{264, 56};
constexpr engine::Color kTitleColor{1, 0.94f, 0.6f, 1};
constexpr engine::Color kBodyColor{1, 1, 1, 0.88f};

}  // namespace

void HelpBehaviour::Awake() {
  // The two names joined by a dot form the command string that Build gives the credits button, so
  // they must change together.
  if (App* app = OwnerAppOf(*this)) {
    app->commands().Register(this, "HelpBehaviour", "ButtonCredits", [this] { ButtonCredits(); });
  }
  gestureListener_ =
      services().input->gestures().AddListener([this](const engine::Gesture& g) { OnGesture(g); });
}

// Both registrations hold a lambda that captures this, so they must be gone before the component
// is.
void HelpBehaviour::OnDestroy() {
  if (App* app = OwnerAppOf(*this)) app->commands().RemoveAll(this);
  services().input->gestures().RemoveListener(gestureListener_);
}

TutorialHost& HelpBehaviour::Host() {
  return host ? *host : defaultHost_;
}

// Creates the section nodes but leaves their places to Layout. Sections is appended to, so a
// second call would add the ten sections again.
void HelpBehaviour::Build() {
  engine::Node* areaNode = ui::MakeNode(&node(), "ScrollArea");
  ScrollArea = areaNode->AddComponent<engine::ScrollArea>();
  ScrollArea->scrollBarThickness = 4;
  GoContent = ui::MakeNode(areaNode, "GoContent");

  ui::LabelStyle title;
  title.size = ui::kTypeTitle;
  title.anchor = engine::TextLabel::Anchor::UpperLeft;
  title.alignment = engine::TextLabel::Alignment::Left;
  title.color = kTitleColor;
  ui::LabelStyle body = title;
  body.size = ui::kTypeBody;
  body.color = kBodyColor;
  for (const HelpSection& s : kHelpSections) {
    Section section;
    section.node = ui::MakeNode(GoContent, std::string("Section ") + s.titleId);
    ui::AddSprite(ui::MakeNode(section.node, "Icon"), s.icon, ui::kIconSize);
    section.title = ui::MakeLabel(section.node, "Title", {}, s.titleId, title);
    section.text = ui::MakeLabel(section.node, "Text", {}, s.textId, body);
    Sections.push_back(section);
  }

  ui::ButtonStyle credits;
  credits.size = kButtonSize;
  credits.icon = "credits";
  credits.iconSize = 32;
  credits.backing = "button-outline";
  GoButtonCredits =
      &ui::MakeButton(&node(), "GoButtonCredits", {}, "HelpBehaviour.ButtonCredits", credits)
           ->node();
  // The 32-unit icon centred at -96 ends at -80, which leaves 12 units before the label starts at
  // -68.
  if (engine::Node* icon = GoButtonCredits->Find("Icon")) icon->localPosition = {-96, 0, 0};
  ui::LabelStyle label;
  label.size = ui::kTypeBody;
  label.anchor = engine::TextLabel::Anchor::MiddleLeft;
  label.alignment = engine::TextLabel::Alignment::Left;
  ui::MakeLabel(GoButtonCredits, "Label", {-68, 0, -0.1f}, "MENU CREDITS", label);
}

void HelpBehaviour::Layout(engine::Vec2 size) {
  size_ = size;
  if (!ScrollArea) return;
  const float areaHeight = std::max(size.y - kButtonRow, ui::kGrid * 8);
  ScrollArea->size = {size.x, areaHeight};
  ScrollArea->center = {};
  ScrollArea->node().localPosition = {0, size.y / 2 - areaHeight / 2, 0};
  GoButtonCredits->localPosition = {0, -size.y / 2 + kButtonRow / 2, -1};

  const float left = -size.x / 2 + kPad;
  const float textWidth = size.x - 2 * kPad - kIconColumn - ScrollArea->scrollBarThickness;
  float y = -kPad;
  for (Section& s : Sections) {
    // Measured with the current language's words, also before the labels' first frame.
    for (engine::TextLabel* label : {s.title, s.text}) {
      if (auto* localised = label->node().GetComponent<TextBehavior>()) {
        localised->SetLocalizedText();
      }
    }
    s.node->localPosition = {left, y, 0};
    // The wrap width must be set before Measure, because it decides how many lines the text takes
    // and so where the next section starts.
    s.title->maxWidth = textWidth;
    s.text->maxWidth = textWidth;
    s.title->node().localPosition = {kIconColumn, 0, 0};
    const float titleHeight = s.title->Measure().y;
    s.text->node().localPosition = {kIconColumn, -titleHeight - kTitleGap, 0};
    if (engine::Node* icon = s.node->Find("Icon")) {
      icon->localPosition.x = ui::kIconSize / 2;
      icon->localPosition.y = -titleHeight / 2;
    }
    y -= titleHeight + kTitleGap + s.text->Measure().y + kSectionGap;
  }
  // Takes back the gap after the last section and adds the bottom pad. For a single section with a
  // title 20 high and a text 60 high, y ends at -(80 + 5.5 grid steps) and the length is 80 + 4.5
  // grid steps.
  ScrollArea->contentLength = -y - kSectionGap + kPad;
  // Scroll 0 shows the content's top edge at the area's top edge.
  GoContent->localPosition = {0, areaHeight / 2, 0};
  ScrollArea->SetContent(GoContent);
}

// Lays out with the size last given to Layout, and resets the scroll afterwards, once the new
// content length is set.
void HelpBehaviour::OnShow() {
  Layout(size_);
  ScrollArea->SetScroll(0);
}

void HelpBehaviour::ButtonCredits() {
  Host().ShowCredits();
}

// The listener stays registered while the page is hidden, so the active state is read afresh for
// each gesture. Without an App the camera is passed as null.
void HelpBehaviour::OnGesture(const engine::Gesture& g) {
  App* app = OwnerAppOf(*this);
  scroll_.OnGesture(ScrollArea, node().ActiveInHierarchy(), app ? &app->interfaceCamera() : nullptr,
                    g, WHEEL_STEP);
}

// Build must come before Layout, which returns early while there is no ScrollArea.
HelpBehaviour* BuildHelpPage(engine::Node* parent, engine::Vec2 size, TutorialHost* host) {
  engine::Node* n = ui::MakeNode(parent, "HelpPage");
  HelpBehaviour* help = n->AddComponent<HelpBehaviour>();
  help->host = host;
  help->Build();
  help->Layout(size);
  return help;
}

}  // namespace game
