/*
 * Builds the node tree of the main scene in parts: each function hangs its nodes under the given
 * parent, adds and wires their components, and returns plain pointers to what the scene has to
 * keep. The board part must come before the panels, because the title panel is built with the
 * board. Most panels start parked at a hidden height or switched off and are brought in later by
 * other code. What covers what is settled by the z values given here, a lower one being nearer to
 * the viewer: title -8, black background -11, full screens -20, bars -30, overlay -100.
 */
#include "game/scene/SceneParts.h"

#include <utility>

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/board/Board.h"
#include "game/board/BoardKeyboard.h"
#include "game/board/UndoSlide.h"
#include "game/scene/HudCounters.h"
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

// Taken from the panel class, so a node parked here stands at the same height that the panels use
// for hidden.
constexpr float kParked = QuorvinPanel::HIDDEN_Y;
// The undo strip's holder, in front of the board's tiles.
constexpr float kUndoDepth = -10;
// Resized to the screen by the layout; drawing far past the screen costs the software
// renderer dearly.
constexpr engine::Vec2 kFullScreen{2048, 2048};

// The offset counts from the chosen edge with y pointing up, so a node in an upper corner needs a
// negative y and one at the right edge a negative x.
GuiAnchor* Pin(engine::Node* node, H h, V v, engine::Vec2 offset) {
  auto* a = node->AddComponent<GuiAnchor>();
  a->anchorHorizontal = h;
  a->anchorVertical = v;
  a->anchorOffset = offset;
  return a;
}

// The node is parked before its component is added, and the extra arguments go to the panel's
// constructor. Build is left to the caller, since its arguments differ between panels.
template <typename Panel, typename... Args>
Placed<Panel> AddPanel(engine::Node& parent, const char* name, float z, Args&&... args) {
  engine::Node* node = ui::MakeNode(&parent, name, {0, kParked, z});
  return {node->AddComponent<Panel>(std::forward<Args>(args)...), node};
}

}  // namespace

BoardPart BuildBoardPart(engine::Node& gameRoot, BoardHost* host, engine::Vec3 undoHidden) {
  engine::Scene& scene = gameRoot.scene();
  BoardPart part;
  engine::Node* boardNode = scene.CreateNode("TheBoard", &gameRoot);
  // The board comes first because the undo slide below takes over its strip and its list.
  part.board = boardNode->AddComponent<Board>();
  part.board->host = host;
  part.keyboard = boardNode->AddComponent<BoardKeyboard>();
  part.undoHolder = scene.CreateNode("GoUndoList", &gameRoot);
  part.undoSlide = part.undoHolder->AddComponent<UndoSlide>();
  part.undoSlide->Hidden = undoHidden.xy();
  part.undoSlide->Strip = part.board->TheUndoStrip;
  Board* board = part.board;
  // Captures the board pointer and not the part, which is a local that is gone when this function
  // returns. Matched tiles still in flight keep the strip out.
  part.undoSlide->HoldsShown = [board] { return !board->ListAnimationTileMatch.empty(); };
  // Needs Hidden to be set already. Hidden keeps only x and y, so the depth is passed here: a z of
  // 0 becomes -10.
  part.undoSlide->PlaceHidden(undoHidden.z + kUndoDepth);
  // Moved under the holder so that the list travels with the slide; a board without a list is left
  // as it is.
  if (part.board->TransformUndoList) part.board->TransformUndoList->SetParent(part.undoHolder);
  return part;
}

HudPart BuildHudPart(engine::Node& ui, SoundCore* soundCore) {
  HudPart part;
  engine::Node* hud = ui::MakeNode(&ui, "Hud", {0, 0, -5});
  ui::ButtonStyle corner;
  corner.size = {64, 64};
  corner.iconSize = 40;
  corner.icon = "menu";
  corner.backing = "panel";
  part.buttonMenu =
      &ui::MakeButton(hud, "GoButtonMenu", {}, "SceneMain.ButtonMenu", corner)->node();
  // The button is 64 wide, so a centre 48 from the edges leaves a margin of 48 - 32 = 16.
  Pin(part.buttonMenu, H::Left, V::Upper, {48, -48});
  corner.icon = "puzzle-menu";
  part.buttonPuzzleMenu =
      &ui::MakeButton(hud, "GoButtonPuzzleMenu", {}, "SceneMain.ButtonPuzzleMenu", corner)->node();
  Pin(part.buttonPuzzleMenu, H::Right, V::Upper, {-48, -48});
  // Find("Backing") relies on the backing named in the shared style. Both buttons start switched
  // off and appear only when the scene has a use for them.
  for (engine::Node* b : {part.buttonMenu, part.buttonPuzzleMenu}) {
    b->Find("Backing")->color = ui::kPanel;
    b->SetActive(false);
  }

  part.counters = hud->AddComponent<HudCounters>();
  part.counters->Build();

  // In front of the bars at -30, so the star counter stays visible over an open menu.
  part.panelStars = ui::MakeNode(&ui, "TransformPanelStars", {0, 0, -36});
  part.stars = BuildStarsCounter(*part.panelStars);
  part.stars->soundCore = soundCore;
  return part;
}

