#pragma once
// Input state for the current frame, fed with InputEvents by a window backend or a script.
// BeginFrame turns the queued events into this frame's state (pointer, keys, text, wheel,
// window) and runs the gesture recogniser over them, in the order they were pushed.
//
// The primary pointer is the one that went down while no other was down (the mouse or the
// first finger); with nothing down it is whichever pointer moved last, so a hovering mouse
// still has a position. `PointerDown` is true when the primary pointer was down at any moment
// of the frame, so a press and release that fall into one frame are still seen.
//
// A press of the primary pointer belongs to whoever takes it first (`TakePress`): the list,
// box or button that was under the pointer when it went down. Whatever comes into view later
// in the same frame, or is opened by the press itself, finds the press taken and lets it be,
// so a click that opens a screen never acts on that screen as well.
#include <string>
#include <vector>

#include "engine/input/Gestures.h"
#include "engine/input/InputEvent.h"

namespace engine {

struct PointerState {
  int id = 0;
  bool touch = false;
  Vec2 position;
  bool down = false;       // still down after this frame's events
  bool pressed = false;    // went down this frame
  bool released = false;   // came up this frame (not set by a cancel)
  bool cancelled = false;  // taken away by the system this frame
};

class Input {
 public:
  explicit Input(GestureSettings settings = {}) : gestures_(settings) {}

  void Push(InputEvent e) { queue_.push_back(std::move(e)); }
  // Processes the events queued since the last frame. `now` is the game time.
  void BeginFrame(double now);
  void EndFrame();

  const std::vector<InputEvent>& FrameEvents() const { return frame_; }
  // This frame had events, more are queued, or a pointer is down (a gesture may be under way):
  // the game is to step again at once.
  bool HadEvents() const { return !frame_.empty() || !queue_.empty() || !pointers_.empty(); }

  // The primary pointer.
  Vec2 PointerPosition() const { return primaryPos_; }
  bool PointerDown() const { return primaryDown_ || primaryPressed_; }
  bool PointerHeld() const { return primaryDown_; }
  bool PointerPressed() const { return primaryPressed_; }
  bool PointerReleased() const { return primaryReleased_; }
  // Claims the latest press of the primary pointer for `taker`: true when it was nobody's or
  // already `taker`'s. A new press is nobody's; so is a release without any press before it.
  bool TakePress(const void* taker);
  // The latest press was taken by `taker` (a release acts only for the one that took its press).
  bool PressTakenBy(const void* taker) const { return taker && pressTaker_ == taker; }
  // Every pointer down now or released this frame.
  const std::vector<PointerState>& Pointers() const { return pointers_; }
  const PointerState* Pointer(int id) const;

  // Keys by kind; letters and digits through CharPressed (lower case).
  bool KeyPressed(Key k) const;
  bool KeyReleased(Key k) const;
  bool KeyHeld(Key k) const;
  bool CharPressed(char32_t ch) const;
  bool BackPressed() const { return KeyPressed(Key::Back); }
  bool MenuPressed() const { return KeyPressed(Key::Menu); }
  bool EnterPressed() const { return KeyPressed(Key::Return) || KeyPressed(Key::KeypadEnter); }
  const std::vector<KeyEvent>& KeysPressed() const { return pressed_; }
  const std::vector<KeyEvent>& KeysReleased() const { return released_; }
  // As carried by the latest key event.
  Modifiers modifiers() const { return mods_; }

  // Text typed or pasted this frame, valid UTF-8 without control characters.
  const std::string& Text() const { return text_; }
  float WheelSteps() const { return wheel_; }
  const std::vector<WindowEvent>& WindowEvents() const { return window_; }

  GestureRecognizer& gestures() { return gestures_; }
  const std::vector<Gesture>& Gestures() const { return gestures_.FrameGestures(); }

 private:
  void OnPointer(const PointerEvent& p);
  void OnKey(const KeyEvent& k);
  PointerState* FindPointer(int id);

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> frame_;
  std::vector<PointerState> pointers_;
  int primary_ = -1;  // id of the primary pointer while it is down
  Vec2 primaryPos_;
  bool primaryDown_ = false, primaryPressed_ = false, primaryReleased_ = false;
  const void* pressTaker_ = nullptr;  // who took the latest primary press
  std::vector<KeyEvent> pressed_, released_, held_;
  Modifiers mods_;
  std::string text_;
  float wheel_ = 0;
  std::vector<WindowEvent> window_;
  GestureRecognizer gestures_;
};

}  // namespace engine
