/*
 * Treats the back of the board's pair list as the top of a stack and moves the tile count by 2
 * with each push or pop.
 */
#include "game/board/rules/MatchedPairs.h"

namespace game::rules {

void MatchPair(BoardModel& board, int32_t first, int32_t second, float timeMatched) {
  board.MatchedPairs.push_back({first, second, timeMatched});
  board.NumTilesLeft -= 2;
}

std::optional<MatchedPair> UnmatchPair(BoardModel& board) {
  if (board.MatchedPairs.empty()) return std::nullopt;
  const MatchedPair pair = board.MatchedPairs.back();
  board.MatchedPairs.pop_back();
  board.NumTilesLeft += 2;
  return pair;
}

size_t PairsToUndo(const BoardModel& board, int32_t tile) {
  const auto& pairs = board.MatchedPairs;
  for (size_t n = 1; n <= pairs.size(); ++n) {
    // With pairs {4, 1}, {0, 5}, tile 1 is found at n = 2.
    if (pairs[pairs.size() - n].Holds(tile)) return n;
  }
  return 0;
}

}  // namespace game::rules