PanelPart BuildPanelPart(engine::Node& ui, Board* board) {
  PanelPart part;
  part.gameMenu = AddPanel<GameMenuBehaviour>(ui, "TransformPanelLeftGameMenu", -30);
  part.gameMenu.panel->Build();
  part.puzzleMenu = AddPanel<PuzzleMenuBehaviour>(ui, "TransformPanelLeftPuzzleMenu", -30);
  part.puzzleMenu.panel->Build();

  part.startup = AddPanel<StartupBehaviour>(ui, "TransformPanelRightStartup", -8);
  part.startup.panel->Build(board);
  part.startup.panel->HideNode();
  // The title doesn't slide in: it is moved from the parked height to its final place now, and
  // showing it only means switching the node on.
  part.startup.node->localPosition = {0, 0, -8};

  struct Screen {
    const char* node;
    const char* title;
    bool ads;
    // Points at the member to fill, so one loop can serve screens that are kept under different
    // names. The pointers lead into the local part and are used only before it is returned.
    Placed<QuorvinPanel>* placed;
  };
  const Screen screens[] = {
      {"TransformPanelRightBoardsGroups", "MENU BOARDS", false, &part.boardGroups},
      {"TransformPanelRightBoards", "MENU BOARDS", false, &part.boards},
      {"TransformPanelRightDaily", "MENU DAILY BOARDS", true, &part.daily},
      {"TransformPanelRightGoals", "MENU GOALS", false, &part.goals},
      {"TransformPanelRightHelp", "MENU HELP", false, &part.help},
      {"TransformPanelRightCredits", "MENU CREDITS", true, &part.credits},
  };
  for (const Screen& s : screens) {
    // The screens can share one depth because they replace each other and are not open together.
    Placed<ScreenPanel> screen = AddPanel<ScreenPanel>(ui, s.node, -20, s.title, s.ads);
    screen.panel->Build();
    *s.placed = {screen.panel, screen.node};
  }
  return part;
}

PlayPart BuildPlayPart(engine::Node& ui, SoundCore* soundCore) {
  PlayPart part;
  part.noMoreMatches = BuildParkedNode(ui, "TransformPanelNoMoreMatches", -14);
  engine::Node* nmm = ui::MakeNode(part.noMoreMatches, "Window");
  // The anchor sits on the child, which leaves the position of the parked parent free for the
  // slide.
  Pin(nmm, H::Center, V::Lower, {0, 72});
  ui::MakeCard(nmm, {480, 72});
  ui::LabelStyle body;
  body.size = ui::kTypeBody;
  ui::MakeLabel(nmm, "Text", {0, 0, -1}, "NO MORE MATCHES", body);

  engine::Node* black = ui::MakeNode(&ui, "SpriteBlackBackground", {0, 0, -11});
  part.blackBackground = ui::AddSliced(black, "white", kFullScreen);
  // Clear and switched off, so a fade begins from nothing. At -11 it darkens the board, counters
  // and title but not the finished panel at -12.
  black->color = engine::Color::Clear();
  black->SetActive(false);

  part.finished = BuildParkedNode(ui, "TransformPanelFinished", -12);
  // Made before the panel that is built around it, since BuildFinishedPanel takes the window as an
  // argument.
  part.finishedWindow = ui::MakeNode(part.finished, "TransformPanelFinishedWindow");
  part.finishedPanel = BuildFinishedPanel(*part.finished, part.finishedWindow);
  part.finishedPanel->soundCore = soundCore;
  return part;
}

MessagePart BuildMessagePart(engine::Node& ui) {
  // Fetched once and shared by the three message panels.
  const auto atlas = ui::MainAtlas(ui.scene());
  MessagePart part;
  part.messageBox = BuildMessageBox(ui, atlas);
  part.popupMessage = BuildPopupMessage(ui, atlas);
  part.popupProgress = BuildPopupProgress(ui, atlas);
  return part;
}

// Unlike AddPanel this adds no component and switches the node off itself, so whoever shows it
// must both activate it and move it.
engine::Node* BuildParkedNode(engine::Node& ui, const char* name, float z) {
  engine::Node* n = ui::MakeNode(&ui, name, {0, kParked, z});
  n->SetActive(false);
  return n;
}

engine::SlicedSprite* BuildFadePart(engine::Node& ui) {
  engine::Node* n = ui::MakeNode(&ui, "SpriteOverlayBlackBackground", {0, 0, -100});
  engine::SlicedSprite* overlay = ui::AddSliced(n, "white", kFullScreen);
  // Starts opaque and is not switched off here, so it covers everything until it is faded or
  // hidden.
  overlay->node().color = engine::Color::Black();
  return overlay;
}

}  // namespace game
