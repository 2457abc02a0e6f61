#pragma once
// The keyboard focus over the screen in front of the player (menus, panels, lists, the
// options): the owner hands in the screen's targets every frame, the focus keeps the one it
// holds, walks them by the keys in reading order (FocusOrder.h), scrolls a list to keep the
// focused target in view and draws one ring round it, the same look as the board's ring.
//
// Keys: Tab and Shift+Tab walk all targets (wrapping), the arrows move by rows and columns
// (Left and Right first adjust a slider), Enter or Space acts on the target.
//
// Decisions that are not obvious:
// - The focus starts on the first target of a screen whenever the screen changes, and moves
//   to the nearest earlier target when its own leaves (a list refilled by a filter).
// - The ring shows only once a key has moved or used the focus (a pointer press puts it away
//   again), or always while spoken feedback is on: a mouse player never sees it.
// - What is spoken comes out once per change of focus and again after the target acted (a
//   check box says its new state); the owner fetches it with TakeSpeech.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Node.h"
#include "game/ui/focus/FocusOrder.h"

namespace engine {
class Scene;
class SpriteCollection;
}  // namespace engine

namespace game {

struct FocusItem {
  engine::Node* node = nullptr;
  // The box in the node's local units.
  engine::Vec2 center;
  engine::Vec2 size;
  std::function<void()> activate;
  std::function<bool(int step)> adjust;
  std::function<std::string()> spoken;
  bool takesText = false;
  // Targets of a lower layer come first (the screen before the menu bar over it); each layer
  // in its own reading order.
  int layer = 0;

  engine::Rect WorldBox() const;
};

class ScreenFocus {
 public:
  // The ring's colours are the board ring's: a dark band and a light line inside it.
  static constexpr engine::Color RingOuterColor{0.09f, 0.05f, 0.16f, 1};
  static constexpr engine::Color RingInnerColor{1, 0.86f, 0.18f, 1};

  // The targets now, in any order. `screen` tells screens apart: a new one starts the focus
  // on its first target.
  void SetItems(const void* screen, std::vector<FocusItem> items);
  // One key press; true when the focus used it.
  bool Key(const engine::KeyEvent& key);
  // Moves the focus to the target on `node` (for a pointer that chose it); false when none.
  bool FocusNode(const engine::Node* node);

  // The targets in reading order, and the position of the focused one (npos: none).
  const std::vector<FocusItem>& Ordered() const { return ordered_; }
  size_t FocusedIndex() const { return focused_; }
  const FocusItem* Focused() const;
  static constexpr size_t npos = static_cast<size_t>(-1);

  // The words of the focused target when there is news since the last call, else empty.
  std::string TakeSpeech();

  // The ring: built once under `parent` (the interface root) from the atlas' frames, placed
  // by Update round the focused target while `showRing`.
  void BuildRing(engine::Node* parent, std::shared_ptr<const engine::SpriteCollection> atlas);
  void UpdateRing(bool showRing);
  bool RingShown() const;
  // A pointer press puts the ring away until the next key.
  void PointerPressed() { keyboardInUse_ = false; }
  bool KeyboardInUse() const { return keyboardInUse_; }

 private:
  void FocusAt(size_t index);
  void Reveal(const FocusItem& item);

  const void* screen_ = nullptr;
  std::vector<FocusItem> ordered_;
  std::vector<focus::Spot> spots_;
  focus::Order order_;
  size_t focused_ = npos;
  engine::NodeRef focusedNode_;
  bool speak_ = false;
  bool keyboardInUse_ = false;
  engine::NodeRef ringOuter_;
  engine::NodeRef ringInner_;
};

}  // namespace game
