#pragma once
// What the two menu bars share: the strip they are drawn on, the marking of the button whose
// screen is open (accent red, the others white), and the bar's part in the undo strip (shown
// while a bar is open during play, sprung back to its start when the bar closes).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/ui/panels/MenuHost.h"
#include "game/ui/panels/QuorvinPanel.h"

namespace engine {
class Sprite;
}

namespace game {

class ButtonBehaviour;

class MenuBar : public QuorvinPanel {
 public:
  static constexpr engine::Color COLOR_ACTIVE{0.7294118f, 0.10980392f, 0.16470589f, 1};
  static constexpr engine::Color COLOR_NOTACTIVE{1, 1, 1, 1};

  engine::Sprite* LastActiveButton = nullptr;
  // The scene the bar slides over, handed in by its builder; none: the bar only slides.
  MenuHost* menuHost = nullptr;

  engine::Node* GetPanelTransform() override { return &trans(); }
  PANEL_TYPE GetPanelType() const override { return PANEL_TYPE::BAR; }

  // Unmarks the marked button; then, given both, marks `spriteButton` red when `thePanel` is
  // now showing (white otherwise) and remembers it.
  void CheckActiveButton(engine::Sprite* spriteButton, QuorvinPanel* thePanel);
  void DeactivateActiveButton() { CheckActiveButton(nullptr, nullptr); }

  void OnShow() override;
  void OnHide() override;
  void OnHideFinished() override;

 protected:
  struct Item {
    std::string name, icon, textId, command;
  };
  // Builds the strip across the top edge and a row of buttons; returns the buttons' icon
  // sprites (the ones marked) in the order of `items`. `alignRight` packs the row against the right
  // edge.
  std::vector<engine::Sprite*> BuildStrip(const std::vector<Item>& items, bool alignRight);
  // Re-places the strip and the row for a screen of `screen` units.
  void Layout(engine::Vec2 screen);

 private:
  engine::Node* strip_ = nullptr;
  engine::Node* row_ = nullptr;
  bool alignRight_ = false;
  size_t count_ = 0;
};

}  // namespace game
