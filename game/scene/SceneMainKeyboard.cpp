// Keyboard play on the board: while nothing stands between the player and the board in play
// (no message box, no main panel over it, no title waiting for its first tap), every key
// pressed this frame goes to the board's keyboard component, through the routing table's
// focus. Escape, the menu key and F11 keep their own handlers.
#include "engine/input/Input.h"
#include "engine/runtime/Services.h"
#include "game/scene/SceneMain.h"

namespace game {

void SceneMain::UpdateBoardKeys() {
  // A key may open a question (R); the keys after it are the question's.
  for (const engine::KeyEvent& key : services().input->KeysPressed()) router_.Key(key);
}

}  // namespace game
