/*
 * Translates one SDL event at a time into zero or more engine events appended to the caller's
 * list. TranslateSdlEvent switches on the event type and uses KeyOf and WindowKindOf for the key
 * and window tables. It keeps no state between calls: scale, drawable size, last mouse position
 * and clipboard access all come from the context, which the caller must keep up to date.
 */
#include "engine/render/SdlEvents.h"

#include <SDL.h>

#include <optional>

namespace engine {

namespace {

// Each KMOD mask used here joins the left and right key bits, so either side sets the flag.
Modifiers ModsOf(Uint16 mod) {
  Modifiers m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  m.super = (mod & KMOD_GUI) != 0;
  return m;
}

// A key that is not listed leaves e.key at Key::Unknown, which makes TranslateSdlEvent drop the
// event.
KeyEvent KeyOf(const SDL_KeyboardEvent& k) {
  KeyEvent e;
  e.pressed = k.type == SDL_KEYDOWN;
  e.mods = ModsOf(k.keysym.mod);
  const SDL_Keycode code = k.keysym.sym;
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      e.key = Key::Back;
      break;
    case SDLK_APPLICATION:
    case SDLK_MENU:
      e.key = Key::Menu;
      break;
    case SDLK_RETURN:
      e.key = Key::Return;
      break;
    case SDLK_KP_ENTER:
      e.key = Key::KeypadEnter;
      break;
    case SDLK_BACKSPACE:
      e.key = Key::Backspace;
      break;
    case SDLK_DELETE:
      e.key = Key::Delete;
      break;
    case SDLK_TAB:
      e.key = Key::Tab;
      break;
    case SDLK_LEFT:
      e.key = Key::Left;
      break;
    case SDLK_RIGHT:
      e.key = Key::Right;
      break;
    case SDLK_UP:
      e.key = Key::Up;
      break;
    case SDLK_DOWN:
      e.key = Key::Down;
      break;
    case SDLK_HOME:
      e.key = Key::Home;
      break;
    case SDLK_END:
      e.key = Key::End;
      break;
    case SDLK_SPACE:
      e.key = Key::Space;
      break;
    case SDLK_F11:
      e.key = Key::F11;
      break;
    default:
      // SDL's keycodes for letters and digits equal their ASCII codes, so the code is the
      // character. They ignore Shift: Shift+A still gives U'a', with mods.shift set.
      if ((code >= SDLK_a && code <= SDLK_z) || (code >= SDLK_0 && code <= SDLK_9)) {
        e.key = Key::Char;
        e.ch = static_cast<char32_t>(code);
      } else if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        e.key = Key::Char;
        // SDL numbers the keypad 1 to 9 in sequence and puts 0 after 9, hence the separate case
        // below. Keypad 3 gives U'1' + 2, which is U'3'.
        e.ch = U'1' + static_cast<char32_t>(code - SDLK_KP_1);
      } else if (code == SDLK_KP_0) {
        e.key = Key::Char;
        e.ch = U'0';
      }
  }
  return e;
}

std::optional<WindowEvent::Kind> WindowKindOf(Uint8 event) {
  switch (event) {
    // SDL sends SIZE_CHANGED for every change of size, including those the program makes itself,
    // while SDL_WINDOWEVENT_RESIZED covers only changes from outside.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return WindowEvent::Kind::Resized;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return WindowEvent::Kind::FocusLost;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return WindowEvent::Kind::FocusGained;
    case SDL_WINDOWEVENT_MINIMIZED:
      return WindowEvent::Kind::Minimized;
    case SDL_WINDOWEVENT_RESTORED:
      return WindowEvent::Kind::Restored;
    default:
      return std::nullopt;
  }
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& e, const SdlEventContext& ctx,
                       std::vector<InputEvent>& out) {
  const auto scaled = [&](float x, float y) {
    return Vec2{x * ctx.pointScale.x, y * ctx.pointScale.y};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come as finger events; SDL's mouse copies of them would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      // The mouse is reported as pointer 0 with touch false. With a pointScale of 2, a click at
      // (10, 20) comes out at (20, 40).
      out.push_back(PointerEvent{
          e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down : PointerEvent::Phase::Up, 0,
          scaled(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), false});
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      out.push_back(PointerEvent{
          PointerEvent::Phase::Move, 0,
          scaled(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), false});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const auto phase = e.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                         : e.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                                  : PointerEvent::Phase::Move;
      // Finger positions are fractions of the window, so they are multiplied by the drawable size
      // and pointScale must not be applied as well. On an 800x600 drawable, (0.5, 0.25) becomes
      // (400, 150).
      const Vec2 p{e.tfinger.x * static_cast<float>(ctx.drawable.w),
                   e.tfinger.y * static_cast<float>(ctx.drawable.h)};
      out.push_back(PointerEvent{phase, static_cast<int>(e.tfinger.fingerId), p, true});
      return;
    }
    case SDL_MOUSEWHEEL: {
      float steps = e.wheel.preciseY;
      // SDL reverses the sign of the values when it reports a flipped direction; negating them
      // gives the same meaning for both settings.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      // A purely horizontal scroll has no vertical steps and produces no event.
      if (steps != 0) out.push_back(WheelEvent{steps, ctx.mouse});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyEvent k = KeyOf(e.key);
      if (k.key != Key::Unknown) out.push_back(k);
      // The key event has already been queued, so a listener sees Ctrl+V first and the pasted text
      // after it. An unset clipboard callback or an empty clipboard adds no text.
      if (k.pressed && k.key == Key::Char && k.ch == U'v' && k.mods.ctrl && ctx.clipboard) {
        std::string text = ctx.clipboard();
        if (!text.empty()) out.push_back(TextEvent{std::move(text)});
      }
      return;
    }
    case SDL_TEXTINPUT:
      out.push_back(TextEvent{std::string(e.text.text)});
      return;
    case SDL_QUIT:
      out.push_back(WindowEvent{WindowEvent::Kind::CloseRequested});
      return;
    case SDL_WINDOWEVENT:
      if (auto kind = WindowKindOf(e.window.event)) {
        WindowEvent w{*kind};
        // The size is taken from the context and not from the event, so ctx.drawable must already
        // hold the new size when this event is translated.
        if (*kind == WindowEvent::Kind::Resized) {
          w.width = ctx.drawable.w;
          w.height = ctx.drawable.h;
        }
        out.push_back(w);
      }
      return;
    default:
      return;
  }
}

}  // namespace engine
