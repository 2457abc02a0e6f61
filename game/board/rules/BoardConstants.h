#pragma once
// Grid size, tile states and the anchor cell shared by every board rule. The grid's unit is
// half a tile: a tile anchored at (layer, row, column) covers rows row..row+1 and columns
// column..column+1 of its layer, so anchors lie in rows 0..14 and columns 0..34.
#include <cstdint>
#include <string_view>

namespace game::rules {

inline constexpr int32_t NUM_LAYERS = 9;
inline constexpr int32_t NUM_ROWS = 16;
inline constexpr int32_t NUM_COLUMNS = 36;
inline constexpr int32_t NUM_CELLS = NUM_LAYERS * NUM_ROWS * NUM_COLUMNS;
inline constexpr std::string_view NEWLINE = "\r\n";

// The last row and column where a tile's 2 x 2 block still fits in the grid.
inline constexpr int32_t MAX_ANCHOR_ROW = NUM_ROWS - 2;
inline constexpr int32_t MAX_ANCHOR_COLUMN = NUM_COLUMNS - 2;

enum class TILE_STATE : int32_t { NONE = 0, LOCKED = 1, OPEN = 2, MATCHED = 3, SELECTED = 4 };

struct Anchor {
  int32_t layer = 0;
  int32_t row = 0;
  int32_t column = 0;
  friend bool operator==(const Anchor&, const Anchor&) = default;
  friend auto operator<=>(const Anchor&, const Anchor&) = default;
};

inline constexpr bool IsInGrid(int32_t layer, int32_t row, int32_t column) {
  return layer >= 0 && layer < NUM_LAYERS && row >= 0 && row < NUM_ROWS && column >= 0 &&
         column < NUM_COLUMNS;
}

inline constexpr int32_t CellIndex(int32_t layer, int32_t row, int32_t column) {
  return (layer * NUM_ROWS + row) * NUM_COLUMNS + column;
}

}  // namespace game::rules
