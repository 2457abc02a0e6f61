/*
 * Turns tile-set sheets and the main atlas into sprite collections scaled to world units. Packaged
 * and downloaded sheets share one path: LoadTilesetSprites reads the file, then
 * TilesetSpritesFromBytes cuts the grid and derives the scale from the decoded image. The main
 * atlas is kept in the sprite library, while tile sheets are built anew on each call. A failed
 * load gives null, so callers must test the result.
 */
#include "game/board/BoardArt.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/res/Resources.h"

namespace game {
namespace {

constexpr int kSheetColumns = 10;

// The view borrows the vector's memory, so the vector must outlive every reader of the text.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string TilesetPath(const Tileset& tileset, bool is4x) {
  return "images/tilesets/sctileset-" + tileset.ID + (is4x ? "-4x" : "-2x") + ".png";
}

}  // namespace

float TilePixelsPerUnit(float cellWidth, const Tileset& tileset, bool is4x) {
  const float span = 2 * tileset.TileWidth + tileset.TileLayerWidth;
  if (cellWidth <= 0 || span <= 0) return is4x ? 4.0f : 2.0f;
  return cellWidth / span;
}

std::shared_ptr<engine::SpriteCollection> TilesetSpritesFromBytes(std::string_view bytes,
                                                                  const Tileset& tileset,
                                                                  bool is4x) {
  if (tileset.NumTiles <= 0) return nullptr;
  engine::GridSpec grid;
  grid.columns = kSheetColumns;
  // Rounds up so that a part-filled last row counts: 42 tiles give (42 + 9) / 10 = 5 rows, 40 give
  // 4.
  grid.rows = (tileset.NumTiles + kSheetColumns - 1) / kSheetColumns;
  grid.pattern = "tileset-##";
  grid.firstIndex = 1;
  grid.count = tileset.NumTiles;
  std::string error;
  auto sheet =
      engine::SpriteCollection::FromGridBytes("tileset-" + tileset.ID, bytes, grid, &error);
  if (!sheet) {
    engine::Log::Warn("tile set {}: {}", tileset.ID, error);
    return nullptr;
  }
  // The width is known only once the image is decoded, so the scale comes after the cut.
  const float cell = static_cast<float>(sheet->image().width()) / kSheetColumns;
  sheet->set_pixelsPerUnit(TilePixelsPerUnit(cell, tileset, is4x));
  return sheet;
}

bool IsTilesetPackaged(const engine::Resources& resources, const Tileset& tileset, bool is4x) {
  return resources.Exists(TilesetPath(tileset, is4x));
}

std::shared_ptr<engine::SpriteCollection> LoadTilesetSprites(const engine::Resources& resources,
                                                             const Tileset& tileset, bool is4x) {
  const std::string path = TilesetPath(tileset, is4x);
  auto bytes = resources.ReadBytes(path);
  if (!bytes) {
    engine::Log::Warn("tile set {} is not packaged ({})", tileset.ID, path);
    return nullptr;
  }
  return TilesetSpritesFromBytes(AsText(*bytes), tileset, is4x);
}

std::shared_ptr<engine::SpriteCollection> MainSprites(const engine::Resources& resources,
                                                      engine::SpriteLibrary& library, bool is4x) {
  // An atlas already registered is returned whatever resolution is4x asks for.
  if (auto known = library.Get("main")) return known;
  const std::string resolution = is4x ? "4x" : "2x";
  const std::string base = "images/ui/main-" + resolution;
  auto png = resources.ReadBytes(base + ".png");
  auto json = resources.ReadText(base + ".json");
  if (!png || !json) {
    engine::Log::Warn("main atlas {} is not packaged", base);
    return nullptr;
  }
  std::string error;
  auto atlas = engine::SpriteCollection::FromMemory("main", AsText(*png), *json, &error);
  if (!atlas) {
    engine::Log::Warn("main atlas {}: {}", base, error);
    return nullptr;
  }
  atlas->set_pixelsPerUnit(is4x ? 4.0f : 2.0f);
  // Registered last, so a failed load leaves no entry and the next call tries again.
  library.Register("main", resolution, atlas);
  return atlas;
}

}  // namespace game
