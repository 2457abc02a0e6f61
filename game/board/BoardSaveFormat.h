#pragma once
// The two lists of the saved board in progress and the check of a save before it is
// rebuilt. Tiles are "L-R-C-T-S" records (cell of creation, face, state) and undo entries
// "La-Ra-Ca-Lb-Rb-Cb" (the two tiles by cell of creation), records joined by "|".
//
// A save is outside input: `PlanRestore` reads both lists whole and says whether they
// describe a board that can be played, before anything is built. It refuses a piece that is
// not decimal, a cell outside the grid, a cell used twice, a state outside TILE_STATE, a face
// below 1, an undo entry naming a missing tile, a tile twice or a tile that is not matched,
// and tiles left whose faces do not pair up. It mends what a real save can hold: a face above
// the set's count is folded onto the set, and a matched tile that no undo entry names (a
// pair saved while flying back) returns to the board.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/board/rules/BoardConstants.h"

namespace game::boardsave {

struct SavedTile {
  int32_t Layer = 0, Row = 0, Column = 0;
  int32_t TileType = 0;          // as stored
  int32_t OriginalTileType = 0;  // as stored
  rules::TILE_STATE State = rules::TILE_STATE::NONE;
};

struct SavedUndo {
  rules::Anchor a, b;
};

std::string FormatTiles(const std::vector<SavedTile>& tiles);
std::string FormatUndos(const std::vector<SavedUndo>& undos);

// Pieces split at "|" (empty pieces dropped), each of exactly `fields` decimal numbers
// joined by "-". False at the first piece that is not; `pieces` keeps the ones before it.
bool ParseRecords(std::string_view text, size_t fields, std::vector<std::vector<int32_t>>& pieces);

struct RestorePlan {
  bool ok = false;
  std::string error;                             // why the save was refused
  std::vector<SavedTile> tiles;                  // loading order, faces folded, states mended
  std::vector<std::pair<size_t, size_t>> undos;  // indices into `tiles`, oldest first
  int32_t mendedFaces = 0, mendedStates = 0;
};

RestorePlan PlanRestore(std::string_view tilesText, std::string_view undosText, int32_t numTiles);

}  // namespace game::boardsave
