#include "game/board/rules/Dealer.h"

#include <algorithm>
#include <array>

#include "game/board/rules/TileLocks.h"

namespace game::rules {
namespace {

constexpr int32_t ROW_LAYER = 0;
constexpr int32_t ROW_ROW = 7;
constexpr int32_t ROW_CENTRE_COLUMN = 17;

// Face slots: each face may be dealt as a pair up to n / (2 * faces) + 1 times.
struct FaceSlots {
  std::vector<uint8_t> used;
  int32_t faces;

  FaceSlots(int32_t numTilesInBoard, int32_t numTiles)
      : used(static_cast<size_t>(numTiles * (numTilesInBoard / (2 * numTiles) + 1)), 0),
        faces(numTiles) {}
  void Clear() { std::fill(used.begin(), used.end(), 0); }
  int32_t count() const { return static_cast<int32_t>(used.size()); }
};

// Draws slots until a free one comes up; -1 once the budget is spent.
int32_t DrawFace(FaceSlots& slots, int32_t& draws, engine::Random& random) {
  while (draws < DRAW_BUDGET) {
    const int32_t index = random.Range(0, slots.count() - 1);
    ++draws;
    if (slots.used[static_cast<size_t>(index)] == 0) {
      slots.used[static_cast<size_t>(index)] = 1;
      return index % slots.faces + 1;
    }
  }
  return -1;
}

int32_t TakeRandom(std::vector<int32_t>& open, engine::Random& random) {
  const int32_t i = random.Range(0, static_cast<int32_t>(open.size()) - 1);
  const int32_t tile = open[static_cast<size_t>(i)];
  open.erase(open.begin() + i);
  return tile;
}

void ResetForShuffle(BoardModel& board) {
  for (int32_t t : board.BoardList) board.tile(t).ResetForShuffle();
}

// The lock states of the heap during one deal, kept up to date around each dealt pair rather
// than by a lock check of the whole heap per pair. No tile moves while a deal runs, so the
// tiles in each cell group of the free rule are looked up once; a dealt pair can change only
// the tiles whose groups hold one of its two tiles (its dependents). After every pair the
// states are exactly those a full lock check of the heap would give (the lock check is
// idempotent on a tile whose groups did not change), and the open list comes out in heap
// order, which is `BoardList` order: the random draws index into it.
class HeapLocks {
 public:
  explicit HeapLocks(const BoardModel& board)
      : groups_(board.tiles.size()),
        dependents_(board.tiles.size()),
        inHeap_(board.tiles.size(), 0) {
    for (int32_t t : board.BoardList) {
      const TileData& d = board.tile(t);
      Groups& g = groups_[static_cast<size_t>(t)];
      auto fill = [&](int group, int32_t layer, int32_t column) {
        g.active |= static_cast<uint8_t>(1u << group);
        for (int32_t k = 0; k < 3; ++k) {
          const int32_t at = board.TileAt(layer, d.Row - 1 + k, column);
          g.tiles[static_cast<size_t>(group * 3 + k)] = at;
          if (at != NO_TILE && at != t) dependents_[static_cast<size_t>(at)].push_back(t);
        }
      };
      // The groups the free rule may examine (with customCheck false), in its order.
      if (d.Column >= 2) {
        fill(kLeft, d.Layer, d.Column - 2);
        if (d.Column <= 32) fill(kRight, d.Layer, d.Column + 2);
      }
      if (d.Layer <= NUM_LAYERS - 2) {
        if (d.Column >= 1) fill(kAboveLeft, d.Layer + 1, d.Column - 1);
        if (d.Column <= 33) fill(kAboveRight, d.Layer + 1, d.Column + 1);
        fill(kAbove, d.Layer + 1, d.Column);
      }
    }
  }

  // A full lock check of the heap (a fresh start of the deal): every tile of `BoardList`.
  void Restart(BoardModel& board, std::vector<int32_t>& open) {
    CheckTileStates(board, board.BoardList, open);
    for (int32_t t : board.BoardList) inHeap_[static_cast<size_t>(t)] = 1;
    lastPassFull_ = true;
    takeSincePass_ = false;
  }

