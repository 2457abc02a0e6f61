#pragma once
// The main scene's parts, built in code: each function makes one part of the tree under the
// node it is given and returns what it made, and `SceneMain` keeps those in its fields. The
// parts that need the scene itself (the options screen, the accounts panel, the list
// screens, the ads and the online hooks) are built by the scene between them, in the order of
// `SceneMain::BuildScene`, which is the order the nodes are made in.
#include "engine/core/Math.h"

namespace engine {
class Node;
class SlicedSprite;
}  // namespace engine

namespace game {

class Board;
class BoardHost;
class BoardKeyboard;
class FinishedBehaviour;
class GameMenuBehaviour;
class HudCounters;
class MessageBoxBehaviour;
class PopupMessageBehaviour;
class PopupProgressBehaviour;
class PuzzleMenuBehaviour;
class QuorvinPanel;
class SoundCore;
class StarsBehaviour;
class StartupBehaviour;
class UndoSlide;

// The board with its keyboard component, and the node that holds the board's undo strip with
// the slide that shows and hides it (parked at `undoHidden`, backing hidden).
struct BoardPart {
  Board* board = nullptr;
  BoardKeyboard* keyboard = nullptr;
  engine::Node* undoHolder = nullptr;
  UndoSlide* undoSlide = nullptr;
};
BoardPart BuildBoardPart(engine::Node& gameRoot, BoardHost* host, engine::Vec3 undoHidden);

// The two menu buttons, the clock and matches counters, and the stars counter.
struct HudPart {
  engine::Node* buttonMenu = nullptr;
  engine::Node* buttonPuzzleMenu = nullptr;
  HudCounters* counters = nullptr;
  engine::Node* panelStars = nullptr;
  StarsBehaviour* stars = nullptr;
};
HudPart BuildHudPart(engine::Node& ui, SoundCore* soundCore);

// A panel and the node it sits on.
template <typename Panel>
struct Placed {
  Panel* panel = nullptr;
  engine::Node* node = nullptr;
};

// The two bars, the title and the titled full screens.
struct PanelPart {
  Placed<GameMenuBehaviour> gameMenu;
  Placed<PuzzleMenuBehaviour> puzzleMenu;
  Placed<StartupBehaviour> startup;
  Placed<QuorvinPanel> boardGroups, boards, daily, goals, help, credits;
};
PanelPart BuildPanelPart(engine::Node& ui, Board* board);

// The panels of play: no more matches, the finished screen over its black backing.
struct PlayPart {
  engine::Node* noMoreMatches = nullptr;
  engine::SlicedSprite* blackBackground = nullptr;
  engine::Node* finished = nullptr;
  engine::Node* finishedWindow = nullptr;
  FinishedBehaviour* finishedPanel = nullptr;
};
PlayPart BuildPlayPart(engine::Node& ui, SoundCore* soundCore);

// The message box and the two popups, parked until shown.
struct MessagePart {
  MessageBoxBehaviour* messageBox = nullptr;
  PopupMessageBehaviour* popupMessage = nullptr;
  PopupProgressBehaviour* popupProgress = nullptr;
};
MessagePart BuildMessagePart(engine::Node& ui);

// An inactive node parked off screen at depth `z` (the ads' panels).
engine::Node* BuildParkedNode(engine::Node& ui, const char* name, float z);
// The start-up overlay: black over everything until the first fade.
engine::SlicedSprite* BuildFadePart(engine::Node& ui);

}  // namespace game
