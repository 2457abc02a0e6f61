/*
 * Walks the main scene's routing table over a fake set of targets. A case describes a state,
 * builds a router from MainSceneRoutes on a fresh fake, sends it one input, and compares two
 * results: the name of the entry the router returns and the joined log of what the fake was told
 * to do. The fake answers the table's questions from its state and logs the actions, so a case
 * pins down who took the input, what it caused and in which order. An empty name stands for an
 * input that no entry took.
 */
#include "game/scene/InputRoutes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace game {
namespace {

using Bar = RouteTargets::Bar;
using MenuButton = RouteTargets::MenuButton;

// The state the table decides on, and a log of what it drove.
struct State {
  // The cases fill this struct with designated initializers, which must follow the order of
  // declaration, so moving a field breaks their compilation. The defaults describe a phone with
  // nothing open and the menu key allowed.
  bool ad = false;
  bool box = false;
  bool boardList = false;
  bool puzzleMenu = false;
  bool gameMenu = false;
  bool desktop = false;
  bool menuKeyAllowed = true;
  bool boardFocus = false;
  bool screenFocus = false;
  Bar bar = Bar::None;
  // A tap that reaches the board closes an open bar, as the board does.
  bool boardClosesBar = true;
};

class FakeTargets : public RouteTargets {
 public:
  explicit FakeTargets(State s) : s_(s) {}
  std::vector<std::string> log;
  // Made-up addresses that serve as identities: MenuButtonAt compares them and nothing here looks
  // behind them. No node exists there, so code that dereferences a tapped node cannot be tested
  // with them.
  engine::Node* gameMenuButton = reinterpret_cast<engine::Node*>(0x10);
  engine::Node* puzzleMenuButton = reinterpret_cast<engine::Node*>(0x20);

  bool IsInterstitialCovering() const override { return s_.ad; }
  void InterstitialBack() override { log.push_back("ad back"); }
  bool IsMessageBoxOpen() const override { return s_.box; }
  // The accounts panel lets the back key pass in these tests, so the entries after it get their
  // turn.
  bool AccountsTakeBack() override { return false; }
  void PressMessageBoxBack() override { log.push_back("box back"); }
  bool IsBoardListActive() const override { return s_.boardList; }
  void ShowBoardGroups() override { log.push_back("groups"); }
  bool IsPuzzleMenuShowing() const override { return s_.puzzleMenu; }
  bool IsGameMenuShowing() const override { return s_.gameMenu; }
  void TogglePuzzleMenu() override { log.push_back("toggle puzzle menu"); }
  void ToggleGameMenu() override { log.push_back("toggle game menu"); }
  bool IsDesktop() const override { return s_.desktop; }
  bool IsPuzzleMenuKeyAllowed() const override { return s_.menuKeyAllowed; }
  void CountBackToLeave() override { log.push_back("leave"); }
  MenuButton MenuButtonAt(const RoutedTap& tap) const override {
    if (tap.node == gameMenuButton) return MenuButton::GameMenu;
    if (tap.node == puzzleMenuButton) return MenuButton::PuzzleMenu;
    return MenuButton::None;
  }
  Bar OpenBar() const override { return s_.bar; }
  // The bar closes during the tap, so OpenBar can answer differently before and after it. The
  // cases with a menu button depend on that change.
  void TapBoard(const RoutedTap&) override {
    log.push_back("board tap");
    if (s_.boardClosesBar) s_.bar = Bar::None;
  }
  void PressButton(const RoutedTap&) override { log.push_back("press"); }
  bool BoardHasKeyFocus() const override { return s_.boardFocus; }
  void BoardKey(const engine::KeyEvent&) override { log.push_back("board key"); }
  bool ScreenHasKeyFocus() const override { return s_.screenFocus; }
  void ScreenKey(const engine::KeyEvent&) override { log.push_back("screen key"); }

