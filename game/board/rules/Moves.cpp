#include "game/board/rules/Moves.h"

#include <algorithm>

#include "game/board/rules/TileLocks.h"

namespace game::rules {
namespace {

// Whether the tiles left, which have no move, can never be cleared by a re-deal.
bool IsStuckBeyondRepair(const BoardModel& board, const std::vector<int32_t>& tilesLeft) {
  if (tilesLeft.size() == 2) return true;
  if (tilesLeft.size() < 2) return false;
  const TileData& a = board.tile(tilesLeft[0]);
  const TileData& b = board.tile(tilesLeft[1]);
  int32_t countA = 0, countB = 0;
  for (size_t i = 2; i < tilesLeft.size(); ++i) {
    const TileData& t = board.tile(tilesLeft[i]);
    if (t.OriginalRow == a.OriginalRow && t.OriginalColumn == a.OriginalColumn) {
      ++countA;
    } else if (t.OriginalRow == b.OriginalRow && t.OriginalColumn == b.OriginalColumn) {
      ++countB;
    } else {
      return false;  // more than two positions: a shuffle may help
    }
  }
  return countA != countB;
}

}  // namespace

int32_t CountMatches(const BoardModel& board) {
  // Sorting the faces rather than indexing counts by face keeps a damaged face value (from an
  // old save, say) from sizing or overrunning an array.
  std::vector<int32_t> faces;
  faces.reserve(board.MatchableList.size());
  for (int32_t t : board.MatchableList) faces.push_back(board.tile(t).TileType);
  std::sort(faces.begin(), faces.end());
  int32_t moves = 0;
  for (size_t i = 0; i < faces.size();) {
    size_t j = i;
    while (j < faces.size() && faces[j] == faces[i]) ++j;
    moves += static_cast<int32_t>((j - i) / 2);
    i = j;
  }
  return moves;
}

MatchesLeftResult CheckMatchesLeft(BoardModel& board) {
  MatchesLeftResult result;
  board.NumMatches = CountMatches(board);
  if (board.NumMatches > 0) return result;
  for (int32_t t : board.BoardList) {
    if (board.tile(t).State != TILE_STATE::MATCHED) result.tilesLeft.push_back(t);
  }
  board.NumTilesLeft = static_cast<int32_t>(result.tilesLeft.size());
  if (IsStuckBeyondRepair(board, result.tilesLeft)) {
    result.outcome = MatchesLeft::Unsolvable;
  } else if (result.tilesLeft.empty()) {
    result.outcome = MatchesLeft::Finished;
  } else {
    result.outcome = MatchesLeft::ShuffleCanHelp;
  }
  return result;
}

bool HintCheck(const std::vector<TilePair>& listMatches, int32_t tileA, int32_t tileB) {
  return std::any_of(listMatches.begin(), listMatches.end(), [&](const TilePair& p) {
    return (p.first == tileA && p.second == tileB) || (p.first == tileB && p.second == tileA);
  });
}

std::vector<TilePair> ListHintCandidates(const BoardModel& board) {
  // Walking B only after A gives the same list, in the same order, as walking every B and
  // dropping pairs already listed the other way round, without the quadratic look-up.
  std::vector<TilePair> pairs;
  const std::vector<int32_t>& m = board.MatchableList;
  for (size_t i = 0; i < m.size(); ++i) {
    for (size_t j = i + 1; j < m.size(); ++j) {
      if (board.tile(m[i]).TileType == board.tile(m[j]).TileType) pairs.emplace_back(m[i], m[j]);
    }
  }
  return pairs;
}

int32_t CalculateHowManyTilesWillBeUnlocked(BoardModel& board, const LockTable& locks,
                                            const TilePair& match) {
  TileData& a = board.tile(match.first);
  TileData& b = board.tile(match.second);
  const TILE_STATE stateA = a.State, stateB = b.State;
  a.State = TILE_STATE::MATCHED;
  b.State = TILE_STATE::MATCHED;
  int32_t sum = 0;
  for (int32_t holder : {match.first, match.second}) {
    for (int32_t t : locks.TilesLockedBy(holder)) {
      if (board.tile(t).State == TILE_STATE::LOCKED && CanTileBeMoved(board, t)) {
        ++sum;
      }
    }
  }
  a.State = stateA;
  b.State = stateB;
  return sum;
}

Hint FindHint(BoardModel& board, const LockTable& locks) {
  Hint best;
  if (board.NumMatches <= 0) return best;
  for (const TilePair& pair : ListHintCandidates(board)) {
    const int32_t score = CalculateHowManyTilesWillBeUnlocked(board, locks, pair);
    if (!best.found || score > best.score) best = {true, pair, score};
  }
  return best;
}

}  // namespace game::rules
