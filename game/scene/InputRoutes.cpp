/*
 * Decides who gets each back press, menu press, tap and key by walking an ordered list of entries
 * until one answers true. InputRouter does the walking and knows nothing of the scene;
 * MainSceneRoutes builds the entries, whose lambdas query and drive the scene through
 * RouteTargets. Asking an entry is usually also acting on it, so the order of the entries is the
 * priority and a walk must not be repeated for the same event.
 */
#include "game/scene/InputRoutes.h"

namespace game {
namespace {

// Entries after the first taker are not asked, so their side effects do not happen. The result is
// a view of the entry's name, not a copy.
template <typename Ask>
std::string_view FirstTaking(const std::vector<InputRoute>& routes, Ask ask) {
  for (const InputRoute& r : routes) {
    if (ask(r)) return r.name;
  }
  return {};
}

}  // namespace

std::string_view InputRouter::Back() {
  // The handler is tested before the call because calling an empty std::function throws; an entry
  // without one is passed over.
  return FirstTaking(routes_, [](const InputRoute& r) { return r.back && r.back(); });
}

std::string_view InputRouter::Menu() {
  return FirstTaking(routes_, [](const InputRoute& r) { return r.menu && r.menu(); });
}

std::string_view InputRouter::Tap(const RoutedTap& tap) {
  return FirstTaking(routes_, [&tap](const InputRoute& r) { return r.tap && r.tap(tap); });
}

std::string_view InputRouter::Key(const engine::KeyEvent& key) {
  return FirstTaking(routes_, [&key](const InputRoute& r) { return r.key && r.key(key); });
}

std::string_view InputRouter::Focus() const {
  return FirstTaking(routes_, [](const InputRoute& r) { return r.focus && r.focus(); });
}

// The lambdas keep a reference to `t`, so the targets must outlive the returned routes. The
// push_back order is the order of the walk.
std::vector<InputRoute> MainSceneRoutes(RouteTargets& t) {
  using Bar = RouteTargets::Bar;
  using MenuButton = RouteTargets::MenuButton;
  std::vector<InputRoute> routes;

  InputRoute ad{"interstitial"};
  ad.back = [&t] {
    if (!t.IsInterstitialCovering()) return false;
    t.InterstitialBack();
    return true;
  };
  // The menu key is taken without any action, which keeps it from opening the puzzle menu behind
  // the ad.
  ad.menu = [&t] { return t.IsInterstitialCovering(); };
  ad.focus = [&t] { return t.IsInterstitialCovering(); };
  ad.key = [&t](const engine::KeyEvent&) { return t.IsInterstitialCovering(); };
  routes.push_back(std::move(ad));

  InputRoute box{"message box"};
  box.back = [&t] {
    if (!t.IsMessageBoxOpen()) return false;
    t.PressMessageBoxBack();
    return true;
  };
  // The box reads its own keys; none of them reaches the board meanwhile.
  box.focus = [&t] { return t.IsMessageBoxOpen(); };
  box.key = [&t](const engine::KeyEvent&) { return t.IsMessageBoxOpen(); };
  routes.push_back(std::move(box));

  InputRoute accounts{"accounts panel"};
  // The call both closes what is open and reports whether there was anything, so it must run only
  // once per press.
  accounts.back = [&t] { return t.AccountsTakeBack(); };
  routes.push_back(std::move(accounts));

  InputRoute boardList{"board list"};
  boardList.back = [&t] {
    if (!t.IsBoardListActive()) return false;
    t.ShowBoardGroups();
    return true;
  };
  routes.push_back(std::move(boardList));

  InputRoute puzzleMenu{"puzzle menu"};
  puzzleMenu.back = [&t] {
    if (!t.IsPuzzleMenuShowing()) return false;
    t.TogglePuzzleMenu();
    return true;
  };
  puzzleMenu.menu = [&t] {
    // Asks whether the key is allowed, not whether the menu shows, so the key opens the menu as
    // well as closing it.
    if (!t.IsPuzzleMenuKeyAllowed()) return false;
    t.TogglePuzzleMenu();
    return true;
  };
  routes.push_back(std::move(puzzleMenu));

  InputRoute gameMenu{"game menu"};
  gameMenu.back = [&t] {
    // On a desktop this is always true, so the back key never gets as far as "leave" there.
    if (!t.IsGameMenuShowing() && !t.IsDesktop()) return false;
    t.ToggleGameMenu();
    return true;
  };
  routes.push_back(std::move(gameMenu));

  InputRoute menuButtons{"menu buttons"};
  menuButtons.tap = [&t](const RoutedTap& tap) {
    const MenuButton button = t.MenuButtonAt(tap);
    if (button == MenuButton::None) return false;
    // Read before TapBoard, which may close the bar. With the game menu open, a tap on its own
    // button goes from GameMenu to None and ends here; passed on, it would press the button and
    // toggle the menu again. With the puzzle menu open, the same tap closes that bar and goes on
    // to press the game menu's button.
    const Bar before = t.OpenBar();
    t.TapBoard(tap);
    // Either no bar was open or one is still open, so the tap goes on to the button.
    if (before == Bar::None || t.OpenBar() != Bar::None) return false;
    // This tap has just closed a bar; the button that owns that bar only closes it.
    return (button == MenuButton::GameMenu && before == Bar::GameMenu) ||
           (button == MenuButton::PuzzleMenu && before == Bar::PuzzleMenu);
  };
  routes.push_back(std::move(menuButtons));

  InputRoute buttons{"buttons"};
  buttons.tap = [&t](const RoutedTap& tap) {
    if (!tap.button) return false;
    t.PressButton(tap);
    return true;
  };
  routes.push_back(std::move(buttons));

  InputRoute screen{"screen"};
  screen.focus = [&t] { return t.ScreenHasKeyFocus(); };
  screen.key = [&t](const engine::KeyEvent& key) {
    if (!t.ScreenHasKeyFocus()) return false;
    t.ScreenKey(key);
    return true;
  };
  routes.push_back(std::move(screen));

  InputRoute board{"board"};
  board.tap = [&t](const RoutedTap& tap) {
    // Besides keeping interface taps off the board, this stops a tap on an interface node that
    // "menu buttons" has already passed to the board from reaching it twice.
    if (tap.consumed()) return false;
    t.TapBoard(tap);
    return true;
  };
  board.focus = [&t] { return t.BoardHasKeyFocus(); };
  board.key = [&t](const engine::KeyEvent& key) {
    if (!t.BoardHasKeyFocus()) return false;
    t.BoardKey(key);
    return true;
  };
  routes.push_back(std::move(board));

  InputRoute leave{"leave"};
  // Always takes the press, so it has to stay last: a back handler placed after it would never
  // run.
  leave.back = [&t] {
    t.CountBackToLeave();
    return true;
  };
  routes.push_back(std::move(leave));

  return routes;
}

}  // namespace game
