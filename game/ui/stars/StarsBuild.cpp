// Layout of the finished window, top to bottom on the 8-unit grid: the title, the time of the
// finish (large, with its shadow) and the best time, the row of three stars with what each
// one asks for under it, and the restart and next-board buttons.
#include "game/ui/stars/StarsBuild.h"

#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "game/ui/GuiAnchor.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"
#include "game/ui/stars/FinishedBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"

namespace game {
namespace {

using engine::Vec3;
using H = GuiAnchor::AnchorHorizontal;
using V = GuiAnchor::AnchorVertical;

constexpr float kFront = -1;  // contents in front of the card
constexpr float kStarSize = 80;
// The distance between the centres of neighbouring stars. With slots 80 wide, 64 units stay free
// between two stars, and the outer ones reach 144 + 40 = 184 from the middle, inside the half
// window width of 240.
constexpr float kStarSpacing = 144;
constexpr float kStarRowY = 0;
// The slots end at y = -40 (half of `kStarSize` below the row), so the captions start 16 units
// under them. Change this together with the star size.
constexpr float kCaptionY = -56;
constexpr engine::Vec2 kButtonSize{200, 56};
constexpr float kButtonY = -168;
constexpr float kTimeSize = 39;  // one step above the title size
constexpr engine::Vec2 kCounterSize{136, 56};

// Adds a new anchor on each call, so pin a node once.
void Pin(engine::Node* node, H h, V v, engine::Vec2 offset) {
  auto* a = node->AddComponent<GuiAnchor>();
  a->anchorHorizontal = h;
  a->anchorVertical = v;
  a->anchorOffset = offset;
}

// A star slot: the empty outline, and over it the stamped star (hidden until stamped). The
// slot carries the size, so the stamp's own scale is 1 at rest.
engine::Sprite* StarSlot(engine::Node* window, int number, float x) {
  const std::string n = std::to_string(number);
  engine::Node* slot = ui::MakeNode(window, "Star" + n, {x, kStarRowY, kFront});
  auto* empty = ui::AddSprite(ui::MakeNode(slot, "Empty", {0, 0, 0}), "star-empty");
  // The scale follows from the width alone and is used on both axes, which keeps the picture's
  // proportions: a frame 160 wide gets 80 / 160 = 0.5. A frame without a width leaves the slot at
  // its own scale instead of dividing by zero.
  const float natural = empty->FrameSize().x;
  if (natural > 0) slot->localScale = {kStarSize / natural, kStarSize / natural, 1};
  // The fading is set on the outline's own node, not on the slot, which is also the parent of the
  // stamp.
  slot->Find("Empty")->color = {1, 1, 1, 0.35f};
  engine::Node* stamp = ui::MakeNode(slot, "StarCompleted" + n, {0, 0, -0.1f});
  auto* star = ui::AddSprite(stamp, "star");
  stamp->SetActive(false);
  return star;
}

// The text hangs from its upper edge, so a caption that wraps grows down, away from the star. Its
// width is one column less a grid unit, which keeps neighbouring captions apart.
engine::TextLabel* Caption(engine::Node* window, int number, float x, const std::string& textId) {
  ui::LabelStyle style;
  style.size = ui::kTypeLabel;
  style.anchor = engine::TextLabel::Anchor::UpperCenter;
  style.color = ui::kTextSecondary;
  style.maxWidth = kStarSpacing - ui::kGrid;
  return ui::MakeLabel(window, "Caption" + std::to_string(number), {x, kCaptionY, kFront}, textId,
                       style);
}

void Button(engine::Node* window, const char* name, float x, const char* command,
            const char* backing, const char* textId) {
  ui::ButtonStyle style;
  style.size = kButtonSize;
  style.backing = backing;
  style.textId = textId;
  ButtonBehaviour* button = ui::MakeButton(window, name, {x, kButtonY, kFront}, command, style);
  // The size is changed after the button is made, through its child named "Label". A button
  // without that child is left alone; one that has it must carry a `TextLabel` there.
  if (engine::Node* label = button->node().Find("Label")) {
    label->GetComponent<engine::TextLabel>()->size = ui::kTypeBody;
  }
}

// Needs the behaviour to exist already, since the labels that change later are stored in it. The
// title and the time's caption have fixed texts and are not kept.
void BuildTimes(engine::Node* window, FinishedBehaviour& f) {
  ui::LabelStyle title;
  title.size = ui::kTypeTitle;
  ui::MakeLabel(window, "Title", {0, 184, kFront}, "MENU BOARD COMPLETED", title);

  ui::LabelStyle caption;
  caption.size = ui::kTypeLabel;
  caption.color = ui::kTextSecondary;
  ui::MakeLabel(window, "TimeCaption", {0, 144, kFront}, "MENU TIME", caption);
  ui::LabelStyle time;
  time.size = kTimeSize;
  time.shadow = true;
  f.TextTime = ui::MakeLabel(window, "TextTime", {0, 112, kFront}, "", time, "00:00");
  // Depends on `time.shadow` being set above, as the shadow is looked up from the finished label.
  f.TextTimeShadow = ui::ShadowOf(f.TextTime);
  f.LabelBestTime = ui::MakeLabel(window, "LabelBestTime", {0, 76, kFront}, "", caption);
}

}  // namespace

// A window passed in keeps the place its owner gave it; only one made here is pinned to the
// centre.
FinishedBehaviour* BuildFinishedPanel(engine::Node& panel, engine::Node* window) {
  if (!window) {
    window = ui::MakeNode(&panel, "TransformPanelFinishedWindow");
    Pin(window, H::Center, V::Middle, {0, 0});
  }
  auto* f = panel.AddComponent<FinishedBehaviour>();
  ui::MakeCard(window, {kFinishedWindowWidth, kFinishedWindowHeight});
  BuildTimes(window, *f);

  f->StarCompleted1 = StarSlot(window, 1, -kStarSpacing);
  f->StarCompleted2 = StarSlot(window, 2, 0);
  f->StarCompleted3 = StarSlot(window, 3, kStarSpacing);
  Caption(window, 1, -kStarSpacing, "MENU STAR SOLVED");
  f->LabelLastStar = Caption(window, 2, 0, "");
  f->LabelTime = Caption(window, 3, kStarSpacing, "");

  // Half a button plus a grid unit to each side of the middle, so the two buttons stand two grid
  // units apart.
  const float buttonX = kButtonSize.x / 2 + ui::kGrid;
  Button(window, "ButtonRestart", -buttonX, "SceneMain.ButtonRestart", "button-outline",
         "MENU RESTART");
  Button(window, "ButtonNext", buttonX, "SceneMain.ButtonNext", "button-accent", "MENU NEXT BOARD");
  return f;
}

// The anchor goes on the "Counter" child, because the behaviour slides the panel node itself.
// `soundCore` and `board` stay null here and are for the caller to set. The panel is switched off
// last, once its contents are complete.
StarsBehaviour* BuildStarsCounter(engine::Node& panel) {
  auto* stars = panel.AddComponent<StarsBehaviour>();
  engine::Node* counter = ui::MakeNode(&panel, "Counter");
  Pin(counter, H::Right, V::Upper, {-(kCounterSize.x / 2 + 80), -48});
  ui::MakeCard(counter, kCounterSize, false);
  ui::AddSprite(ui::MakeNode(counter, "Icon", {-36, 0, kFront}), "star", 36);
  ui::LabelStyle number;
  number.size = ui::kTypeTitle;
  number.shadow = true;
  stars->LabelStars = ui::MakeLabel(counter, "LabelStars", {20, 0, kFront}, "", number, "0");
  panel.SetActive(false);
  return stars;
}

}  // namespace game
