/*
 * Exercises the message box at three depths: direct calls to its Show and Button methods, key and
 * text events stepped through an App, and pointer taps and pixels on an offscreen picture.
 * Handlers log their answers into vectors, so the tests check both which answers came and in what
 * order. Direct calls change the box at once, while pushed input is checked only after the app has
 * been stepped. The text field type is also tested alone, without an app.
 */
#include "game/ui/MessageBoxBehaviour.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/TextLabel.h"
#include "game/app/App.h"
#include "game/app/Globals.h"

namespace game {
namespace {

using T = MessageBoxBehaviour::MSGBOX_TYPE;
using R = MessageBoxBehaviour::MSGBOX_RESULT;

class MessageBoxTest : public ::testing::Test {
 protected:
  // The members are initialized before this body runs, so the scene root exists. A null atlas is
  // enough here because these tests read node state and label text, never pixels.
  MessageBoxTest() { box = BuildMessageBox(app.scene().root(), nullptr); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }
  // The name is captured by copy, so the handler outlives this call. A result other than CONFIRM
  // is logged as ":no".
  MessageBoxBehaviour::AnswerHandler Record(std::string name) {
    return [this, name](R r) { answers.push_back(name + (r == R::CONFIRM ? ":yes" : ":no")); };
  }
  void Push(engine::InputEvent e) { app.services().input->Push(std::move(e)); }
  // Press and release are both queued before the next step, so one frame sees the whole keystroke.
  void Key(engine::Key k) {
    Push(engine::KeyEvent{true, k});
    Push(engine::KeyEvent{false, k});
  }
  const std::string& Message() const { return box->TextMessage->text(); }

