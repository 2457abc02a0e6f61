#include "game/board/rules/MatchedPairs.h"

namespace game::rules {

void MatchPair(BoardModel& board, int32_t first, int32_t second) {
  board.MatchedPairs.push_back({first, second});
  board.NumTilesLeft -= 2;
}

std::optional<MatchedPair> UnmatchPair(BoardModel& board) {
  if (board.MatchedPairs.empty()) return std::nullopt;
  const MatchedPair pair = board.MatchedPairs.back();
  board.MatchedPairs.pop_back();
  board.NumTilesLeft += 2;
  return pair;
}

}  // namespace game::rules
