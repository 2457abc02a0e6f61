#pragma once
// A full screen that slides in over the board: a titled card below the menu bar with a close
// button. The screens whose content comes later (board lists, daily boards, goals, options,
// accounts, help, credits) are ScreenPanels for now, so the flow between screens is whole;
// each later screen derives from it or replaces it and fills `content`.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "game/ui/panels/QuorvinPanel.h"

namespace engine {
class Node;
class SlicedSprite;
class TextLabel;
}  // namespace engine

namespace game {

class ScreenPanel : public QuorvinPanel {
 public:
  ScreenPanel(std::string titleId, bool hasAds) : titleId_(std::move(titleId)), hasAds_(hasAds) {}

  engine::Node* GetPanelTransform() override { return &trans(); }
  PANEL_TYPE GetPanelType() const override { return PANEL_TYPE::MAIN; }
  bool HasAds() const override { return hasAds_; }

  // Builds the card, its title and its close button (which closes through the game menu).
  void Build();
  // Sizes the card to a screen of `screen` units: below the bar, at most 720 wide.
  void Layout(engine::Vec2 screen);

  const std::string& titleId() const { return titleId_; }
  void OnShow() override {
    if (onShow) onShow();
  }
  void OnHide() override {
    if (onHide) onHide();
  }
  // The room below the title for a screen's content, as last laid out.
  engine::Vec2 ContentArea() const { return contentArea_; }

  // Where a screen puts its own content: the middle of the room below the title.
  engine::Node* content = nullptr;
  // The content's own work when the screen starts to show (its lists refresh then).
  std::function<void()> onShow;
  // Its work when it starts to hide.
  std::function<void()> onHide;
  engine::TextLabel* title = nullptr;

 private:
  std::string titleId_;
  bool hasAds_;
  engine::Node* card_ = nullptr;
  engine::Node* close_ = nullptr;
  engine::Vec2 contentArea_{560, 400};
};

}  // namespace game
