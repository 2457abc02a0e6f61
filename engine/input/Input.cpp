/*
 * Replays the queued events one at a time to build the state of a frame. BeginFrame first drops
 * what belonged to the previous frame, then passes pointer and key events to OnPointer and OnKey.
 * These update state that outlives the frame (held_, pointers_, the primary pointer) beside lists
 * that last for one frame (pressed_, released_). The key queries only search those lists, so their
 * answers stay the same until the next BeginFrame.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/input/Utf8.h"

namespace engine {
namespace {

// The character counts only for Key::Char; any other key matches whatever ch it carries.
bool SameKey(const KeyEvent& a, Key k, char32_t ch) {
  return a.key == k && (k != Key::Char || a.ch == ch);
}

// Without ch, a search for Key::Char finds only an event whose ch is 0, so letters need
// CharPressed.
bool Contains(const std::vector<KeyEvent>& list, Key k, char32_t ch = 0) {
  return std::any_of(list.begin(), list.end(),
                     [&](const KeyEvent& e) { return SameKey(e, k, ch); });
}

}  // namespace

void Input::BeginFrame(double now) {
  // An event pushed while the loop below runs lands in queue_ and waits for the next frame; frame_
  // is not disturbed.
  frame_ = std::move(queue_);
  queue_.clear();

  // A pointer that went up or was cancelled last frame stayed listed for that one frame so its
  // flags could be read; it goes now.
  std::erase_if(pointers_, [](const PointerState& p) { return !p.down; });
  for (PointerState& p : pointers_) p.pressed = p.released = p.cancelled = false;
  primaryPressed_ = primaryReleased_ = false;
  pressed_.clear();
  released_.clear();
  text_.clear();
  wheel_ = 0;
  window_.clear();
  gestures_.BeginFrame(now);

  // State first, then the recogniser, event by event: a gesture listener sees the state as
  // of the event that made the gesture.
  for (const InputEvent& e : frame_) {
    if (const auto* p = std::get_if<PointerEvent>(&e)) {
      OnPointer(*p);
    } else if (const auto* k = std::get_if<KeyEvent>(&e)) {
      OnKey(*k);
    } else if (const auto* t = std::get_if<TextEvent>(&e)) {
      text_ += CleanTypedText(t->utf8);
    } else if (const auto* w = std::get_if<WheelEvent>(&e)) {
      wheel_ += w->steps;
    } else if (const auto* win = std::get_if<WindowEvent>(&e)) {
      window_.push_back(*win);
      if (win->kind == WindowEvent::Kind::FocusLost || win->kind == WindowEvent::Kind::Minimized) {
        // Releases made while away never arrive; nothing may stay held.
        held_.clear();
        // The cancels go to OnPointer alone, not into frame_ or the recogniser, which gets the
        // window event itself. A cancelled primary pointer reports no release.
        for (PointerState& ps : pointers_) {
          if (ps.down) OnPointer({PointerEvent::Phase::Cancel, ps.id, ps.position, ps.touch});
        }
      }
    }
    gestures_.Feed(e);
  }
}

void Input::EndFrame() {}

PointerState* Input::FindPointer(int id) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [id](const PointerState& p) { return p.id == id; });
  return it == pointers_.end() ? nullptr : &*it;
}

const PointerState* Input::Pointer(int id) const {
  return const_cast<Input*>(this)->FindPointer(id);
}

void Input::OnPointer(const PointerEvent& e) {
  PointerState* p = FindPointer(e.id);
  // Taken before the switch, because Up and Cancel reset primary_ to -1 and the position update at
  // the end still asks.
  const bool isPrimary = primary_ >= 0 && e.id == primary_;
  switch (e.phase) {
    case PointerEvent::Phase::Down:
      if (!p) {
        pointers_.push_back({e.id, e.touch, e.position});
        p = &pointers_.back();
      }
      p->down = p->pressed = true;
      if (primary_ < 0) {
        primary_ = e.id;
        primaryDown_ = primaryPressed_ = true;
        // The taker is forgotten only here, so a claim lasts through later frames and the release
        // until the next primary press.
        pressTaker_ = nullptr;
      }
      break;
    case PointerEvent::Phase::Move:
      break;
    case PointerEvent::Phase::Up:
    case PointerEvent::Phase::Cancel:
      if (!p || !p->down) return;  // an up without a down
      p->down = false;
      if (e.phase == PointerEvent::Phase::Up) {
        p->released = true;
      } else {
        p->cancelled = true;
      }
      if (isPrimary) {
        primary_ = -1;
        primaryDown_ = false;
        primaryReleased_ = e.phase == PointerEvent::Phase::Up;
      }
      break;
  }
  if (p) p->position = e.position;
  // A hovering pointer moves the primary position only while nothing is held.
  if (e.id == primary_ || primary_ < 0 || isPrimary) primaryPos_ = e.position;
}

bool Input::TakePress(const void* taker) {
  if (!taker || (pressTaker_ && pressTaker_ != taker)) return false;
  pressTaker_ = taker;
  return true;
}

void Input::OnKey(const KeyEvent& k) {
  mods_ = k.mods;
  if (k.pressed) {
    pressed_.push_back(k);
    // A repeated press without a release is listed in pressed_ each time but held once.
    if (!Contains(held_, k.key, k.ch)) held_.push_back(k);
  } else {
    released_.push_back(k);
    std::erase_if(held_, [&](const KeyEvent& h) { return SameKey(h, k.key, k.ch); });
  }
}

bool Input::KeyPressed(Key k) const {
  return Contains(pressed_, k);
}
bool Input::KeyReleased(Key k) const {
  return Contains(released_, k);
}
bool Input::KeyHeld(Key k) const {
  return Contains(held_, k);
}
bool Input::CharPressed(char32_t ch) const {
  return Contains(pressed_, Key::Char, ch);
}

}  // namespace engine
