/*
 * Builds the plain board from a layout and keeps two records of a tile's place in step: the cell
 * stored in the tile and the index stored in the grid. `PlaceTile` updates both, whereas
 * `TileData::Setup` touches only the tile.
 */
#include "game/board/rules/BoardModel.h"

namespace game::rules {

void TileData::Setup(int32_t layer, int32_t row, int32_t column) {
  Layer = OriginalLayer = layer;
  Row = OriginalRow = row;
  Column = OriginalColumn = column;
}

void TileData::Reset() {
  Layer = Row = Column = -1;
  TileType = -1;
  State = TILE_STATE::NONE;
}

void TileData::ResetForShuffle() {
  // The cell and `OriginalTileType` are kept; only the current face and state go.
  TileType = -1;
  State = TILE_STATE::NONE;
}

void BoardModel::PlaceTile(int32_t index, int32_t layer, int32_t row, int32_t column) {
  TileData& t = tile(index);
  if (IsInGrid(t.Layer, t.Row, t.Column)) {
    int32_t& old = BoardTiles[static_cast<size_t>(CellIndex(t.Layer, t.Row, t.Column))];
    // Another tile may have taken the old cell already. If tile 3 moves onto tile 7's cell and 7
    // then moves away, the cell holds 3 and must stay.
    if (old == index) old = NO_TILE;
  }
  t.Setup(layer, row, column);
  // The target is not range-checked here, so callers pass a cell inside the grid.
  BoardTiles[static_cast<size_t>(CellIndex(layer, row, column))] = index;
}

BoardModel BuildBoardModel(const Layout& layout) {
  BoardModel board;
  board.tiles.reserve(layout.anchors.size());
  board.BoardList.reserve(layout.anchors.size());
  for (const Anchor& a : layout.anchors) {
    // A repeated anchor would leave a tile in BoardList that the grid does not hold.
    if (!IsInGrid(a.layer, a.row, a.column) || board.TileAt(a.layer, a.row, a.column) != NO_TILE) {
      continue;
    }
    // Skipped anchors use up no index: anchors A, A, B become tiles 0 and 1.
    const auto index = static_cast<int32_t>(board.tiles.size());
    board.tiles.emplace_back();
    board.PlaceTile(index, a.layer, a.row, a.column);
    board.BoardList.push_back(index);
  }
  board.NumTilesInBoard = static_cast<int32_t>(board.BoardList.size());
  board.NumTilesLeft = board.NumTilesInBoard;
  return board;
}

void ResetTileStates(BoardModel& board, TILE_STATE state) {
  // Tiles that a shuffle dropped from `BoardList` keep their state.
  for (int32_t t : board.BoardList) board.tile(t).State = state;
}

void ResetTileTypes(BoardModel& board, int32_t type) {
  for (int32_t t : board.BoardList) {
    board.tile(t).TileType = type;
    board.tile(t).OriginalTileType = type;
  }
}

}  // namespace game::rules
