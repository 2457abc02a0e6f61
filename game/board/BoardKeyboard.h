#pragma once
// Playing the board from the keyboard, and hearing it: the component beside the `Board` on its
// node keeps a focused tile, draws the focus ring over it, acts on the board's keys and speaks
// what happens on the board when spoken feedback is on.
//
// Keys (the scene routes them here while the board is what the player is looking at): arrows
// move the focus on screen, Tab and Shift+Tab walk the free tiles, Enter or Space acts as a
// tap on the focused tile, H hint, S shuffle, Ctrl+Z undo of the last pair, R restart (with
// its question), D a spoken description of the board.
//
// Decisions that are not obvious:
// - Enter goes through the board's own tap walk with the focused tile as the only tile under
//   the finger, so selection, matching, the shake of a locked tile and the menus behave
//   exactly as for a tap on that tile, without another tile lying over its centre taking it.
// - What the board does is spoken from what changed since the last frame (selection, tiles
//   left, the undo list, the finish), not from the key that caused it, so a mouse or touch
//   player with speech on hears the same as a keyboard player.
// - The focus is checked every frame against the board: after a match, a shuffle or a new
//   board it moves by the focus rules; while pairs fly back from the strip it waits, so that
//   an undo can hand it to the tile coming back.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Component.h"
#include "game/board/rules/BoardModel.h"
#include "game/board/rules/Focus.h"

namespace engine {
class Node;
class SlicedSprite;
}  // namespace engine

namespace game {

class Board;

class BoardKeyboard : public engine::Component {
 public:
  // The ring's colours: a dark outer band and a light inner line, so that one of the two
  // stands out against every tile face and body and against light and dark backgrounds.
  static constexpr engine::Color RingOuterColor{0.09f, 0.05f, 0.16f, 1};
  static constexpr engine::Color RingInnerColor{1, 0.86f, 0.18f, 1};

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

  // One key press while the board has the keys; true when the board used it.
  bool HandleKey(const engine::KeyEvent& key);

  // The focused tile (a model index), or NO_TILE.
  int32_t focus() const { return focus_; }
  // Moves the focus to `tile` and speaks it (no-op for a tile that cannot hold the focus).
  void SetFocus(int32_t tile);
  // The focus ring is on screen: while the keyboard is in use (a pointer press puts it away)
  // or spoken feedback is on.
  bool RingShown() const;

  // Key actions, also offered to the scene's routing.
  void MoveFocus(rules::FocusDirection direction);
  void TabFocus(bool backwards);
  void ActivateFocus();
  void HintKey();
  void ShuffleKey();
  void UndoKey();
  void RestartKey();
  void DescribeKey();

 private:
  rules::TileSpacing Spacing() const;
  std::string Face(int32_t tile) const;
  void Say(std::string sentence);
  void SayFocus();
  void KeepFocusValid();
  void NoticeChanges();
  void PlaceRing();
  void BuildRing();

  Board* board_ = nullptr;
  int32_t focus_ = rules::NO_TILE;
  engine::Vec2 focusPoint_;
  bool keyboardInUse_ = false;
  engine::Node* ringOuter_ = nullptr;
  engine::Node* ringInner_ = nullptr;
  std::vector<std::string> pending_;  // sentences of this frame, spoken as one
  // What the board was at the last frame, to tell what changed.
  struct Seen {
    uint64_t deals = 0;
    int32_t selected = rules::NO_TILE;
    int32_t tilesLeft = -1;
    size_t undoCount = 0;
    int32_t lastPairFace = -1;
    int32_t shuffles = 0;
    int32_t matches = -1;
    bool completed = false;
  } seen_;
};

}  // namespace game
