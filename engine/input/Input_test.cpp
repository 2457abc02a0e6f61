/*
 * Drives Input through whole frames of scripted events and checks the state left after each, then
 * checks CleanTypedText on malformed bytes. Each Input test builds its own Input and steps it with
 * Frame, so within a test the later expectations depend on what earlier frames left held, down or
 * taken. Times only need to move forward from frame to frame; no expectation reads them.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Utf8.h"

namespace engine {
namespace {

// Pushes the events and begins the frame, so the expectations that follow see exactly these events
// plus whatever is still held.
void Frame(Input& in, double now, std::vector<InputEvent> events) {
  for (auto& e : events) in.Push(std::move(e));
  in.BeginFrame(now);
}

// Takes the position before the id, unlike PointerEvent, so that mouse events can leave out id 0
// and touch.
PointerEvent Ptr(PointerEvent::Phase phase, Vec2 at, int id = 0, bool touch = false) {
  return {phase, id, at, touch};
}

TEST(InputTest, PrimaryPointerAcrossFrames) {
  using P = PointerEvent::Phase;
  Input in;
  Frame(in, 0.1, {Ptr(P::Move, {5, 6})});  // hovering mouse
  // A move without a press creates no PointerState, yet sets the position while no pointer is
  // primary.
  EXPECT_EQ(in.PointerPosition(), (Vec2{5, 6}));
  EXPECT_FALSE(in.PointerDown());

  Frame(in, 0.2, {Ptr(P::Down, {10, 10})});
  EXPECT_TRUE(in.PointerPressed());
  EXPECT_TRUE(in.PointerDown());
  EXPECT_TRUE(in.PointerHeld());

  // A second pointer does not take over the primary position.
  Frame(in, 0.3, {Ptr(P::Down, {90, 90}, 7, true), Ptr(P::Move, {12, 10})});
  // Pointer 7 did go down, but this flag follows the primary pointer, which is still id 0.
  EXPECT_FALSE(in.PointerPressed());
  // The press at (90, 90) left the primary position alone; only the move of id 0 to (12, 10)
  // changed it.
  EXPECT_EQ(in.PointerPosition(), (Vec2{12, 10}));
  ASSERT_EQ(in.Pointers().size(), 2u);
  ASSERT_NE(in.Pointer(7), nullptr);
  EXPECT_TRUE(in.Pointer(7)->pressed);
  EXPECT_TRUE(in.Pointer(7)->touch);

  Frame(in, 0.4, {Ptr(P::Up, {13, 10})});
  EXPECT_TRUE(in.PointerReleased());
  EXPECT_FALSE(in.PointerDown());
  // The release carries its own position, which counts although the pointer stops being primary in
  // the same event.
  EXPECT_EQ(in.PointerPosition(), (Vec2{13, 10}));
  ASSERT_NE(in.Pointer(0), nullptr);
  EXPECT_TRUE(in.Pointer(0)->released);

  Frame(in, 0.5, {});
  EXPECT_FALSE(in.PointerReleased());
  EXPECT_EQ(in.Pointer(0), nullptr);  // released pointers are gone a frame later
  // Pointer 7 never went up, so it outlives the primary one.
  EXPECT_EQ(in.Pointers().size(), 1u);
}

TEST(InputTest, PressAndReleaseInOneFrameAreBothSeen) {
  using P = PointerEvent::Phase;
  Input in;
  Frame(in, 1.0, {Ptr(P::Down, {1, 1}), Ptr(P::Up, {1, 1})});
  EXPECT_TRUE(in.PointerPressed());
  EXPECT_TRUE(in.PointerReleased());
  EXPECT_TRUE(in.PointerDown());  // was down during the frame
  // Held reflects the end of the frame, while down also counts the press within it.
  EXPECT_FALSE(in.PointerHeld());
}

TEST(InputTest, APressBelongsToItsFirstTaker) {
  using P = PointerEvent::Phase;
  Input in;
  // Only the addresses matter: a taker is compared by identity, and its value is not read.
  const int list = 0, screenOpenedByIt = 0;
  // A quick click: the first taker keeps the press, whatever comes after it in the frame
  // finds it taken, and the release is only the first taker's.
  Frame(in, 1.0, {Ptr(P::Down, {1, 1}), Ptr(P::Up, {1, 1})});
  EXPECT_TRUE(in.TakePress(&list));
  EXPECT_FALSE(in.TakePress(&screenOpenedByIt));
  // Asking again is harmless for the owner, so a taker may claim in every frame of a drag.
  EXPECT_TRUE(in.TakePress(&list));
  EXPECT_TRUE(in.PressTakenBy(&list));
  EXPECT_FALSE(in.PressTakenBy(&screenOpenedByIt));
  EXPECT_FALSE(in.TakePress(nullptr));
  EXPECT_FALSE(in.PressTakenBy(nullptr));

  // The next press is nobody's until taken, also in a frame of its own.
  Frame(in, 1.1, {Ptr(P::Down, {2, 2})});
  // The new press cleared the claim the list still had from the frame before.
  EXPECT_FALSE(in.PressTakenBy(&list));
  EXPECT_TRUE(in.TakePress(&screenOpenedByIt));
  Frame(in, 1.2, {Ptr(P::Up, {2, 2})});
  // The claim survives BeginFrame and the release itself, so the release can be matched to its
  // press.
  EXPECT_TRUE(in.PressTakenBy(&screenOpenedByIt));
  EXPECT_FALSE(in.TakePress(&list));
}

TEST(InputTest, KeysOfThisFrameWithModifiers) {
  Input in;
  Modifiers ctrl;
  ctrl.ctrl = true;
  Frame(in, 1.0,
        {KeyEvent{true, Key::Back}, KeyEvent{true, Key::KeypadEnter}, KeyEvent{true, Key::Menu},
         KeyEvent{true, Key::Char, U'v', ctrl}});
  EXPECT_TRUE(in.BackPressed());
  EXPECT_TRUE(in.MenuPressed());
  EXPECT_TRUE(in.EnterPressed());
  EXPECT_TRUE(in.CharPressed(U'v'));
  EXPECT_FALSE(in.CharPressed(U'c'));
  // Holds because the key with ctrl comes last; the three before it carry no modifiers.
  EXPECT_TRUE(in.modifiers().ctrl);
  ASSERT_EQ(in.KeysPressed().size(), 4u);
  EXPECT_EQ(in.KeysPressed()[3].mods, ctrl);
  EXPECT_EQ(in.KeysPressed()[2].mods, Modifiers{});
  EXPECT_TRUE(in.KeyHeld(Key::Back));

  Frame(in, 1.1, {KeyEvent{false, Key::Back}});
  EXPECT_FALSE(in.BackPressed());
  EXPECT_TRUE(in.KeyReleased(Key::Back));
  EXPECT_FALSE(in.KeyHeld(Key::Back));
  // Menu was pressed a frame ago and not released, so it stays held without a new event.
  EXPECT_TRUE(in.KeyHeld(Key::Menu));

  // Keys held when the window loses focus are let go: their releases never come.
  Frame(in, 1.2, {WindowEvent{WindowEvent::Kind::FocusLost}});
  EXPECT_FALSE(in.KeyHeld(Key::Menu));
  ASSERT_EQ(in.WindowEvents().size(), 1u);
  EXPECT_EQ(in.WindowEvents()[0].kind, WindowEvent::Kind::FocusLost);
  Frame(in, 1.3, {});
  EXPECT_TRUE(in.WindowEvents().empty());
}

TEST(InputTest, TextOfTheFrameIsJoinedAndCleaned) {
  Input in;
  Frame(in, 1.0, {TextEvent{"ab"}, TextEvent{"\xC3\xA9"}, TextEvent{"line\nnext"}});
  // The three events join in order with nothing between them, the two bytes of the accented letter
  // stay together, and the newline vanishes without leaving a space.
  EXPECT_EQ(in.Text(), "ab\xC3\xA9linenext");
  Frame(in, 1.1, {});
  EXPECT_EQ(in.Text(), "");
}

TEST(Utf8Test, MalformedTextBecomesReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string name, in, out;
  };
  // The malformed cases expect one replacement per rejected byte, not per sequence: the four bytes
  // past U+10FFFF give four. The last input passes its length, 12, because it contains a NUL that
  // would otherwise end it, and its literal is split so that the hex escapes do not swallow the
  // letters after them.
  const Case cases[] = {
      {"ascii", "Tile 42", "Tile 42"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x80\x84",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x80\x84"},
      {"lone continuation byte", "a\x80z", "a" + R + "z"},
      {"overlong slash", "\xC0\xAF", R + R},
      {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"truncated at the end", "ok\xE2\x82", "ok" + R + R},
      {"invalid lead bytes", "\xFF\xFE", R + R},
      {"controls dropped",
       std::string("a\tb\r\n\x7F"
                   "c\xC2\x85"
                   "d\0e",
                   12),
       "abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CleanTypedText(c.in), c.out);
  }
}

}  // namespace
}  // namespace engine
