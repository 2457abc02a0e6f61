#pragma once
// The geometry of a tile set: how far apart tiles stand, how far each layer shifts, how many
// faces the set has, the undo-strip scale and height, the match offset, the touch box of a
// tile and the tint of locked tiles. Filled from one table per art resolution; on desktop
// builds the touch box follows the tile size instead of the finger-sized phone box, so that
// a mouse click never lands on a neighbour.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace game {

struct Tileset {
  std::string ID;  // lower-cased set name
  float TileWidth = 0;
  float TileHeight = 0;
  float TileLayerWidth = 0;
  float TileLayerHeight = 0;
  int32_t NumTiles = 0;
  float UndoScale = 0;
  float MatchOffset = 0;
  engine::Vec3 ColliderSize;
  engine::Vec3 ColliderCenter;
  float UndoListHeight = 0;
  engine::Color ColorDarken{0, 0, 0, 0};
};

// The set's geometry for the given resolution (`highResolution`: the 4x art) and platform
// (`pcBuild`: desktop touch boxes). A name outside the table gives only the lower-cased ID.
Tileset SetTileset(std::string_view name, bool highResolution, bool pcBuild);
// The same for the current App (its art resolution and platform type).
Tileset SetTileset(std::string_view name);

// The sprite of face `tileType`: "tileset-" and at least two digits.
std::string TileSpriteName(int32_t tileType);

}  // namespace game
