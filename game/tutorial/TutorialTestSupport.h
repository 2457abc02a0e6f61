#pragma once
// For the tutorial's tests: a board fixture whose board reports to a tutorial (as the main
// scene's board host does), the English text table, an options record, and a tutorial host
// that reads the board's undo list and records the menu buttons.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "game/app/Globals.h"
#include "game/board/BoardTestSupport.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/tutorial/Tutorial.h"

namespace game::testing {

struct ForwardingBoardHost : RecordingHost {
  Tutorial* tutorial = nullptr;
  void CloseTutorial() override { tutorial->CloseTutorial(); }
  void TutorialMatched() override { tutorial->BoardMatched(); }
  void TutorialUndoed() override { tutorial->BoardUndoed(); }
};

struct BoardTutorialHost : TutorialHost {
  Board* board = nullptr;
  int buttonsShown = 0, buttonsHidden = 0, credits = 0;
  void ShowMenuButtons(bool show) override { ++(show ? buttonsShown : buttonsHidden); }
  size_t UndoListCount() const override { return board ? board->UndoList().size() : 0; }
  void ShowCredits() override { ++credits; }
};

class TutorialFixture {
 public:
  TutorialFixture() {
    auto texts = std::make_shared<TextManager>(f.app.services().resources.get());
    texts->ReadFile("english");
    f.app.globals().textManager = texts;
    options = std::make_shared<Options>();
    f.app.globals().options = options;
    tutorialHost.board = f.board;
    engine::Node* ui = f.app.scene().CreateNode("Interface");
    tutorial = BuildTutorial(ui, &tutorialHost);
    boardHost.tutorial = tutorial;
    f.board->host = &boardHost;
  }

  static std::string Text(const char* id) { return Globals::Get().textManager->GetText(id); }
  // Matches the next pair of the deal by two taps and lets a frame pass.
  void MatchNextPair() {
    const rules::DealtPair& p = f.board->DealtPairs.at(nextPair_++);
    f.Tap(f.board->TileOf(p.tileA));
    f.Tap(f.board->TileOf(p.tileB));
    f.Frames(1);
  }
  float LabelAlpha(const TutorialOverlay& o) const { return o.label->node().color.a; }

  // The hosts outlive the App, whose scene holds the board and the tutorial.
  ForwardingBoardHost boardHost;
  BoardTutorialHost tutorialHost;
  BoardFixture f;
  std::shared_ptr<Options> options;
  Tutorial* tutorial = nullptr;

 private:
  size_t nextPair_ = 0;
};

}  // namespace game::testing
