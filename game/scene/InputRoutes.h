#pragma once
// The main scene's input routing as one table: the back key, the menu key, taps and the
// keyboard each walk the same ordered entries, and the first entry that takes the event ends
// the walk. An entry answers for every kind of event it cares about and leaves the others
// null; each answer says whether the entry took the event.
//
// The entries read and drive the scene through RouteTargets, so the table is the same in the
// game and in a test that only fakes the state it decides on.
//
// The order of the main scene's table:
//   interstitial     an ad over the whole game takes the back key (answered as the ad's own
//                    way out: the close button once it shows, "later" in the house window),
//                    the menu key and every key
//   message box      the back key presses the box's back button; keys stay with the box
//   board list       the back key returns to the board groups
//   puzzle menu      the back key closes it; the menu key toggles it (not while the tutorial
//                    runs or waits for its first tap, nor while its button is hidden)
//   game menu        the back key toggles it while it shows, and always on the desktop
//   menu buttons     a tap on a menu button first reaches the board, which closes an open bar;
//                    a tap that closed the button's own bar ends there
//   buttons          a tap on an interface button presses it
//   screen           the keys while the screen in front holds the focus: a full screen, the
//                    finished panel, a bar the back or menu key opened, the title
//   board            taps that no interface node holds; the keys while the board in play has
//                    the focus
//   leave            the back key that nothing above took counts towards the double press
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {
class Node;
}

namespace game {

class ButtonBehaviour;

// A tap as the interface layer saw it: the screen pixel and the nearest interface node under
// it (null: nothing of the interface), with its button when it is one.
struct RoutedTap {
  engine::Vec2 pixel;
  engine::Node* node = nullptr;
  ButtonBehaviour* button = nullptr;
  bool consumed() const { return node != nullptr; }
};

struct InputRoute {
  std::string_view name;
  std::function<bool()> back;
  std::function<bool()> menu;
  std::function<bool(const RoutedTap&)> tap;
  std::function<bool(const engine::KeyEvent&)> key;
  // The entry holds the keyboard focus now.
  std::function<bool()> focus;
};

class InputRouter {
 public:
  InputRouter() = default;
  explicit InputRouter(std::vector<InputRoute> routes) : routes_(std::move(routes)) {}

  // Each returns the name of the entry that took the event, empty when none did.
  std::string_view Back();
  std::string_view Menu();
  std::string_view Tap(const RoutedTap& tap);
  std::string_view Key(const engine::KeyEvent& key);
  // The first entry that holds the keyboard focus, empty when none does.
  std::string_view Focus() const;

  const std::vector<InputRoute>& routes() const { return routes_; }

 private:
  std::vector<InputRoute> routes_;
};

// What the main scene's table reads and drives.
class RouteTargets {
 public:
  enum class Bar { None, GameMenu, PuzzleMenu, Other };
  enum class MenuButton { None, GameMenu, PuzzleMenu };

  virtual ~RouteTargets() = default;

  // An interstitial (paid or the house one) covers the game; the back key answers it.
  virtual bool IsInterstitialCovering() const { return false; }
  virtual void InterstitialBack() {}

  virtual bool IsMessageBoxOpen() const = 0;
  virtual void PressMessageBoxBack() = 0;
  // The accounts panel closes a dialog or its login screen; false when it had none open.
  virtual bool AccountsTakeBack() = 0;

  // The board list is active and there are board groups to return to.
  virtual bool IsBoardListActive() const = 0;
  virtual void ShowBoardGroups() = 0;

  // Active and showing.
  virtual bool IsPuzzleMenuShowing() const = 0;
  virtual bool IsGameMenuShowing() const = 0;
  virtual void TogglePuzzleMenu() = 0;
  virtual void ToggleGameMenu() = 0;
  // The platform is a desktop one: the back key always toggles the game menu there.
  virtual bool IsDesktop() const = 0;
  // The tutorial neither runs nor waits for its first tap, and the puzzle menu's button shows.
  virtual bool IsPuzzleMenuKeyAllowed() const = 0;
  // A back press that nothing took: counts towards leaving the app.
  virtual void CountBackToLeave() = 0;

  // Taps.
  virtual MenuButton MenuButtonAt(const RoutedTap& tap) const = 0;
  virtual Bar OpenBar() const = 0;
  virtual void TapBoard(const RoutedTap& tap) = 0;
  virtual void PressButton(const RoutedTap& tap) = 0;

  // Keys: the board in play with nothing over it.
  virtual bool BoardHasKeyFocus() const = 0;
  virtual void BoardKey(const engine::KeyEvent& key) = 0;
  // Keys: the screen in front of the board (its buttons, lists, options).
  virtual bool ScreenHasKeyFocus() const = 0;
  virtual void ScreenKey(const engine::KeyEvent& key) = 0;
};

// The main scene's table, in the order above, over `targets`.
std::vector<InputRoute> MainSceneRoutes(RouteTargets& targets);

}  // namespace game
