// The main scene built in code: the board and its undo strip on the game layer; on the
// interface layer the menu buttons, clock, matches and stars, the two bars, every full
// screen, the panels of play, the parked nodes of the message box and popups, and the fades.
//
// Depths on the interface layer (smaller is nearer): the counters -5, the tutorial -6, the
// finished screen's black -11 and window -12, the no-more-matches panel -14, full screens -20
// (a screen opened from the finished screen covers it), bars -30 (over full screens), stars
// -36, popups -40, message box -50, start-up overlay -100.
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/audio/AudioSetup.h"
#include "game/board/Board.h"
#include "game/board/BoardKeyboard.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/scene/HudCounters.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SceneMainAdapters.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/GuiAnchor.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/PopupProgressBehaviour.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/panels/ScreenPanel.h"
#include "game/ui/panels/StartupBehaviour.h"
#include "game/ui/panels/UiKit.h"
#include "game/ui/stars/FinishedBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"
#include "game/ui/stars/StarsBuild.h"

namespace game {
namespace {

using H = GuiAnchor::AnchorHorizontal;
using V = GuiAnchor::AnchorVertical;

constexpr float kParked = QuorvinPanel::HIDDEN_Y;
// Resized to the screen by the layout; drawing far past the screen costs the software
// renderer dearly.
constexpr engine::Vec2 kFullScreen{2048, 2048};

GuiAnchor* Pin(engine::Node* node, H h, V v, engine::Vec2 offset) {
  auto* a = node->AddComponent<GuiAnchor>();
  a->anchorHorizontal = h;
  a->anchorVertical = v;
  a->anchorOffset = offset;
  return a;
}

engine::Node* Parked(engine::Node* parent, const char* name, float z) {
  engine::Node* n = ui::MakeNode(parent, name, {0, kParked, z});
  n->SetActive(false);
  return n;
}

template <typename Panel, typename... Args>
Panel* AddPanel(engine::Node* parent, const char* name, float z, engine::Node*& node,
                Args&&... args) {
  node = ui::MakeNode(parent, name, {0, kParked, z});
  return node->AddComponent<Panel>(std::forward<Args>(args)...);
}

engine::SlicedSprite* FullScreenSprite(engine::Node* parent, const char* name, float z) {
  engine::Node* n = ui::MakeNode(parent, name, {0, 0, z});
  return ui::AddSliced(n, "white", kFullScreen);
}

}  // namespace

void SceneMain::BuildScene() {
  engine::Node* gameRoot = scene().CreateNode("GameRoot", &node());
  engine::Node* boardNode = scene().CreateNode("TheBoard", gameRoot);
  TheBoard = boardNode->AddComponent<Board>();
  TheBoard->host = boardAdapter_.get();
  TheBoardKeyboard = boardNode->AddComponent<BoardKeyboard>();
  TheTileset = TheBoard->TheTileset;
  GoUndoList = scene().CreateNode("GoUndoList", gameRoot);
  GoUndoList->localPosition = positions.UNDO_LIST_HIDDEN + engine::Vec3{0, 0, -10};
  if (TheBoard->TransformUndoList) TheBoard->TransformUndoList->SetParent(GoUndoList);
  SetUndoBackgroundShown(false);

  engine::Node* sound = scene().CreateNode("Sound", &node());
  const AudioComponents audio = AddAudioComponents(*sound);
  TheSoundCore = audio.soundCore;
  TheMusicPlayer = audio.musicPlayer;

  interfaceRoot_ = ui::MakeNode(&node(), "Interface");
  BuildHud(interfaceRoot_);
  BuildPanels(interfaceRoot_);
  BuildPlayPanels(interfaceRoot_);
  BuildListScreens();
  TheTutorial = BuildTutorial(interfaceRoot_, tutorialAdapter_.get());
  TheTutorial->node().localPosition.z = -6;
  BuildFades(interfaceRoot_);
  HandHostsToPanels();
  BuildRoutes();
  tapListener_ = services().input->gestures().AddListener([this](const engine::Gesture& g) {
    if (g.type == engine::GestureType::Tap) OnTap(g);
  });
  LayoutInterface();
}

void SceneMain::BuildHud(engine::Node* ui) {
  engine::Node* hud = ui::MakeNode(ui, "Hud", {0, 0, -5});
  ui::ButtonStyle corner;
  corner.size = {64, 64};
  corner.iconSize = 40;
  corner.icon = "menu";
  corner.backing = "panel";
  GoButtonMenu = &ui::MakeButton(hud, "GoButtonMenu", {}, "SceneMain.ButtonMenu", corner)->node();
  Pin(GoButtonMenu, H::Left, V::Upper, {48, -48});
  corner.icon = "puzzle-menu";
  GoButtonPuzzleMenu =
      &ui::MakeButton(hud, "GoButtonPuzzleMenu", {}, "SceneMain.ButtonPuzzleMenu", corner)->node();
  Pin(GoButtonPuzzleMenu, H::Right, V::Upper, {-48, -48});
  for (engine::Node* b : {GoButtonMenu, GoButtonPuzzleMenu}) {
    b->Find("Backing")->color = ui::kPanel;
    b->SetActive(false);
  }

  TheCounters = hud->AddComponent<HudCounters>();
  TheCounters->Build();
  TextTime = TheCounters->TextTime;
  TextTimeShadow = TheCounters->TextTimeShadow;
  TextMatchesLeft = TheCounters->TextMatchesLeft;
  TextMatchesLeftShadow = TheCounters->TextMatchesLeftShadow;

  TransformPanelStars = ui::MakeNode(ui, "TransformPanelStars", {0, 0, -36});
  TheStarsBehaviour = BuildStarsCounter(*TransformPanelStars);
  TheStarsBehaviour->soundCore = TheSoundCore;
}

void SceneMain::BuildPanels(engine::Node* ui) {
  TheGameMenuBehaviour = AddPanel<GameMenuBehaviour>(ui, "TransformPanelLeftGameMenu", -30,
                                                     TransformPanelLeftGameMenu);
  TheGameMenuBehaviour->Build();
  ThePuzzleMenuBehaviour = AddPanel<PuzzleMenuBehaviour>(ui, "TransformPanelLeftPuzzleMenu", -30,
                                                         TransformPanelLeftPuzzleMenu);
  ThePuzzleMenuBehaviour->Build();

  TheStartupBehaviour =
      AddPanel<StartupBehaviour>(ui, "TransformPanelRightStartup", -8, TransformPanelRightStartup);
  TheStartupBehaviour->Build();
  TheStartupBehaviour->HideNode();
  TransformPanelRightStartup->localPosition = {0, 0, -8};

  struct Screen {
    const char* node;
    const char* title;
    bool ads;
    engine::Node** transform;
    QuorvinPanel** panel;
  };
  const Screen screens[] = {
      {"TransformPanelRightBoardsGroups", "MENU BOARDS", false, &TransformPanelRightBoardsGroups,
       &TheBoardGroupList},
      {"TransformPanelRightBoards", "MENU BOARDS", false, &TransformPanelRightBoards,
       &TheBoardList},
      {"TransformPanelRightDaily", "MENU DAILY BOARDS", true, &TransformPanelRightDaily,
       &TheDailyScreenBehaviour},
      {"TransformPanelRightGoals", "MENU GOALS", false, &TransformPanelRightGoals, &TheGoalList},
      {"TransformPanelRightHelp", "MENU HELP", false, &TransformPanelRightHelp, &TheHelpBehaviour},
      {"TransformPanelRightCredits", "MENU CREDITS", true, &TransformPanelRightCredits,
       &TheCreditsBehaviour},
  };
  for (const Screen& s : screens) {
    auto* panel = AddPanel<ScreenPanel>(ui, s.node, -20, *s.transform, s.title, s.ads);
    panel->Build();
    *s.panel = panel;
  }
  BuildAccountsPanel(ui);
  BuildOptions(ui);
}

void SceneMain::BuildPlayPanels(engine::Node* ui) {
  TransformPanelNoMoreMatches = Parked(ui, "TransformPanelNoMoreMatches", -14);
  engine::Node* nmm = ui::MakeNode(TransformPanelNoMoreMatches, "Window");
  Pin(nmm, H::Center, V::Lower, {0, 72});
  ui::MakeCard(nmm, {480, 72});
  ui::LabelStyle body;
  body.size = ui::kTypeBody;
  ui::MakeLabel(nmm, "Text", {0, 0, -1}, "NO MORE MATCHES", body);

  engine::Node* black = ui::MakeNode(ui, "SpriteBlackBackground", {0, 0, -11});
  SpriteBlackBackground = ui::AddSliced(black, "white", kFullScreen);
  black->color = engine::Color::Clear();
  black->SetActive(false);

  TransformPanelFinished = Parked(ui, "TransformPanelFinished", -12);
  TransformPanelFinishedWindow =
      ui::MakeNode(TransformPanelFinished, "TransformPanelFinishedWindow");
  TheFinishedBehaviour = BuildFinishedPanel(*TransformPanelFinished, TransformPanelFinishedWindow);
  TheFinishedBehaviour->soundCore = TheSoundCore;

  BuildMessages(ui);
  TransformPanelQuorvinAdBanner = Parked(ui, "TransformPanelQuorvinAdBanner", -44);
  // The house window comes over a message box that is open when it shows (the box waits
  // behind it); a paid interstitial still covers both.
  TransformPanelQuorvinAdInterstitial = Parked(ui, "TransformPanelQuorvinAdInterstitial", -60);
  ConnectAds();
  TransformPanelFps = Parked(ui, "TransformPanelFps", -50);
}

void SceneMain::BuildMessages(engine::Node* ui) {
  const auto atlas = ui::MainAtlas(scene());
  TheMessageBoxBehaviour = BuildMessageBox(*ui, atlas);
  TransformPanelMessageBox = &TheMessageBoxBehaviour->node();
  MessageBoxBehaviour::Hooks& hooks = TheMessageBoxBehaviour->hooks;
  hooks.isBannerAdShowing = [this] {
    return TransformPanelQuorvinAdBanner && TransformPanelQuorvinAdBanner->active();
  };
  BoardGroupList* groups = TheBoardGroups.get();
  hooks.forceBoardGroupSetup = [groups] { groups->ForceSetup(); };
  hooks.rateBoardNumbers = [groups] { return groups->RateBoardNumbers(); };
  ThePopupMessageBehaviour = BuildPopupMessage(*ui, atlas);
  TransformPanelPopupMessage = &ThePopupMessageBehaviour->node();
  ThePopupMessageBehaviour->addStars = [this](int32_t n) { TheStarsBehaviour->AddStars(n); };
  ThePopupProgressBehaviour = BuildPopupProgress(*ui, atlas);
  TransformPanelPopupProgress = &ThePopupProgressBehaviour->node();
  ConnectOnline();
}

void SceneMain::BuildFades(engine::Node* ui) {
  SpriteOverlayBlackBackground = FullScreenSprite(ui, "SpriteOverlayBlackBackground", -100);
  SpriteOverlayBlackBackground->node().color = engine::Color::Black();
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
