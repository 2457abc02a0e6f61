/*
 * Feeds hand-built SDL events to TranslateSdlEvent and checks the engine events that come out,
 * with no window or SDL start-up. Translate runs one event through a fresh output list, and
 * KeyDown builds the keyboard events. Events start zeroed, so each test sets only the fields that
 * the translation reads. std::get also checks the kind of event, since it throws when the variant
 * holds another type.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/render/SdlEvents.h"

namespace engine {
namespace {

// The default context has a scale of 1, an empty drawable and no clipboard callback, which is
// enough for keys and typed text.
std::vector<InputEvent> Translate(const SDL_Event& e, SdlEventContext ctx = {}) {
  std::vector<InputEvent> out;
  TranslateSdlEvent(e, ctx, out);
  return out;
}

// Builds a release instead of a press when `down` is false.
SDL_Event KeyDown(SDL_Keycode code, Uint16 mod = 0, bool down = true) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.keysym.sym = code;
  e.key.keysym.mod = mod;
  return e;
}

TEST(SdlEventsTest, MouseAndTouchBecomePointerEventsInDrawablePixels) {
  SdlEventContext ctx;
  ctx.pointScale = {2, 2};  // HiDPI: two device pixels per window point
  ctx.drawable = {800, 600};
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  auto out = Translate(e, ctx);
  ASSERT_EQ(out.size(), 1u);
  const auto& down = std::get<PointerEvent>(out[0]);
  EXPECT_EQ(down.phase, PointerEvent::Phase::Down);
  EXPECT_EQ(down.position, (Vec2{20, 40}));
  EXPECT_FALSE(down.touch);

  // The same left click, now marked as coming from a touch, must vanish, or one tap would act
  // twice.
  e.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch
  EXPECT_TRUE(Translate(e, ctx).empty());
  // Back to a real mouse, so that the button alone is the reason for the event being dropped.
  e.button.which = 0;
  e.button.button = SDL_BUTTON_RIGHT;
  EXPECT_TRUE(Translate(e, ctx).empty());

  SDL_Event f{};
  f.type = SDL_FINGERUP;
  f.tfinger.fingerId = 3;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  out = Translate(f, ctx);
  ASSERT_EQ(out.size(), 1u);
  const auto& up = std::get<PointerEvent>(out[0]);
  EXPECT_EQ(up.phase, PointerEvent::Phase::Up);
  // 0.5 of 800 and 0.25 of 600. The pointScale of 2 is still set in the context and must not
  // change the result.
  EXPECT_EQ(up.position, (Vec2{400, 150}));
  EXPECT_TRUE(up.touch);
  EXPECT_EQ(up.id, 3);
}

TEST(SdlEventsTest, KeysMapToGameKeys) {
  // `ch` is 0 for keys that carry no character; letters, digits and the keypad share Key::Char.
  struct Case {
    SDL_Keycode code;
    Key key;
    char32_t ch;
  } cases[] = {
      {SDLK_ESCAPE, Key::Back, 0},   {SDLK_APPLICATION, Key::Menu, 0},
      {SDLK_RETURN, Key::Return, 0}, {SDLK_KP_ENTER, Key::KeypadEnter, 0},
      {SDLK_a, Key::Char, U'a'},     {SDLK_z, Key::Char, U'z'},
      {SDLK_7, Key::Char, U'7'},     {SDLK_KP_3, Key::Char, U'3'},
      {SDLK_F11, Key::F11, 0},       {SDLK_BACKSPACE, Key::Backspace, 0},
  };
  for (const Case& c : cases) {
    // Shift is held for every case, which also shows that it changes the modifiers but not the
    // character: SDLK_a stays U'a'.
    auto out = Translate(KeyDown(c.code, KMOD_LSHIFT));
    ASSERT_EQ(out.size(), 1u) << c.code;
    const auto& k = std::get<KeyEvent>(out[0]);
    EXPECT_EQ(k.key, c.key) << c.code;
    EXPECT_EQ(k.ch, c.ch) << c.code;
    EXPECT_TRUE(k.mods.shift);
    EXPECT_TRUE(k.pressed);
  }
  // F5 has no engine key, so nothing is reported for it, while the release of a known key is
  // reported with pressed false.
  EXPECT_TRUE(Translate(KeyDown(SDLK_F5)).empty());
  EXPECT_FALSE(std::get<KeyEvent>(Translate(KeyDown(SDLK_a, 0, false))[0]).pressed);
}

TEST(SdlEventsTest, CtrlVPastesTheClipboardAsText) {
  SdlEventContext ctx;
  ctx.clipboard = [] { return std::string("ABC-123"); };
  auto out = Translate(KeyDown(SDLK_v, KMOD_LCTRL), ctx);
  // The key press comes first and the clipboard text second.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(std::get<KeyEvent>(out[0]).mods.ctrl);
  EXPECT_EQ(std::get<TextEvent>(out[1]).utf8, "ABC-123");
  EXPECT_EQ(Translate(KeyDown(SDLK_v), ctx).size(), 1u);  // plain v pastes nothing

  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // One character of two UTF-8 bytes, which must pass through unchanged.
  std::strcpy(t.text.text, "\xd0\x96");
  EXPECT_EQ(std::get<TextEvent>(Translate(t)[0]).utf8, "\xd0\x96");
}

TEST(SdlEventsTest, WheelAndWindowEvents) {
  SdlEventContext ctx;
  ctx.mouse = {5, 6};
  ctx.drawable = {1024, 768};
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.preciseY = 1.5f;
  // The zeroed direction field is SDL_MOUSEWHEEL_NORMAL, so the steps keep their sign here and
  // change it once the direction is flipped.
  EXPECT_FLOAT_EQ(std::get<WheelEvent>(Translate(w, ctx)[0]).steps, 1.5f);
  EXPECT_EQ(std::get<WheelEvent>(Translate(w, ctx)[0]).position, (Vec2{5, 6}));
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  EXPECT_FLOAT_EQ(std::get<WheelEvent>(Translate(w, ctx)[0]).steps, -1.5f);

  SDL_Event r{};
  r.type = SDL_WINDOWEVENT;
  r.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  // The event's own size fields are zero, so 1024x768 can only have come from the context.
  const auto resized = std::get<WindowEvent>(Translate(r, ctx)[0]);
  EXPECT_EQ(resized.kind, WindowEvent::Kind::Resized);
  EXPECT_EQ(resized.width, 1024);
  EXPECT_EQ(resized.height, 768);
  r.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_EQ(std::get<WindowEvent>(Translate(r)[0]).kind, WindowEvent::Kind::FocusLost);
  r.window.event = SDL_WINDOWEVENT_MINIMIZED;
  EXPECT_EQ(std::get<WindowEvent>(Translate(r)[0]).kind, WindowEvent::Kind::Minimized);
  SDL_Event q{};
  q.type = SDL_QUIT;
  EXPECT_EQ(std::get<WindowEvent>(Translate(q)[0]).kind, WindowEvent::Kind::CloseRequested);
}

}  // namespace
}  // namespace engine
