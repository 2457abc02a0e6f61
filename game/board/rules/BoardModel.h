#pragma once
// The board as plain data: the tiles, the grid of tile indices and the lists the rules keep.
// A tile is named by its index in `tiles`, which never changes while the board lives (a
// shuffle drops matched tiles from `BoardList` but leaves them in `tiles`), so the board
// component can map an index to its scene object one to one. Who holds whom is not kept
// here: each lock check hands back its own table (TileLocks.h).
#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "game/board/rules/BoardConstants.h"
#include "game/board/rules/LayoutReader.h"

namespace game::rules {

inline constexpr int32_t NO_TILE = -1;

// A list of tile indices with a fixed capacity; pushing beyond it is a programmer error.
template <int32_t N>
struct TileList {
  std::array<int32_t, N> items{};
  int32_t count = 0;

  void clear() { count = 0; }
  void push_back(int32_t tile);
  int32_t size() const { return count; }
  bool empty() const { return count == 0; }
  int32_t operator[](int32_t i) const { return items[static_cast<size_t>(i)]; }
  const int32_t* begin() const { return items.data(); }
  const int32_t* end() const { return items.data() + count; }
};

// A tile blocks at most one tile per side group of its layer (6 cells) and one per cell of
// the 3 x 3 block below it; it is blocked by at most two side groups and three groups above.
inline constexpr int32_t MAX_TILES_LOCKED = 15;
inline constexpr int32_t MAX_BEING_LOCKED_BY = 5;

struct TileData {
  int32_t Layer = -1, Row = -1, Column = -1;
  int32_t OriginalLayer = -1, OriginalRow = -1, OriginalColumn = -1;
  int32_t TileType = -1;
  int32_t OriginalTileType = -1;
  TILE_STATE State = TILE_STATE::NONE;

  bool IsMatchable() const { return State == TILE_STATE::OPEN || State == TILE_STATE::SELECTED; }
  // Puts the tile on a cell, which becomes its cell of creation too.
  void Setup(int32_t layer, int32_t row, int32_t column);
  // Off the board: cell and face -1, state NONE; the cell of creation and dealt face stay.
  void Reset();
  void ResetForShuffle();
};

// A matched pair by tile index: the tile selected first, then the one that completed it,
// with the game time of the match (-1 for a pair restored from a save). The matched pairs,
// oldest first, are the board's undo history.
struct MatchedPair {
  int32_t first = NO_TILE;
  int32_t second = NO_TILE;
  float TimeMatched = -1;
  bool Holds(int32_t tile) const { return tile != NO_TILE && (first == tile || second == tile); }
  friend bool operator==(const MatchedPair&, const MatchedPair&) = default;
};

struct BoardModel {
  std::vector<TileData> tiles;
  std::vector<int32_t> BoardList;   // tiles of the board in loading order, matched included
  std::vector<int32_t> BoardTiles;  // NUM_CELLS cells, NO_TILE when empty
  std::vector<int32_t> MatchableList;
  std::vector<MatchedPair> MatchedPairs;  // oldest first (MatchedPairs.h writes it)
  int32_t NumTilesInBoard = 0;
  int32_t NumTilesLeft = 0;
  int32_t NumMatches = 0;

  BoardModel() : BoardTiles(static_cast<size_t>(NUM_CELLS), NO_TILE) {}

  // The tile anchored at the cell, or NO_TILE (also for cells outside the grid). Inline: the
  // lock check asks for up to fifteen cells per tile.
  int32_t TileAt(int32_t layer, int32_t row, int32_t column) const {
    if (!IsInGrid(layer, row, column)) return NO_TILE;
    return BoardTiles[static_cast<size_t>(CellIndex(layer, row, column))];
  }
  TileData& tile(int32_t index) { return tiles[static_cast<size_t>(index)]; }
  const TileData& tile(int32_t index) const { return tiles[static_cast<size_t>(index)]; }
  // Moves a tile to a new cell (emptying its old one) and makes it its cell of creation.
  void PlaceTile(int32_t index, int32_t layer, int32_t row, int32_t column);
};

// A fresh board with one tile per anchor, in the layout's order. Anchors outside the grid are
// skipped, and so is a repeated anchor (a validated layout has neither).
BoardModel BuildBoardModel(const Layout& layout);

// `State` of every tile of `BoardList`.
void ResetTileStates(BoardModel& board, TILE_STATE state);
// `TileType` and `OriginalTileType` of every tile of `BoardList`.
void ResetTileTypes(BoardModel& board, int32_t type);

template <int32_t N>
void TileList<N>::push_back(int32_t tile) {
  assert(count < N && "the free rule records at most one blocker per cell group");
  if (count < N) items[static_cast<size_t>(count++)] = tile;
}

}  // namespace game::rules