  App app;
  // Points into the scene of `app`, so it is valid only as long as `app` is.
  MessageBoxBehaviour* box = nullptr;
  std::vector<std::string> answers;
};

TEST_F(MessageBoxTest, QueuedBoxesFollowOneAnotherAndThenTheBoxCloses) {
  EXPECT_FALSE(box->TransformPanelMessageBox().active());
  EXPECT_FLOAT_EQ(box->TransformPanelMessageBox().localPosition.y, 5000);
  box->Show(T::OK, "first", "OK", "", "", Record("first"));
  box->Show(T::YES_NO, "second", "Yes", "No", "", Record("second"));
  box->Show(T::OK, "third", "OK", "", "", nullptr);
  EXPECT_TRUE(box->TransformPanelMessageBox().active());
  EXPECT_FLOAT_EQ(box->TransformPanelMessageBox().localPosition.y, 0);
  EXPECT_EQ(Message(), "first");
  // The box on screen has already left the list: three were shown, one is displayed, two wait.
  EXPECT_EQ(box->ListItems.size(), 2u);
  EXPECT_TRUE(box->GoButtonOk->active());
  EXPECT_FALSE(box->GoButtonConfirm->active());

  // The OK button answers through the same method as Yes, which is why an OK box logs "first:yes".
  box->ButtonConfirm();
  EXPECT_EQ(Message(), "second");
  EXPECT_EQ(box->TextButtonCancel->text(), "No");
  EXPECT_TRUE(box->GoButtonCancel->active());
  EXPECT_FALSE(box->GoButtonOk->active());
  box->ButtonCancel();
  EXPECT_EQ(Message(), "third");
  box->ButtonConfirm();  // no handler: simply closes
  EXPECT_EQ(answers, (std::vector<std::string>{"first:yes", "second:no"}));
  EXPECT_FALSE(box->IsActive);
  EXPECT_EQ(box->CurrentItem, nullptr);
  EXPECT_FALSE(box->TransformPanelMessageBox().active());
  EXPECT_FLOAT_EQ(box->TransformPanelMessageBox().localPosition.y, 5000);
}

TEST_F(MessageBoxTest, CancelCloseKeepsTheBoxForAnotherAnswer) {
  // The handler runs inside ButtonConfirm and sets the flag there; the box looks at it once the
  // handler returns and keeps the same item, so the same handler takes the second answer too.
  box->Show(T::YES_NO, "privacy", "Yes", "No", "", [this](R r) {
    answers.push_back(r == R::CONFIRM ? "yes" : "no");
    if (r == R::CONFIRM) box->CancelClose = true;
  });
  box->ButtonConfirm();
  EXPECT_TRUE(box->IsActive);
  EXPECT_EQ(Message(), "privacy");
  EXPECT_FALSE(box->CancelClose);  // cleared after the answer
  box->ButtonCancel();
  EXPECT_FALSE(box->IsActive);
  EXPECT_EQ(answers, (std::vector<std::string>{"yes", "no"}));
}

TEST_F(MessageBoxTest, HandlerMayQueueAnotherBoxAndTheCommandsReachTheBox) {
  // Show is called while the first box is still being answered, so the new box joins the end of
  // the list, behind "waiting".
  box->Show(T::YES_NO, "first", "Yes", "No", "",
            [this](R) { box->Show(T::OK, "from handler", "OK", "", "", Record("inner")); });
  box->Show(T::OK, "waiting", "OK", "", "", nullptr);
  // The same methods are reached by command name here. ASSERT stops the test if a name is not
  // registered, since the later checks depend on the box having moved on.
  ASSERT_TRUE(app.commands().Invoke("MessageBoxBehaviour.ButtonConfirm"));
  EXPECT_EQ(Message(), "waiting");  // queued earlier, shown first
  ASSERT_TRUE(app.commands().Invoke("MessageBoxBehaviour.ButtonConfirm"));
  EXPECT_EQ(Message(), "from handler");
  // Back on an OK box counts as a confirmation, hence "inner:yes".
  ASSERT_TRUE(app.commands().Invoke("MessageBoxBehaviour.ButtonBack"));
  EXPECT_EQ(answers, (std::vector<std::string>{"inner:yes"}));
  EXPECT_FALSE(box->IsActive);
}

TEST_F(MessageBoxTest, BackButtonAnswersByType) {
  struct Case {
    T type;
    std::vector<std::string> expected;
    bool staysOpen;
  };
  const Case cases[] = {
      {T::OK, {"box:yes"}, false}, {T::YES_NO, {"box:no"}, false}, {T::KEY, {}, true},
      {T::TEXT, {}, true},         {T::RATE, {}, false},  // "later": no handler call, the box goes
  };
  for (const Case& c : cases) {
    answers.clear();
    box->Show(c.type, "m", "a", "b", "", Record("box"));
    box->ButtonBack();
    EXPECT_EQ(answers, c.expected) << static_cast<int>(c.type);
    EXPECT_EQ(box->IsActive, c.staysOpen) << static_cast<int>(c.type);
    // KEY and TEXT boxes are still open at this point; without Hide the next row's box would queue
    // behind them and Back would reach the wrong one.
    box->Hide();
  }
  box->ButtonBack();  // nothing on screen: nothing happens
  EXPECT_FALSE(box->IsActive);
}

TEST_F(MessageBoxTest, RatingYesHidesTheBoxAndKeepsTheWaitingOnes) {
  box->Show(T::RATE, "", "", "", "", nullptr);
  box->Show(T::OK, "waiting", "OK", "", "", nullptr);
  EXPECT_TRUE(box->GoRateGroup->active());
  EXPECT_FALSE(box->TextMessage->node().active());
  // Unlike the other answers, this one hides the box without moving on to the next item, so
  // "waiting" stays in the list until another Show.
  box->ButtonRateYes();
  EXPECT_FALSE(box->IsActive);
  EXPECT_EQ(box->ListItems.size(), 1u);
  box->Show(T::OK, "later one", "OK", "", "", nullptr);
  // The new box was queued behind the one left over, so the older one appears first.
  EXPECT_EQ(Message(), "waiting");
}

TEST_F(MessageBoxTest, KeysAnswerButNotInTheFrameTheBoxAppeared) {
  box->Show(T::OK, "first", "OK", "", "", nullptr);
  box->Show(T::OK, "second", "OK", "", "", nullptr);
  Key(engine::Key::Return);
  Frames(1);
  EXPECT_EQ(Message(), "second");  // the one release answered only the first box
  // A further frame without input shows that the release was not kept for the second box.
  Frames(1);
  EXPECT_EQ(Message(), "second");
  Key(engine::Key::Back);
  Frames(1);
  EXPECT_FALSE(box->IsActive);

  // On a yes/no box Return answers yes (keyboard play).
  box->Show(T::YES_NO, "q", "Yes", "No", "", Record("q"));
  Key(engine::Key::Return);
  Frames(2);
  EXPECT_FALSE(box->IsActive);
  EXPECT_EQ(answers, (std::vector<std::string>{"q:yes"}));
}

TEST_F(MessageBoxTest, TheKeysMoveTheFocusOverTheButtonsAndEnterPressesIt) {
  box->Show(T::YES_NO, "q", "Yes", "No", "", Record("q"));
  Frames(1);
  EXPECT_EQ(box->FocusedButton(), box->GoButtonConfirm);
  Key(engine::Key::Right);
  Frames(1);
  EXPECT_EQ(box->FocusedButton(), box->GoButtonCancel);
  Key(engine::Key::Tab);  // round to the first again
  Frames(1);
  EXPECT_EQ(box->FocusedButton(), box->GoButtonConfirm);
  // Shift+Tab steps backwards; from the first of two buttons it wraps round to the last.
  Push(engine::KeyEvent{true, engine::Key::Tab, 0, {.shift = true}});
  Frames(1);
  EXPECT_EQ(box->FocusedButton(), box->GoButtonCancel);
  // Space presses the focused button, now Cancel, so the answer is no although the box opened with
  // Confirm focused.
  Key(engine::Key::Space);
  Frames(2);
  EXPECT_FALSE(box->IsActive);
  EXPECT_EQ(answers, (std::vector<std::string>{"q:no"}));
  EXPECT_EQ(box->FocusedButton(), nullptr);

  // The next box starts on its first button again.
  box->Show(T::YES_NO, "r", "Yes", "No", "", Record("r"));
  Frames(1);
  Key(engine::Key::Return);
  Frames(2);
  EXPECT_EQ(answers, (std::vector<std::string>{"q:no", "r:yes"}));
}

TEST_F(MessageBoxTest, CodeFieldTakesTypedAndPastedTextAndBlinksItsCursor) {
  std::string typed;
  // InputText is read inside the handler, so the field must still hold its text while the answer
  // is being given.
  box->Show(T::KEY, "code?", "OK", "Cancel", "ab", [&](R r) {
    if (r == R::CONFIRM) typed = box->InputText();
  });
  EXPECT_TRUE(box->GoTextField->active());
  EXPECT_TRUE(box->TheTextField.isCodeEntry);
  EXPECT_EQ(box->TextInput->text(), "AB");
  // Appended to "AB", the letters are raised to capitals and the blank and the accented letter are
  // dropped: C, -, 1, Z remain, giving "ABC-1Z".
  Push(engine::TextEvent{"c-1 \xC3\xA9z"});  // a paste with a space and a non-code letter
  Frames(1);
  EXPECT_EQ(box->TextInput->text(), "ABC-1Z");
  Key(engine::Key::Backspace);
  Frames(1);
  EXPECT_EQ(box->InputText(), "ABC-1");

  // The cursor turns yellow half a second after the box appeared, then invisible.
  const engine::Node& cursor = box->TextCursor->node();
  // Two frames have already passed since Show, so this makes 32 frames, about 0.53 s, just past
  // the first change; the next 31 make 63, about 1.05 s, just past the second. Yellow shows as
  // zero blue with full alpha.
  Frames(30);
  EXPECT_FLOAT_EQ(cursor.color.b, 0);
  EXPECT_FLOAT_EQ(cursor.color.a, 1);
  Frames(31);
  EXPECT_FLOAT_EQ(cursor.color.a, 0);

  Key(engine::Key::KeypadEnter);
  Frames(1);
  EXPECT_EQ(typed, "ABC-1");
  EXPECT_FALSE(box->IsActive);
}

TEST_F(MessageBoxTest, NameFieldErasesWholeCharacters) {
  box->Show(T::TEXT, "name?", "OK", "Cancel", "Zo\xC3\xAB", nullptr);
  EXPECT_TRUE(box->TheTextField.isNameEntry);
  // The last letter takes two bytes in UTF-8. The first Backspace must remove both, or half a
  // character would remain; the second removes the "o".
  Key(engine::Key::Backspace);
  Frames(1);
  Key(engine::Key::Backspace);
  Frames(1);
  EXPECT_EQ(box->InputText(), "Z");
  // The Back key closes a text box, whereas ButtonBack leaves it open.
  Key(engine::Key::Back);
  Frames(1);
  EXPECT_FALSE(box->IsActive);
}

TEST(MessageBoxFieldTest, CapsItsLengthInCodePoints) {
  MessageBoxTextField field;
  field.SetNameEntry();
  field.hasFocus = true;
  std::string paste;
  for (int i = 0; i < 100; ++i) paste += "\xE2\x82\xAC";  // the euro sign, three bytes
  field.Type(paste);
  EXPECT_EQ(field.Length(), MessageBoxTextField::MAX_NAME_LENGTH);
  // The paste is 100 characters in 300 bytes. A size of exactly three bytes per kept character
  // shows that the cut did not split one.
  EXPECT_EQ(field.text.size(), 3 * MessageBoxTextField::MAX_NAME_LENGTH);
  field.hasFocus = false;
  field.EraseLast();  // no focus: ignored
  EXPECT_EQ(field.Length(), MessageBoxTextField::MAX_NAME_LENGTH);
}

TEST(MessageBoxFieldTest, EmailAndPasswordModesTakeAsciiOnlyAndAPasswordShowsOnlyItsMask) {
  MessageBoxTextField field;
  field.SetEmailEntry();
  field.hasFocus = true;
  field.Type("Ann \xC3\xA5@Example.com");  // a blank stays (it is removed when checked)
  EXPECT_EQ(field.text, "Ann @Example.com");
  EXPECT_EQ(field.DisplayText(), field.text);
  // Text set from code is cut to the limit just as typed text is.
  field.SetText(std::string(400, 'a'));
  EXPECT_EQ(field.Length(), MessageBoxTextField::MAX_EMAIL_LENGTH);

  field.SetPasswordEntry();
  // The three-byte sign is dropped whole, leaving six characters and so six asterisks. Focus
  // survives the change of mode, so the EraseLast below still works.
  field.SetText(
      "ab12\xE2\x82\xAC"
      "cd");
  EXPECT_EQ(field.text, "ab12cd");
  EXPECT_EQ(field.DisplayText(), "******");
  field.EraseLast();
  EXPECT_EQ(field.DisplayText(), "*****");
}

// A window of 640 x 960 pixels at one pixel per interface unit, drawn offscreen over white.
class MessageBoxDrawTest : public ::testing::Test {
 protected:
  static engine::Backends Offscreen(engine::OffscreenBackend** image) {
    // The renderer takes ownership of the backend; the raw pointer handed out stays usable for
    // reading pixels while that renderer lives.
    auto backend = engine::MakeOffscreenRenderBackend(640, 960);
    *image = backend.get();
    engine::Backends b;
    b.renderer = std::make_unique<engine::Renderer>(std::move(backend));
    return b;
  }
  static RunOptions EveryFrameDrawn() {
    RunOptions o;
    o.drawEveryFrame = true;
    return o;
  }
  MessageBoxDrawTest() : app(EveryFrameDrawn(), Offscreen(&image)) {
    app.services().renderer->clearColor = engine::Color::White();
    const std::string dir = std::string(TESS_SOURCE_DIR) + "/resources/images/ui/";
    auto atlas =
        engine::SpriteCollection::LoadFiles("main", dir + "main-2x.png", dir + "main-2x.json");
    // Two pixels of the double-size sheet make one interface unit. If loading failed, the box is
    // built without an atlas.
    if (atlas) atlas->set_pixelsPerUnit(2);
    box = BuildMessageBox(app.scene().root(), atlas);
  }
  // Members are initialized in declaration order: placed after `app`, this nullptr would overwrite
  // the pointer that Offscreen had stored.
  engine::OffscreenBackend* image = nullptr;  // before app, which sets it
  App app;
  MessageBoxBehaviour* box = nullptr;
};

TEST_F(MessageBoxDrawTest, WindowAndBackdropDrawInsideTheScreen) {
  ASSERT_TRUE(image->ok());
  app.Step(1.0 / 60);
  EXPECT_EQ(image->PixelAt(320, 200).r, 255);  // parked: nothing drawn
  box->Show(T::YES_NO, "Restart?", "Yes", "No", "", nullptr);
  for (int i = 0; i < 30; ++i) app.Step(1.0 / 60);

  const engine::Vec2 screen = app.interfaceCamera().ViewSize();
  ASSERT_FLOAT_EQ(screen.x, 640);
  // The backdrop: black at half opacity over white, in every corner of the screen.
  for (auto [x, y] : {std::pair{2, 2}, {637, 2}, {2, 957}, {637, 957}}) {
    // Half of 255 is about 128; the tolerance of 3 absorbs rounding.
    const engine::Rgba8 p = image->PixelAt(x, y);
    EXPECT_NEAR(p.r, 128, 3) << x << "," << y;
  }
  // The window: near-black over the backdrop, all four of its corners on screen.
  const int left = 320 - 264 + 4, right = 320 + 264 - 4, top = 480 - 172 + 4,
            bottom = 480 + 172 - 4;
  // The window is 528 x 344 around (320, 480), and the samples lie 4 pixels inside its edges: x 60
  // and 580, y 312 and 648.
  for (auto [x, y] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}}) {
    const engine::Rgba8 p = image->PixelAt(x, y);
    EXPECT_LT(p.r, 40) << x << "," << y;
  }
  EXPECT_NEAR(image->PixelAt(320 - 264 - 4, 480).r, 128, 3);  // just outside: backdrop
  // The confirm button carries the accent colour, reddish.
  const engine::Rgba8 confirm = image->PixelAt(320 - 120 - 80, 480 + 112);  // beside its text
  // White, grey and black have equal channels, so a clear lead of red over green can only come
  // from a tint.
  EXPECT_GT(confirm.r, confirm.g + 40);
}

