#pragma once
// Moves left, the end-of-road decision and the hint. These read what the last lock check over
// the whole `BoardList` left: `MatchableList` and the states, and for the hint the check's
// own lock table, which it takes as an argument.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/board/rules/BoardModel.h"
#include "game/board/rules/TileLocks.h"

namespace game::rules {

// Moves available now: for each face, the free tiles of that face divided by 2.
int32_t CountMatches(const BoardModel& board);

enum class MatchesLeft {
  HasMoves,        // play on
  Finished,        // no tile left
  ShuffleCanHelp,  // stuck, but a re-deal of the tiles left can clear them
  Unsolvable,      // stuck beyond any shuffle: lay the tiles left out in a row, deal again
};

struct MatchesLeftResult {
  MatchesLeft outcome = MatchesLeft::HasMoves;
  std::vector<int32_t> tilesLeft;  // filled only when no move is left, in `BoardList` order
};

// Sets `NumMatches` and, when no move is left, `NumTilesLeft`; decides what comes next.
// Two stacks of different heights (or one stack of three or more, or just two tiles) cannot
// be cleared by any deal, since only the top of a stack is ever free.
MatchesLeftResult CheckMatchesLeft(BoardModel& board);

using TilePair = std::pair<int32_t, int32_t>;

// The pair is already in the list, in either order.
bool HintCheck(const std::vector<TilePair>& listMatches, int32_t tileA, int32_t tileB);

// Every unordered pair of free tiles of one face, each once, first tile first in
// `MatchableList` order.
std::vector<TilePair> ListHintCandidates(const BoardModel& board);

// Tiles that the pair holds LOCKED (as first-found blockers) and that would be free without
// it; a tile held by both counts twice. Leaves the board as it was.
int32_t CalculateHowManyTilesWillBeUnlocked(BoardModel& board, const LockTable& locks,
                                            const TilePair& match);

struct Hint {
  bool found = false;
  TilePair pair{NO_TILE, NO_TILE};
  int32_t score = 0;
};

// The candidate with the highest score, the first listed among equals. Nothing is found when
// `NumMatches` is 0 (the board then shows the no-more-matches panel instead).
Hint FindHint(BoardModel& board, const LockTable& locks);

}  // namespace game::rules
