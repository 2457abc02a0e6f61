/*
 * Builds, places and marks the top strip shared by the menu bars, and tells the host what to show
 * or hide as a bar comes and goes. BuildStrip creates the nodes and remembers the button count and
 * alignment; Layout uses these to place everything and can run again for a new screen size.
 * LastActiveButton holds the one marked icon, which OnHide clears.
 */
#include "game/ui/panels/MenuBar.h"

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {
constexpr engine::Vec2 kButton{104, 72};
constexpr float kButtonStep = 112;
// The strip reaches above the top edge so that its rounded top corners are never seen.
constexpr float kStripOverhang = 32;
}  // namespace

void MenuBar::CheckActiveButton(engine::Sprite* spriteButton, QuorvinPanel* thePanel) {
  // The old mark is removed before the new one is set, so no more than one icon is red, even when
  // both calls name the same button.
  if (LastActiveButton) LastActiveButton->node().color = COLOR_NOTACTIVE;
  LastActiveButton = nullptr;
  if (!spriteButton || !thePanel) return;
  spriteButton->node().color = thePanel->IsShowing() ? COLOR_ACTIVE : COLOR_NOTACTIVE;
  LastActiveButton = spriteButton;
}

void MenuBar::OnShow() {
  MenuHost* main = menuHost;
  if (!main) return;
  main->SetCountersVisible(false);
  if (main->IsBoardPlaying()) main->ShowUndoList();
  main->ShowUndoLesson();
}

void MenuBar::OnHide() {
  // Runs before the host check, so a bar without a host also loses its mark.
  DeactivateActiveButton();
  MenuHost* main = menuHost;
  if (!main) return;
  if (main->IsBoardPlaying()) main->HideUndoList();
  main->SpringUndoListToStart();
}

void MenuBar::OnHideFinished() {
  MenuHost* main = menuHost;
  if (!main) return;
  main->HideUndoLesson();
  // Another bar may have taken this one's place meanwhile.
  if (!GetCurrentPanel(PANEL_TYPE::BAR)) main->SetCountersVisible(true);
}

std::vector<engine::Sprite*> MenuBar::BuildStrip(const std::vector<Item>& items, bool alignRight) {
  alignRight_ = alignRight;
  count_ = items.size();
  strip_ = ui::MakeNode(&trans(), "Strip", {0, 0, 0.5f});
  // The width of 100 is provisional; Layout, called at the end, sets the real size of both the
  // picture and the collider.
  ui::AddSliced(strip_, "panel", {100, ui::kBarHeight + kStripOverhang});
  strip_->color = ui::kPanel;
  strip_->AddComponent<engine::BoxCollider>();
  row_ = ui::MakeNode(&trans(), "Buttons", {0, 0, -1});
  std::vector<engine::Sprite*> backings;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    ui::ButtonStyle style;
    style.size = kButton;
    style.icon = it.icon;
    style.textId = it.textId;
    ButtonBehaviour* b = ui::MakeButton(row_, it.name, {kButtonStep * static_cast<float>(i), 0, 0},
                                        it.command, style);
    // The faint backing stays; the icon carries the mark of the open screen.
    b->node().Find("Backing")->color = ui::kButtonFace;
    backings.push_back(b->node().Find("Icon")->GetComponent<engine::Sprite>());
  }
  Layout(app().interfaceCamera().ViewSize());
  return backings;
}

void MenuBar::Layout(engine::Vec2 screen) {
  if (!strip_) return;
  const float top = screen.y / 2;
  const float h = ui::kBarHeight + kStripOverhang;
  // Puts the strip's bottom edge exactly kBarHeight below the top of the screen, with the 32 units
  // of overhang above it.
  strip_->localPosition = {0, top - ui::kBarHeight + h / 2, 0.5f};
  if (auto* s = strip_->GetComponent<engine::SlicedSprite>()) s->dimensions = {screen.x + 64, h};
  if (auto* box = strip_->GetComponent<engine::BoxCollider>()) box->size = {screen.x + 64, h};
  // The distance from the first button's centre to the last: four buttons give 3 * 112 = 336. The
  // test for zero keeps the unsigned count from wrapping round.
  const float width = kButtonStep * static_cast<float>(count_ > 0 ? count_ - 1 : 0);
  // Row positions are button centres, so half a button's width is part of the margin.
  const float margin = ui::kGrid * 2 + kButton.x / 2;
  // Left bars start after the menu button's corner, right bars end before the other one.
  const float x = alignRight_ ? screen.x / 2 - margin - 64 - width : -screen.x / 2 + margin + 64;
  row_->localPosition = {x, top - ui::kBarHeight / 2, -1};
}

}  // namespace game