TEST_F(MessageBoxDrawTest, TapOnAButtonAnswersAndTapsBesideItDoNot) {
  std::vector<R> got;
  box->Show(T::YES_NO, "Restart?", "Yes", "No", "", [&](R r) { got.push_back(r); });
  for (int i = 0; i < 20; ++i) app.Step(1.0 / 60);  // the window has grown to full size
  // Down and Up go into the same frame, the shortest possible tap.
  auto tap = [&](engine::Vec2 pixel) {
    app.services().input->Push(engine::PointerEvent{engine::PointerEvent::Phase::Down, 0, pixel});
    app.services().input->Push(engine::PointerEvent{engine::PointerEvent::Phase::Up, 0, pixel});
    app.Step(1.0 / 60);
  };
  tap({20, 20});  // the backdrop
  EXPECT_TRUE(got.empty());
  tap({320 + 120, 480 + 112});  // the cancel button
  // Exactly one entry: the tap on the backdrop added nothing and the button answered once.
  EXPECT_EQ(got, std::vector<R>{R::CANCEL});
  EXPECT_FALSE(box->IsActive);
}

TEST_F(MessageBoxDrawTest, AReleaseAnswersOnlyForAPressTheBoxSaw) {
  using P = engine::PointerEvent::Phase;
  std::vector<R> got;
  engine::Input& in = *app.services().input;
  const engine::Vec2 cancel{320 + 120, 480 + 112};
  // Held down on the screen before the box came, let go over its button: no answer.
  in.Push(engine::PointerEvent{P::Down, 0, cancel});
  app.Step(1.0 / 60);
  box->Show(T::YES_NO, "Restart?", "Yes", "No", "", [&](R r) { got.push_back(r); });
  // Lets the window reach full size, so that the release really lands on the Cancel button.
  for (int i = 0; i < 20; ++i) app.Step(1.0 / 60);
  in.Push(engine::PointerEvent{P::Up, 0, cancel});
  app.Step(1.0 / 60);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(box->IsActive);
  // A press the box saw, released a frame later, answers.
  in.Push(engine::PointerEvent{P::Down, 0, cancel});
  app.Step(1.0 / 60);
  in.Push(engine::PointerEvent{P::Up, 0, cancel});
  app.Step(1.0 / 60);
  // Still a single answer, which also proves that the earlier release was not counted late.
  EXPECT_EQ(got, std::vector<R>{R::CANCEL});
}

}  // namespace
}  // namespace game
