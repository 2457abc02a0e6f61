#pragma once
// Keyboard focus on the board, as plain rules over the model: which tiles can hold the focus,
// where an arrow key takes it, the Tab order, and where it goes when the board changes under
// it. The board's keyboard component keeps the focused tile and calls these.
//
// Decisions that are not obvious:
// - Only tiles a player can see can hold the focus: a tile whose whole face is covered by the
//   layer above (a stack's lower tiles) is skipped, so the focus never names a hidden face.
// - Arrows work on screen positions (the tile set's spacing, layer shift included) and look
//   only within about 60 degrees of the key's direction, so Right keeps to a row instead of
//   jumping to the row below; among tiles at the same distance the higher layer comes first.
// - Tab visits the free tiles only, in reading order: rows from the top, left to right within
//   a row, the higher layer first where two share a place.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "game/board/rules/BoardModel.h"
#include "game/board/rules/PlayFormulas.h"

namespace game::rules {

enum class FocusDirection { Left, Right, Up, Down };

// On the board (neither matched nor off it) and not wholly covered by the layer above.
bool IsTileFocusable(const BoardModel& board, int32_t tile);
// On the board and free by the last lock check (OPEN or SELECTED).
bool IsTileFree(const BoardModel& board, int32_t tile);

// The free tiles of `BoardList` in reading order.
std::vector<int32_t> FreeTilesInReadingOrder(const BoardModel& board);

// Tab (or Shift+Tab with `backwards`): the next free tile after `from` in reading order,
// wrapping around. `from` need not be free (nor on the board: NO_TILE starts from the top).
// NO_TILE when no tile is free.
int32_t NextFreeTile(const BoardModel& board, int32_t from, bool backwards);

// The nearest focusable tile from `from` in `direction` on screen; `from` when there is none.
int32_t MoveFocus(const BoardModel& board, const TileSpacing& spacing, int32_t from,
                  FocusDirection direction);

// Where a tile's face sits on screen (x right, y up), in board units.
engine::Vec2 FocusPoint(const TileSpacing& spacing, const TileData& tile);

// The focus after the board changed: `focus` while it is still focusable; otherwise the
// focusable tile nearest to `lastPoint` (where the focus was), free tiles first; NO_TILE
// when the board is empty.
int32_t FocusAfterChange(const BoardModel& board, const TileSpacing& spacing, int32_t focus,
                         engine::Vec2 lastPoint);

}  // namespace game::rules
