#include "game/board/rules/Dealer.h"

#include <algorithm>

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

void Remove(std::vector<int32_t>& list, int32_t tile) {
  list.erase(std::find(list.begin(), list.end(), tile));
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

}  // namespace

DealAttempt DealFaces(BoardModel& board, int32_t numTiles, engine::Random& random) {
  DealAttempt attempt;
  const auto size = static_cast<int32_t>(board.BoardList.size());
  if (numTiles <= 0 || size % 2 != 0) return attempt;
  const int32_t numPairs = size / 2;
  FaceSlots slots(size, numTiles);
  std::vector<int32_t> remaining = board.BoardList;
  std::vector<int32_t> open;
  open.reserve(remaining.size());
  attempt.pairs.reserve(static_cast<size_t>(numPairs));
  while (static_cast<int32_t>(attempt.pairs.size()) < numPairs) {
    const int32_t face = DrawFace(slots, attempt.draws, random);
    if (face < 0) return attempt;
    CheckTileLocks(board, remaining, open);
    if (open.size() < 2) {
      // No free pair in what is left of the heap: begin again from the full board.
      ++attempt.restarts;
      remaining = board.BoardList;
      slots.Clear();
      ResetTileStates(board, TILE_STATE::NONE);
      ResetTileTypes(board, -1);
      attempt.pairs.clear();
      continue;
    }
    const int32_t a = TakeRandom(open, random);
    const int32_t b = TakeRandom(open, random);
    for (int32_t t : {a, b}) {
      TileData& tile = board.tile(t);
      tile.TileType = tile.OriginalTileType = face;
      tile.State = TILE_STATE::MATCHED;  // dealt tiles leave the heap and block nothing
      Remove(remaining, t);
    }
    attempt.pairs.push_back({a, b, face});
  }
  ResetTileStates(board, TILE_STATE::OPEN);
  CheckTileLocks(board, board.BoardList, open);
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