 private:
  State s_;
};

// Keeps the order of the calls, so "board tap, press" differs from "press, board tap". An empty
// log gives an empty string, which is how a case says that nothing was driven.
std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

TEST(InputRoutesTest, TheBackKeyGoesToTheFirstEntryThatTakesIt) {
  struct Case {
    const char* what;
    State state;
    const char* entry;
    const char* action;
  };
  // Several things are open at once in many of these cases, because the order of the entries shows
  // only when more than one could answer. With the box, the board list and the game menu open, for
  // instance, just "box back" may be logged.
  const Case cases[] = {
      {"an interstitial covers even a message box and the desktop's menu",
       {.ad = true, .box = true, .desktop = true},
       "interstitial",
       "ad back"},
      {"a message box is over everything",
       {.box = true, .boardList = true, .gameMenu = true},
       "message box",
       "box back"},
      {"the board list returns to the groups",
       {.boardList = true, .gameMenu = true},
       "board list",
       "groups"},
      {"the puzzle menu closes before the game menu",
       {.puzzleMenu = true, .gameMenu = true},
       "puzzle menu",
       "toggle puzzle menu"},
      {"the game menu closes", {.gameMenu = true}, "game menu", "toggle game menu"},
      {"on the desktop the game menu always toggles",
       {.desktop = true},
       "game menu",
       "toggle game menu"},
      {"the desktop still lets the box answer first",
       {.box = true, .desktop = true},
       "message box",
       "box back"},
      {"nothing open: towards leaving", {}, "leave", "leave"},
      {"a bar that is not a menu does not hold the key", {.bar = Bar::Other}, "leave", "leave"},
  };
  for (const Case& c : cases) {
    FakeTargets t(c.state);
    InputRouter router(MainSceneRoutes(t));
    EXPECT_EQ(router.Back(), c.entry) << c.what;
    EXPECT_EQ(Joined(t.log), c.action) << c.what;
  }
}

TEST(InputRoutesTest, TheMenuKeyTogglesThePuzzleMenuOnlyWhenAllowed) {
  // The game menu is open in both rounds, which shows that it does not keep the menu key from the
  // puzzle menu. When the key is not allowed, no entry takes it and the name comes back empty.
  for (const bool allowed : {true, false}) {
    FakeTargets t({.gameMenu = true, .menuKeyAllowed = allowed});
    InputRouter router(MainSceneRoutes(t));
    EXPECT_EQ(router.Menu(), allowed ? "puzzle menu" : "");
    EXPECT_EQ(Joined(t.log), allowed ? "toggle puzzle menu" : "");
  }
  // Under an interstitial the menu key opens nothing.
  FakeTargets t({.ad = true, .gameMenu = true});
  InputRouter router(MainSceneRoutes(t));
  // The interstitial's name with an empty log means that the key was swallowed: an entry took it
  // and drove nothing.
  EXPECT_EQ(router.Menu(), "interstitial");
  EXPECT_EQ(Joined(t.log), "");
}

TEST(InputRoutesTest, TapsGoToMenuButtonsButtonsOrTheBoard) {
  // Lends its node pointers to the table below. They are the same constants in each fake, so a tap
  // built from this one is recognised by the fake that the loop makes for the case.
  FakeTargets probe({});
  ButtonBehaviour* button = reinterpret_cast<ButtonBehaviour*>(0x30);
  engine::Node* panel = reinterpret_cast<engine::Node*>(0x40);
  struct Case {
    const char* what;
    State state;
    RoutedTap tap;
    const char* entry;
    const char* actions;
  };
  // The menu button cases turn on the bar before and after the board's tap. If the game menu was
  // open and the tap closed it, pressing its button as well would open it again, so the log stops
  // at "board tap". If the puzzle menu was closed instead, or the game menu is still open after
  // the tap, the press follows.
  const Case cases[] = {
      {"an empty spot reaches the board", {}, {}, "board", "board tap"},
      {"a button is pressed, the board never hears of it",
       {},
       {{}, panel, button},
       "buttons",
       "press"},
      {"an interface node that is no button holds the tap", {}, {{}, panel, nullptr}, "", ""},
      {"the menu button with no bar open: the board, then the button",
       {},
       {{}, probe.gameMenuButton, button},
       "buttons",
       "board tap, press"},
      {"the menu button closing its own bar only closes it",
       {.bar = Bar::GameMenu},
       {{}, probe.gameMenuButton, button},
       "menu buttons",
       "board tap"},
      {"the menu button closing the other bar opens its own",
       {.bar = Bar::PuzzleMenu},
       {{}, probe.gameMenuButton, button},
       "buttons",
       "board tap, press"},
      {"the puzzle menu button closing its own bar",
       {.bar = Bar::PuzzleMenu},
       {{}, probe.puzzleMenuButton, button},
       "menu buttons",
       "board tap"},
      {"a bar the board left open: the button toggles it",
       {.bar = Bar::GameMenu, .boardClosesBar = false},
       {{}, probe.gameMenuButton, button},
       "buttons",
       "board tap, press"},
  };
  for (const Case& c : cases) {
    FakeTargets t(c.state);
    RoutedTap tap = c.tap;
    InputRouter router(MainSceneRoutes(t));
    EXPECT_EQ(router.Tap(tap), c.entry) << c.what;
    EXPECT_EQ(Joined(t.log), c.actions) << c.what;
  }
}

TEST(InputRoutesTest, KeysFollowTheFocus) {
  struct Case {
    State state;
    const char* focus;
    const char* actions;
  };
  const Case cases[] = {
      {{.boardFocus = true}, "board", "board key"},
      // The box holds the keys while it is open, whatever the board would say.
      {{.box = true, .boardFocus = true}, "message box", ""},
      // An interstitial holds them over the box and the board.
      {{.ad = true, .box = true, .boardFocus = true}, "interstitial", ""},
      // A screen in front (a list, a bar the back key opened) holds them before the board.
      {{.boardFocus = true, .screenFocus = true}, "screen", "screen key"},
      {{.screenFocus = true}, "screen", "screen key"},
      {{.box = true, .screenFocus = true}, "message box", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    FakeTargets t(c.state);
    InputRouter router(MainSceneRoutes(t));
    // Asking for the focus must drive nothing: the log is compared after both calls and may hold
    // just what Key sent. Both calls have to name the same entry.
    EXPECT_EQ(router.Focus(), c.focus);
    EXPECT_EQ(router.Key(engine::KeyEvent{}), c.focus);
    EXPECT_EQ(Joined(t.log), c.actions);
  }
}

}  // namespace
}  // namespace game
