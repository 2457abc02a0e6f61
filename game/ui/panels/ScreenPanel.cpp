/*
 * Builds a titled card with a close button and an empty content node, then fits them to the
 * screen. Build creates the nodes once and Layout only moves and resizes them, so Layout can be
 * repeated for a new screen size but does nothing before Build. The card's parts are found again
 * by the node names that ui::MakeCard gives them.
 */
#include "game/ui/panels/ScreenPanel.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {
constexpr float kMaxCardWidth = 720;
constexpr float kHeader = 72;
}  // namespace

void ScreenPanel::Build() {
  card_ = ui::MakeNode(&trans(), "Window", {0, 0, 0});
  ui::MakeCard(card_, {kMaxCardWidth, 400});
  ui::LabelStyle ts;
  ts.size = ui::kTypeTitle;
  ts.anchor = engine::TextLabel::Anchor::MiddleLeft;
  ts.alignment = engine::TextLabel::Alignment::Left;
  title = ui::MakeLabel(card_, "Title", {0, 0, -1}, titleId_, ts);
  ui::ButtonStyle cs;
  cs.size = {56, 56};
  cs.icon = "close";
  cs.iconSize = 32;
  close_ = &ui::MakeButton(card_, "ButtonClose", {0, 0, -1}, "GameMenuBehaviour.ButtonClose", cs)
                ->node();
  // The unchecked Find relies on cs keeping ButtonStyle's default backing, without which no such
  // node is made.
  close_->Find("Backing")->color = ui::kButtonFace;
  content = ui::MakeNode(card_, "Content", {0, 0, -1});
  if (App* app = OwnerAppOf(*this)) Layout(app->interfaceCamera().ViewSize());
}

void ScreenPanel::Layout(engine::Vec2 screen) {
  if (!card_) return;
  const float top = screen.y / 2 - ui::kBarHeight - ui::kGrid * 2;
  const float bottom = -screen.y / 2 + ui::kGrid * 3;
  // On a 1280 x 720 screen, top is 256 and bottom -336, giving a card 720 wide and 592 high
  // centred at y -40, with a content area of 688 x 504.
  const float w = std::min(kMaxCardWidth, screen.x - ui::kGrid * 6);
  const float h = std::max(top - bottom, kHeader * 2);
  card_->localPosition = {0, (top + bottom) / 2, 0};
  if (engine::Node* c = card_->Find("Card")) {
    if (auto* s = c->GetComponent<engine::SlicedSprite>()) s->dimensions = {w, h};
    if (auto* box = c->GetComponent<engine::BoxCollider>()) box->size = {w, h};
  }
  if (engine::Node* s = card_->Find("CardShadow")) {
    if (auto* sp = s->GetComponent<engine::SlicedSprite>()) sp->dimensions = {w + 40, h + 40};
  }
  title->node().localPosition = {-w / 2 + ui::kGrid * 4, h / 2 - kHeader / 2, -1};
  // 28 is half the 56-unit button, so its right edge sits 16 units inside the card.
  close_->localPosition = {w / 2 - ui::kGrid * 2 - 28, h / 2 - kHeader / 2, -1};
  content->localPosition = {0, -kHeader / 2, -1};
  contentArea_ = {w - ui::kGrid * 4, h - kHeader - ui::kGrid * 2};
}

}  // namespace game
