#pragma once
// The title panel over the empty table: the logo (a small stack of tiles), the game's name,
// the play button, and on the very first start a blinking tap-to-start message whose touch
// area covers the whole screen, so that the first tap anywhere begins the tutorial.
//
// The panel stands at the screen's centre and is shown and hidden as a node: the main scene
// shows it when a run begins without a board and a board's start hides it, while full
// screens opened from the menu slide over it. (It is still a MAIN panel for the flow's
// bookkeeping, with the default HasAds.)
#include <optional>

#include "game/ui/panels/MenuHost.h"
#include "game/ui/panels/QuorvinPanel.h"
#include "game/ui/qTimer.h"

namespace engine {
class Node;
class Sprite;
class TextLabel;
}  // namespace engine

namespace game {

class Board;
class GuiAnchor;

class StartupBehaviour : public QuorvinPanel {
 public:
  engine::Node* SpriteLogo = nullptr;
  engine::Node* SpriteTitle = nullptr;
  engine::Node* GoButtonPlay = nullptr;
  engine::Node* ButtonTutorialMessage = nullptr;
  engine::TextLabel* TutorialMessageLabel = nullptr;
  engine::TextLabel* TutorialMessageShadow = nullptr;
  GuiAnchor* CenterGuiAnchor = nullptr;
  std::optional<qTimer> TimerTutorial;
  bool FadeIn = false;
  // The scene the title stands in, handed in by its builder.
  TitleHost* titleHost = nullptr;

  engine::Node* GetPanelTransform() override { return &trans(); }
  PANEL_TYPE GetPanelType() const override { return PANEL_TYPE::MAIN; }

  void Awake() override;
  void OnDestroy() override;
  void Update(float dt) override;
  // The logo's tiles wear the faces of `board`'s tile set (blank without one).
  void Build(Board* board);

  // Title shown; the play button unless this is the first launch.
  void Setup();
  void ShowTutorialMessage();
  void ButtonTutorialTouch();
  // The panel's node on or off at the centre of the screen.
  void ShowNode();
  void HideNode();

 private:
  void TitleFaded();
  engine::Node* centre_ = nullptr;
};

}  // namespace game
