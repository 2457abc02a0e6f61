// The main scene built in code: the board and its undo strip on the game layer; on the
// interface layer the menu buttons, clock, matches and stars, the two bars, every full
// screen, the panels of play, the parked nodes of the message box and popups, and the fades.
// The parts are made by the builders of SceneParts.h, which return what they made; the scene
// keeps it and wires what needs the scene itself.
//
// Depths on the interface layer (smaller is nearer): the counters -5, the tutorial -6, the
// finished screen's black -11 and window -12, the no-more-matches panel -14, full screens -20
// (a screen opened from the finished screen covers it), bars -30 (over full screens), stars
// -36, popups -40, message box -50, start-up overlay -100.
#include "engine/input/Input.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/audio/AudioSetup.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/scene/HudCounters.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SceneMainAdapters.h"
#include "game/scene/SceneParts.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/PopupProgressBehaviour.h"
#include "game/ui/panels/UiKit.h"
#include "game/ui/stars/FinishedBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"

namespace game {
namespace {

template <typename Panel, typename Field>
void Take(const Placed<Panel>& placed, Field*& panel, engine::Node*& node) {
  panel = placed.panel;
  node = placed.node;
}

}  // namespace

void SceneMain::BuildScene() {
  // The board's host reads the parts through these fields, filled below.
  const BoardAdapter::Parts boardParts{.counters = TheCounters,
                                       .stars = TheStarsBehaviour,
                                       .gameMenu = TheGameMenuBehaviour,
                                       .puzzleMenu = ThePuzzleMenuBehaviour,
                                       .messageBox = TheMessageBoxBehaviour,
                                       .buttonMenu = GoButtonMenu,
                                       .buttonPuzzleMenu = GoButtonPuzzleMenu,
                                       .currentMainPanel = CurrentMainPanel,
                                       .currentBarPanel = CurrentBarPanel,
                                       .undoSlide = TheUndoSlide,
                                       .tutorial = TheTutorial,
                                       .lateStartRun = hasRunLateStartStartup,
                                       .catalogue = TheBoardGroups,
                                       .globals = AppOf(*this).globals()};
  boardAdapter_ = std::make_unique<BoardAdapter>(boardParts, *this);
  engine::Node* gameRoot = scene().CreateNode("GameRoot", &node());
  const BoardPart board =
      BuildBoardPart(*gameRoot, boardAdapter_.get(), positions.UNDO_LIST_HIDDEN);
  TheBoard = board.board;
  TheBoardKeyboard = board.keyboard;
  GoUndoList = board.undoHolder;
  TheUndoSlide = board.undoSlide;
  TheTileset = TheBoard->TheTileset;

  engine::Node* sound = scene().CreateNode("Sound", &node());
  const AudioComponents audio = AddAudioComponents(*sound);
  TheSoundCore = audio.soundCore;
  TheMusicPlayer = audio.musicPlayer;

  interfaceRoot_ = ui::MakeNode(&node(), "Interface");
  engine::Node& ui = *interfaceRoot_;
  const HudPart hud = BuildHudPart(ui, TheSoundCore);
  GoButtonMenu = hud.buttonMenu;
  GoButtonPuzzleMenu = hud.buttonPuzzleMenu;
  TheCounters = hud.counters;
  TextTime = TheCounters->TextTime;
  TextTimeShadow = TheCounters->TextTimeShadow;
  TextMatchesLeft = TheCounters->TextMatchesLeft;
  TextMatchesLeftShadow = TheCounters->TextMatchesLeftShadow;
  TransformPanelStars = hud.panelStars;
  TheStarsBehaviour = hud.stars;
  TheStarsBehaviour->board = TheBoard;

  const PanelPart panels = BuildPanelPart(ui, TheBoard);
  Take(panels.gameMenu, TheGameMenuBehaviour, TransformPanelLeftGameMenu);
  Take(panels.puzzleMenu, ThePuzzleMenuBehaviour, TransformPanelLeftPuzzleMenu);
  Take(panels.startup, TheStartupBehaviour, TransformPanelRightStartup);
  Take(panels.boardGroups, TheBoardGroupList, TransformPanelRightBoardsGroups);
  Take(panels.boards, TheBoardList, TransformPanelRightBoards);
  Take(panels.daily, TheDailyScreenBehaviour, TransformPanelRightDaily);
  Take(panels.goals, TheGoalList, TransformPanelRightGoals);
  Take(panels.help, TheHelpBehaviour, TransformPanelRightHelp);
  Take(panels.credits, TheCreditsBehaviour, TransformPanelRightCredits);
  tutorialAdapter_ = std::make_unique<TutorialAdapter>(
      TheBoard, TheCreditsBehaviour, [this](bool show) { ShowMenuButtons(show); });
  BuildAccountsPanel(&ui);
  BuildOptions(&ui);

  const PlayPart play = BuildPlayPart(ui, TheSoundCore);
  TransformPanelNoMoreMatches = play.noMoreMatches;
  SpriteBlackBackground = play.blackBackground;
  TransformPanelFinished = play.finished;
  TransformPanelFinishedWindow = play.finishedWindow;
  TheFinishedBehaviour = play.finishedPanel;
  TheFinishedBehaviour->board = TheBoard;

  const MessagePart messages = BuildMessagePart(ui);
  TheMessageBoxBehaviour = messages.messageBox;
  TransformPanelMessageBox = &TheMessageBoxBehaviour->node();
  ThePopupMessageBehaviour = messages.popupMessage;
  TransformPanelPopupMessage = &ThePopupMessageBehaviour->node();
  ThePopupProgressBehaviour = messages.popupProgress;
  TransformPanelPopupProgress = &ThePopupProgressBehaviour->node();
  ConnectMessages();
  ConnectOnline();

  TransformPanelQuorvinAdBanner = BuildParkedNode(ui, "TransformPanelQuorvinAdBanner", -44);
  // The house window comes over a message box that is open when it shows (the box waits
  // behind it); a paid interstitial still covers both.
  TransformPanelQuorvinAdInterstitial =
      BuildParkedNode(ui, "TransformPanelQuorvinAdInterstitial", -60);
  ConnectAds();

  BuildListScreens();
  TheTutorial = BuildTutorial(interfaceRoot_, tutorialAdapter_.get());
  TheTutorial->node().localPosition.z = -6;
  SpriteOverlayBlackBackground = BuildFadePart(ui);
  HandHostsToPanels();
  BuildRoutes();
  tapListener_ = services().input->gestures().AddListener([this](const engine::Gesture& g) {
    if (g.type == engine::GestureType::Tap) OnTap(g);
  });
  LayoutInterface();
}

void SceneMain::ConnectMessages() {
  MessageBoxBehaviour::Hooks& hooks = TheMessageBoxBehaviour->hooks;
  hooks.isBannerAdShowing = [this] {
    return TransformPanelQuorvinAdBanner && TransformPanelQuorvinAdBanner->active();
  };
  BoardGroupList* groups = TheBoardGroups.get();
  hooks.forceBoardGroupSetup = [groups] { groups->ForceSetup(); };
  hooks.rateBoardNumbers = [groups] { return groups->RateBoardNumbers(); };
  ThePopupMessageBehaviour->addStars = [this](int32_t n) { TheStarsBehaviour->AddStars(n); };
}

void SceneMain::RegisterCommands() {
  ButtonCommands& c = AppOf(*this).commands();
  const char* k = "SceneMain";
  c.Register(this, k, "ButtonMenu", [this] { ButtonMenu(); });
  c.Register(this, k, "ButtonPuzzleMenu", [this] { ButtonPuzzleMenu(); });
  c.Register(this, k, "ButtonHint", [this] { ButtonHint(); });
  c.Register(this, k, "ButtonBoards", [this] { ButtonBoards(); });
  c.Register(this, k, "ButtonRestartBoard", [this] { ButtonRestartBoard(); });
  c.Register(this, k, "ButtonRestart", [this] { ButtonRestart(); });
  c.Register(this, k, "ButtonNext", [this] { ButtonNext(); });
  c.Register(this, k, "ButtonPlay", [this] { ButtonPlay(); });
  c.Register(this, k, "ButtonQuorvinBannerAd", [this] { ButtonQuorvinBannerAd(); });
  c.Register(this, k, "FadeInBlack", [this] { FadeInBlack(); });
  c.Register(this, k, "FadeOutBlack", [this] { FadeOutBlack(); });
  c.Register(this, k, "ResizedWindow", [this] { ResizedWindow(); });
}

}  // namespace game
