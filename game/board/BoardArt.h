#pragma once
// The art the board draws with: the packaged tile-set sheets (ten columns of equal cells,
// face t in cell t - 1) and the main interface atlas that holds "emptytile". A frame is
// centred on its cell, so the face centre sits half a layer shift right of and above the node.
//
// A tile picture is drawn at the size the tile set's geometry gives it, not at the art's
// nominal 2 or 4 pixels per unit: a cell spans two tile steps plus one layer shift (face and
// 3D edge), so neighbours meet edge to edge at either resolution, whatever the geometry of the
// high-resolution table.
#include <memory>
#include <string>

#include "engine/render/SpriteCollection.h"
#include "game/content/Tileset.h"

namespace engine {
class Resources;
class SpriteLibrary;
}  // namespace engine

namespace game {

// Pixels per world unit of a tile picture `cellWidth` pixels wide under `tileset`'s geometry:
// cellWidth / (2 x TileWidth + TileLayerWidth); the art's nominal value for a set without one.
float TilePixelsPerUnit(float cellWidth, const Tileset& tileset, bool is4x);

// The packaged sheet of `tileset` ("images/tilesets/sctileset-<id>-<2x|4x>.png"), or null
// (with a log line) when it is not packaged or cannot be read.
bool IsTilesetPackaged(const engine::Resources& resources, const Tileset& tileset, bool is4x);
std::shared_ptr<engine::SpriteCollection> LoadTilesetSprites(const engine::Resources& resources,
                                                             const Tileset& tileset, bool is4x);
// A sheet of downloaded bytes, cut for `tileset`.
std::shared_ptr<engine::SpriteCollection> TilesetSpritesFromBytes(std::string_view bytes,
                                                                  const Tileset& tileset,
                                                                  bool is4x);

// The main atlas "main" from the sprite library, loading and registering it when missing.
std::shared_ptr<engine::SpriteCollection> MainSprites(const engine::Resources& resources,
                                                      engine::SpriteLibrary& library, bool is4x);

}  // namespace game
