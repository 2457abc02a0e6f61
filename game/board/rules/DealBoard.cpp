// The fall-back chain around one deal. The row layout is tried once: a row of an even number
// of tiles always has its two end tiles free, so its deal cannot fail, and trying it again
// could only loop. The reload happens at most once per board, which `failedGenerating`
// carries from one deal to the next.
#include <cstdint>
#include <string>

#include "game/board/rules/Dealer.h"

namespace game::rules {

DealResult DealBoard(BoardModel& board, const DealContext& context, int32_t numTiles,
                     engine::Random& random) {
  DealResult result;
  result.failedGenerating = context.failedGenerating;
  bool rowTried = false;
  while (true) {
    const auto size = static_cast<int32_t>(board.BoardList.size());
    if (size == 0 || size % 2 != 0 || numTiles <= 0) {
      result.log.push_back("Cannot deal " + std::to_string(size) + " tiles.");
      break;
    }
    DealAttempt attempt = DealFaces(board, numTiles, random);
    ++result.deals;
    result.totalRestarts += attempt.restarts;
    if (attempt.dealt) {
      result.playable = true;
      result.restarts = attempt.restarts;
      result.pairs = std::move(attempt.pairs);
      result.failedGenerating = false;
      result.log.push_back(FinishedGenerationText(attempt.restarts));
      return result;
    }
    if (!rowTried) {
      rowTried = true;
      if (ResetUnsolvableTiles(board, board.BoardList)) {
        for (int32_t t : board.BoardList) board.tile(t).ResetForShuffle();
        result.fallback = DealFallback::RowLayout;
        continue;
      }
      result.log.push_back("ResetUnsolvableTiles failed.");
    }
    if (!result.failedGenerating && context.layout != nullptr) {
      result.failedGenerating = true;
      board = BuildBoardModel(*context.layout);
      result.fallback = DealFallback::Reload;
      rowTried = false;
      continue;
    }
    break;
  }
  result.fallback = DealFallback::Exhausted;
  if (context.layout != nullptr) {
    result.errorReport = UnsolvableErrorText(context.boardFile, context.tileset);
  }
  return result;
}

}  // namespace game::rules
