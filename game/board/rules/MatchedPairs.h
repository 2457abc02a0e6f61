#pragma once
// Matching a pair and taking it back. The model keeps the matched pairs, oldest first, by
// tile index (stable while the board lives; a shuffle drops the pairs with their tiles), and
// these two functions are the only writers of that list and of `NumTilesLeft` while a board
// is played. Tile states stay the caller's: the board component sets them as the tiles fly,
// so a pair taken back is still MATCHED until it lands.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "game/board/rules/BoardModel.h"

namespace game::rules {

// `first` is the tile selected first, `second` the one that completed the pair; `timeMatched`
// the game time of the match (-1: not known, as for a pair restored from a save).
void MatchPair(BoardModel& board, int32_t first, int32_t second, float timeMatched = -1);
// The last matched pair, taken back; nothing when no pair is matched.
std::optional<MatchedPair> UnmatchPair(BoardModel& board);
// How many of the newest pairs an undo back to (and with) the pair holding `tile` takes back;
// 0 when no matched pair holds it.
size_t PairsToUndo(const BoardModel& board, int32_t tile);

}  // namespace game::rules