  // The lock pass before the next pair: the tiles of the heap that are not LOCKED, in heap
  // order, from the states `Take` kept up to date.
  void Pass(const BoardModel& board, std::vector<int32_t>& open) {
    open.clear();
    for (int32_t t : board.BoardList) {
      if (inHeap_[static_cast<size_t>(t)] && board.tile(t).State != TILE_STATE::LOCKED) {
        open.push_back(t);
      }
    }
    lastPassFull_ = false;
    takeSincePass_ = false;
  }

  // The pair leaves the heap (the caller marked both MATCHED; their states before were
  // `stateA` and `stateB`); the states of the tiles it held are brought up to date.
  void Take(BoardModel& board, int32_t a, int32_t b, TILE_STATE stateA, TILE_STATE stateB) {
    inHeap_[static_cast<size_t>(a)] = inHeap_[static_cast<size_t>(b)] = 0;
    last_ = {a, b, stateA, stateB};
    takeSincePass_ = true;
    for (int32_t taken : {a, b}) {
      for (int32_t t : dependents_[static_cast<size_t>(taken)]) {
        if (!inHeap_[static_cast<size_t>(t)]) continue;
        TileData& d = board.tile(t);
        const bool free = IsFree(board, t);
        if (d.State == TILE_STATE::MATCHED) {
          // never touched by the lock check
        } else if (!free) {
          d.State = TILE_STATE::LOCKED;
        } else if (d.State == TILE_STATE::LOCKED) {
          d.State = TILE_STATE::OPEN;
        }
      }
    }
  }

  // The passes keep the states but not the lock lists or `MatchableList`; where the deal
  // leaves the board half way (a restart, or the draws spent) these bring in the lists of the
  // whole-heap check that would have run last, so the board is left exactly as then.
  void SettlePass(BoardModel& board) {
    if (lastPassFull_) return;
    CheckHeap(board);
    lastPassFull_ = true;
  }
  void SettleTake(BoardModel& board) {
    if (!takeSincePass_ || lastPassFull_) return;
    // That check saw the heap with the last pair still in it, in the states it gave them.
    board.tile(last_.a).State = last_.stateA;
    board.tile(last_.b).State = last_.stateB;
    inHeap_[static_cast<size_t>(last_.a)] = inHeap_[static_cast<size_t>(last_.b)] = 1;
    CheckHeap(board);
    board.tile(last_.a).State = TILE_STATE::MATCHED;
    board.tile(last_.b).State = TILE_STATE::MATCHED;
    inHeap_[static_cast<size_t>(last_.a)] = inHeap_[static_cast<size_t>(last_.b)] = 0;
  }

 private:
  enum : int { kLeft, kRight, kAboveLeft, kAboveRight, kAbove };
  struct Groups {
    std::array<int32_t, 15> tiles{};  // three cells per group, rows r-1..r+1
    uint8_t active = 0;               // the groups the rule looks at
  };
  struct LastPair {
    int32_t a = NO_TILE, b = NO_TILE;
    TILE_STATE stateA = TILE_STATE::NONE, stateB = TILE_STATE::NONE;
  };

  bool Hit(const BoardModel& board, const Groups& g, int group) const {
    if (!(g.active & (1u << group))) return false;
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t t = g.tiles[static_cast<size_t>(group * 3 + k)];
      if (IsTileTypeSet(board, t)) return true;
    }
    return false;
  }
  // CanTileBeMoved (sides counted), over the looked-up groups.
  bool IsFree(const BoardModel& board, int32_t t) const {
    const Groups& g = groups_[static_cast<size_t>(t)];
    if (Hit(board, g, kLeft) && Hit(board, g, kRight)) return false;
    return !Hit(board, g, kAboveLeft) && !Hit(board, g, kAboveRight) && !Hit(board, g, kAbove);
  }

  void CheckHeap(BoardModel& board) {
    std::vector<int32_t> heap, open;
    for (int32_t t : board.BoardList) {
      if (inHeap_[static_cast<size_t>(t)]) heap.push_back(t);
    }
    CheckTileStates(board, heap, open);
  }

  std::vector<Groups> groups_;
  std::vector<TileList<MAX_TILES_LOCKED>> dependents_;
  std::vector<uint8_t> inHeap_;
  LastPair last_;
  bool lastPassFull_ = true;    // the last pass was a whole-heap lock check
  bool takeSincePass_ = false;  // a pair left the heap after the last pass
};

}  // namespace

