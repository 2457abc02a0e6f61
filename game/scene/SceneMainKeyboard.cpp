// Keyboard play on the board: while nothing stands between the player and the board in play
// (no message box, no main panel over it, no title waiting for its first tap), every key
// pressed this frame goes to the board's keyboard component. Escape, the menu key and F11 keep
// their own handlers.
#include "engine/input/Input.h"
#include "engine/runtime/Services.h"
#include "game/board/Board.h"
#include "game/board/BoardKeyboard.h"
#include "game/scene/SceneMain.h"
#include "game/ui/MessageBoxBehaviour.h"

namespace game {

void SceneMain::UpdateBoardKeys() {
  if (!TheBoardKeyboard || !IsBoardPlaying() || TheBoard->IgnoresGestures()) return;
  if (TheMessageBoxBehaviour && TheMessageBoxBehaviour->IsActive) return;
  for (const engine::KeyEvent& key : services().input->KeysPressed()) {
    // A key may open a question (R); the keys after it are the question's.
    if (TheMessageBoxBehaviour && TheMessageBoxBehaviour->IsActive) break;
    TheBoardKeyboard->HandleKey(key);
  }
}

}  // namespace game
