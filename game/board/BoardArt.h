#pragma once
// The art the board draws with: the packaged tile-set sheets (ten columns of equal cells,
// face t in cell t - 1) and the main interface atlas that holds "emptytile". Sheets are 2
// pixels per world unit at 2x and 4 at 4x; a frame is centred on its cell, so the face
// centre sits half a layer shift right of and above the node.
#include <memory>
#include <string>

#include "engine/render/SpriteCollection.h"
#include "game/content/Tileset.h"

namespace engine {
class Resources;
class SpriteLibrary;
}  // namespace engine

namespace game {

// The packaged sheet of `tileset` ("images/tilesets/sctileset-<id>-<2x|4x>.png"), or null
// (with a log line) when it is not packaged or cannot be read.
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