DealAttempt DealFaces(BoardModel& board, int32_t numTiles, engine::Random& random) {
  DealAttempt attempt;
  const auto size = static_cast<int32_t>(board.BoardList.size());
  if (numTiles <= 0 || size % 2 != 0) return attempt;
  const int32_t numPairs = size / 2;
  FaceSlots slots(size, numTiles);
  HeapLocks heap(board);
  bool fresh = true;  // the heap is whole and its lock states not yet checked
  std::vector<int32_t> open;
  open.reserve(board.BoardList.size());
  attempt.pairs.reserve(static_cast<size_t>(numPairs));
  while (static_cast<int32_t>(attempt.pairs.size()) < numPairs) {
    const int32_t face = DrawFace(slots, attempt.draws, random);
    if (face < 0) {
      heap.SettleTake(board);
      return attempt;
    }
    if (fresh) {
      heap.Restart(board, open);
      fresh = false;
    } else {
      heap.Pass(board, open);
    }
    if (open.size() < 2) {
      // No free pair in what is left of the heap: begin again from the full board.
      heap.SettlePass(board);
      ++attempt.restarts;
      slots.Clear();
      ResetTileStates(board, TILE_STATE::NONE);
      ResetTileTypes(board, -1);
      attempt.pairs.clear();
      fresh = true;
      continue;
    }
    const int32_t a = TakeRandom(open, random);
    const int32_t b = TakeRandom(open, random);
    const TILE_STATE stateA = board.tile(a).State, stateB = board.tile(b).State;
    for (int32_t t : {a, b}) {
      TileData& tile = board.tile(t);
      tile.TileType = tile.OriginalTileType = face;
      tile.State = TILE_STATE::MATCHED;  // dealt tiles leave the heap and block nothing
    }
    heap.Take(board, a, b, stateA, stateB);
    attempt.pairs.push_back({a, b, face});
  }
  ResetTileStates(board, TILE_STATE::OPEN);
  CheckTileStates(board, board.BoardList, open);
  board.NumMatches = CountMatches(board);
  attempt.dealt = true;
  return attempt;
}

bool ResetUnsolvableTiles(BoardModel& board, const std::vector<int32_t>& tilesLeft) {
  const auto n = static_cast<int32_t>(tilesLeft.size());
  const int32_t first = ROW_CENTRE_COLUMN - n / 2;
  const int32_t last = first + 2 * (n - 1);
  if (n > 0 && (first < 0 || last >= NUM_COLUMNS)) return false;
  for (int32_t i = 0; i < n; ++i) {
    // PlaceTile empties the old cell only while it still holds this tile, so a tile already
    // moved onto another's old cell is not wiped when that other tile moves on.
    board.PlaceTile(tilesLeft[static_cast<size_t>(i)], ROW_LAYER, ROW_ROW, first + 2 * i);
  }
  return true;
}

void DropMatchedTiles(BoardModel& board, const std::vector<TilePair>& undoList) {
  for (auto record = undoList.rbegin(); record != undoList.rend(); ++record) {
    if (record->first != NO_TILE && record->second != NO_TILE) {
      for (int32_t index : {record->first, record->second}) {
        TileData& t = board.tile(index);
        if (IsInGrid(t.Layer, t.Row, t.Column)) {
          int32_t& cell =
              board.BoardTiles[static_cast<size_t>(CellIndex(t.Layer, t.Row, t.Column))];
          if (cell == index) cell = NO_TILE;
        }
        auto it = std::find(board.BoardList.begin(), board.BoardList.end(), index);
        if (it != board.BoardList.end()) board.BoardList.erase(it);
        t.Reset();
      }
    }
    board.NumTilesInBoard -= 2;
  }
  ResetForShuffle(board);
}

std::string FinishedGenerationText(int32_t failures) {
  std::string text = "Finished Generation!";
  if (failures > 0) text += " Failed " + std::to_string(failures) + " times";
  return text;
}

std::string UnsolvableErrorText(std::string_view boardFile, std::string_view tileset) {
  std::string text = "Error ResetUnsolvableTiles: '";
  text += boardFile;
  text += "', ";
  text += tileset;
  return text;
}

}  // namespace game::rules
