/*
 * Turns a board's tiles and matched pairs into text and turns such text back into a checked plan.
 * The two Format functions write; PlanRestore reads both texts through ParseRecords, looks up each
 * undo cell among the tiles and mends what it can before it sets ok. Tiles are tied to undo
 * entries by cell in the text and by index in the plan. Nothing is kept between calls and no board
 * is touched, so a refusal costs the caller nothing.
 */
#include "game/board/BoardSaveFormat.h"

#include <charconv>
#include <map>

#include "game/board/rules/PlayFormulas.h"

namespace game::boardsave {
namespace {

using rules::TILE_STATE;

// The digit check comes first because from_chars would accept a minus sign. A number too large for
// int32_t, such as 99999999999, fails through ec.
bool ParseDecimal(std::string_view s, int32_t& out) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// An empty list gives an empty string, which ParseRecords reads back as no records.
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '|';
    out += parts[i];
  }
  return out;
}

// Serves both the records and the error messages. The dash is the separator, so a negative number
// would not read back.
std::string Cell(const rules::Anchor& a) {
  return std::to_string(a.layer) + "-" + std::to_string(a.row) + "-" + std::to_string(a.column);
}

// The plan keeps whatever was gathered before the refusal, so callers must look at ok before using
// the lists.
RestorePlan Refuse(RestorePlan plan, std::string why) {
  plan.ok = false;
  plan.error = std::move(why);
  return plan;
}

}  // namespace

// Only TileType is written; OriginalTileType is not. A matched tile (state 3) of face 5 at layer
// 0, row 0, column 2 becomes "0-0-2-5-3".
std::string FormatTiles(const std::vector<SavedTile>& tiles) {
  std::vector<std::string> parts;
  parts.reserve(tiles.size());
  for (const SavedTile& t : tiles) {
    parts.push_back(Cell({t.Layer, t.Row, t.Column}) + "-" + std::to_string(t.TileType) + "-" +
                    std::to_string(static_cast<int32_t>(t.State)));
  }
  return Join(parts);
}

std::string FormatUndos(const std::vector<SavedUndo>& undos) {
  std::vector<std::string> parts;
  parts.reserve(undos.size());
  for (const SavedUndo& u : undos) parts.push_back(Cell(u.a) + "-" + Cell(u.b));
  return Join(parts);
}

bool ParseRecords(std::string_view text, size_t fields, std::vector<std::vector<int32_t>>& pieces) {
  size_t start = 0;
  // The bound is inclusive so that empty text makes one pass, drops its empty piece and returns
  // true. For "1-2|3-4" start goes 0, 4, 8 and stops past the length of 7.
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    std::vector<int32_t> numbers;
    size_t from = 0;
    while (true) {
      const size_t dash = piece.find('-', from);
      const std::string_view field =
          piece.substr(from, dash == std::string_view::npos ? std::string_view::npos : dash - from);
      int32_t value = 0;
      // The count is tested before parsing, so a record with a field too many fails here and one
      // with too few fails after the loop. A double dash gives an empty field, which ParseDecimal
      // refuses.
      if (numbers.size() == fields || !ParseDecimal(field, value)) return false;
      numbers.push_back(value);
      if (dash == std::string_view::npos) break;
      from = dash + 1;
    }
    if (numbers.size() != fields) return false;
    pieces.push_back(std::move(numbers));
  }
  return true;
}

// The steps build on each other: tiles first, then undo entries that look them up, then states,
// then the face count. A numTiles of 0 or less turns folding off.
RestorePlan PlanRestore(std::string_view tilesText, std::string_view undosText, int32_t numTiles) {
  RestorePlan plan;
  std::vector<std::vector<int32_t>> tileRecords, undoRecords;
  if (!ParseRecords(tilesText, 5, tileRecords)) {
    return Refuse(std::move(plan), "a tile record is not five decimal numbers");
  }
  if (!ParseRecords(undosText, 6, undoRecords)) {
    return Refuse(std::move(plan), "an undo record is not six decimal numbers");
  }
  if (tileRecords.empty()) return Refuse(std::move(plan), "no tiles");
  std::map<rules::Anchor, size_t> byCell;
  for (const auto& r : tileRecords) {
    const rules::Anchor cell{r[0], r[1], r[2]};
    if (!rules::IsInGrid(cell.layer, cell.row, cell.column)) {
      return Refuse(std::move(plan), "tile outside the grid at " + Cell(cell));
    }
    // The index stored is the one the tile gets from the push_back below, so no tile may be
    // skipped between the two.
    if (!byCell.emplace(cell, plan.tiles.size()).second) {
      return Refuse(std::move(plan), "two tiles at " + Cell(cell));
    }
    // Parsed numbers are never negative, so the upper bound alone makes the cast below valid.
    if (r[4] > static_cast<int32_t>(TILE_STATE::SELECTED)) {
      return Refuse(std::move(plan), "unknown tile state " + std::to_string(r[4]));
    }
    if (r[3] < 1) return Refuse(std::move(plan), "tile without a face at " + Cell(cell));
    // Both faces start from the one stored number and only TileType is folded: 50 in a set of 42
    // becomes 8, with 50 kept as the original.
    SavedTile t{cell.layer, cell.row, cell.column, r[3], r[3], static_cast<TILE_STATE>(r[4])};
    if (numTiles > 0 && t.TileType > numTiles) {
      t.TileType = rules::FoldFace(t.TileType, numTiles);
      ++plan.mendedFaces;
    }
    plan.tiles.push_back(t);
  }
  std::vector<bool> named(plan.tiles.size(), false);
  for (const auto& r : undoRecords) {
    size_t pair[2];
    for (int k = 0; k < 2; ++k) {
      const rules::Anchor cell{r[3 * k], r[3 * k + 1], r[3 * k + 2]};
      auto it = byCell.find(cell);
      if (it == byCell.end()) return Refuse(std::move(plan), "undo names no tile at " + Cell(cell));
      // Also stops an entry that pairs a tile with itself, since the first half has already set
      // the flag.
      if (named[it->second]) return Refuse(std::move(plan), "undo names twice " + Cell(cell));
      if (plan.tiles[it->second].State != TILE_STATE::MATCHED) {
        return Refuse(std::move(plan), "undo names a tile in play at " + Cell(cell));
      }
      named[it->second] = true;
      pair[k] = it->second;
    }
    // Load creates its tiles in plan order from an empty model, so these indices serve there as
    // tile indices.
    plan.undos.emplace_back(pair[0], pair[1]);
  }
  // What a save may hold that the board cannot play: a selection (the board drops it), a
  // tile not yet classified, or a matched tile whose pair was flying back.
  std::map<int32_t, int32_t> facesLeft;
  for (size_t i = 0; i < plan.tiles.size(); ++i) {
    SavedTile& t = plan.tiles[i];
    const bool matched = t.State == TILE_STATE::MATCHED && named[i];
    if (!matched && t.State != TILE_STATE::OPEN && t.State != TILE_STATE::LOCKED) {
      t.State = TILE_STATE::OPEN;
      ++plan.mendedStates;
    }
    // Counted after folding and mending, so faces 50 and 8 in a set of 42 count as one face, and a
    // matched tile put back on the board counts too.
    if (!matched) ++facesLeft[t.TileType];
  }
  // One tile each of faces 1 and 2 is refused here: neither could ever be matched.
  for (const auto& [face, count] : facesLeft) {
    if (count % 2 != 0) {
      return Refuse(std::move(plan),
                    "face " + std::to_string(face) + " is left an odd number of times");
    }
  }
  plan.ok = true;
  return plan;
}

}  // namespace game::boardsave
