#pragma once
// Input as plain data: what a window backend or a script pushes into Input each frame.
#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/Math.h"

namespace engine {

// Keys the game reacts to; letters and digits come as Char with their character.
enum class Key {
  Unknown,
  Back,  // Escape / Android back
  Menu,  // the menu key (Application key on PC keyboards)
  Return,
  KeypadEnter,
  Backspace,
  Delete,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Space,
  F11,
  Char,  // a letter or digit; see KeyEvent::ch
};

struct Modifiers {
  bool shift = false, ctrl = false, alt = false, super = false;
  friend bool operator==(Modifiers, Modifiers) = default;
};

// Screen pixels, origin at the top left.
struct PointerEvent {
  enum class Phase { Down, Move, Up, Cancel } phase = Phase::Down;
  int id = 0;  // 0 for the mouse, the finger id for touches
  Vec2 position;
  bool touch = false;
};

struct KeyEvent {
  bool pressed = true;  // false: released
  Key key = Key::Unknown;
  char32_t ch = 0;  // for Key::Char, lower case
  Modifiers mods;
};

// UTF-8 text typed or pasted.
struct TextEvent {
  std::string utf8;
};

// Mouse wheel: positive steps away from the user (zoom in / scroll up).
struct WheelEvent {
  float steps = 0;
  Vec2 position;
};

// The window: resized to a new pixel size, focus lost or gained, closed.
struct WindowEvent {
  enum class Kind { Resized, FocusLost, FocusGained, Minimized, Restored, CloseRequested } kind;
  int width = 0, height = 0;
};

using InputEvent = std::variant<PointerEvent, KeyEvent, TextEvent, WheelEvent, WindowEvent>;

}  // namespace engine
