/*
 * Turns a tile set's name into its geometry by looking up one row of a constant table. The name is
 * lower-cased first, then each paired value is picked for the art resolution, and on desktop
 * builds the touch box is computed again from the tile spacing just picked. The short overload
 * takes resolution and platform from the globals, while the long one depends on its arguments
 * alone, which lets tests cover each combination.
 */
#include "game/content/Tileset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "game/app/Globals.h"

namespace game {
namespace {

// One value at the normal and at the high resolution.
struct Pair {
  float normal, high;
  float At(bool hr) const { return hr ? high : normal; }
};

// Rows fill this by position, so the order of the fields must match the order of the cells in
// kRows; swapping two fields of the same type would still compile. NumTiles, the collider centre
// and Darken are single values because they do not change with the resolution.
struct Geometry {
  Pair TileWidth, TileHeight, TileLayerWidth, TileLayerHeight;
  int32_t NumTiles;
  Pair UndoScale, MatchOffset, UndoListHeight;
  Pair ColliderX, ColliderY;
  float CenterX, CenterY;
  float Darken;
};

// Desktop touch box: size = tile spacing * mul + add, per resolution.
struct DesktopBox {
  Pair WidthMul, WidthAdd, HeightMul, HeightAdd, CenterX, CenterY;
};

// Two names can share one row, as "classic" and "classic1" do. Names must be written in lower case
// here, since the lookup compares them with a lower-cased ID.
struct Row {
  std::array<std::string_view, 2> names;  // an empty second name: only one
  Geometry geometry;
  DesktopBox desktop;
};

// Each pair reads normal, then high resolution, in the field order of DesktopBox. This one gives
// twice the tile width plus 4 at both resolutions, but 2.2 times the height at the normal one and
// 2 times at the high one.
constexpr DesktopBox kDesktopWide{{2, 2}, {4, 4}, {2.2f, 2}, {4, 4}, {3, 3}, {0, 1.5f}};
constexpr DesktopBox kDesktopFood{{2, 2}, {5, 5}, {2.2f, 2}, {5, 5}, {3, 3}, {0, 1.5f}};
constexpr DesktopBox kDesktopNarrow{{2.1f, 2.1f}, {4, 3}, {2, 2}, {4, 4}, {4, 2}, {0, 0.5f}};
constexpr DesktopBox kDesktopClassic2{{2.1f, 2.1f}, {4, 4},    {2.2f, 2.2f},
                                      {4, 4},       {1.5f, 1}, {1, 0.5f}};
constexpr DesktopBox kDesktopClassic4{{2.15f, 2}, {4, 4}, {2.2f, 2.1f}, {4, 4}, {2, 1}, {2, 0.5f}};
constexpr DesktopBox kDesktopFlags{{2.1f, 2}, {4, 4}, {2.2f, 2}, {4, 4}, {2, 2.5f}, {0, 1}};
constexpr DesktopBox kDesktopColors{{2, 2}, {4, 4}, {2, 2}, {4, 4}, {4, 3}, {1, 1}};

// The geometry table: normal / high-resolution value in each cell.
constexpr std::array<Row, 11> kRows{{
    {{"classic", "classic1"},
     {{18, 14.5f},
      {27, 21.5f},
      {4, 3},
      {5, 3.5f},
      42,
      {0.75f, 0.85f},
      {13, 12},
      {44, 42},
      {60, 48},
      {78, 62},
      1,
      0,
      0.5f},
     kDesktopWide},
    {{"classic2", ""},
     {{21, 13.75f},
      {26, 17},
      {0, 0},
      {6, 3.5f},
      42,
      {0.7f, 0.95f},
      {15, 13},
      {44, 38},
      {66, 43},
      {78, 50},
      1,
      0,
      0.5f},
     kDesktopClassic2},
    {{"classic3", "classic5"},
     {{18, 14.25f},
      {26, 21.5f},
      {4, 3},
      {5, 3.5f},
      42,
      {0.75f, 0.85f},
      {13, 12},
      {44, 42},
      {60, 48},
      {78, 62},
      1,
      0,
      0.5f},
     kDesktopNarrow},
    {{"classic4", ""},
     {{20.5f, 10.25f},
      {28, 14},
      {0, 0},
      {9, 4.5f},
      42,
      {0.68f, 1},
      {14, 10.5f},
      {45, 35},
      {60, 32},
      {82, 43},
      1,
      0,
      0.5f},
     kDesktopClassic4},
    {{"classic6", "images"},
     {{19, 15},
      {28, 22},
      {4, 3},
      {5, 3.5f},
      42,
      {0.75f, 0.85f},
      {14, 13},
      {46, 43},
      {60, 48},
      {78, 62},
      1,
      0,
      0.5f},
     kDesktopWide},
    {{"images2", ""},
     {{19, 15},
      {28, 22.5f},
      {4, 3},
      {5, 3.5f},
      42,
      {0.75f, 0.85f},
      {14, 13},
      {46, 43},
      {60, 48},
      {78, 62},
      1,
      0,
      0.5f},
     kDesktopWide},
    {{"food", ""},
     {{19, 15},
      {28, 22},
      {2, 1},
      {5, 3.5f},
      42,
      {0.75f, 0.85f},
      {14, 13},
      {46, 43},
      {60, 48},
      {78, 62},
      1,
      0,
      0.5f},
     kDesktopFood},
    {{"cards", ""},
     {{21, 16},
      {30, 23},
      {5, 4},
      {5, 3.5f},
      52,
      {0.75f, 0.85f},
      {14, 13},
      {46, 43},
      {60, 48},
      {78, 62},
      1,
      0,
      0.5f},
     kDesktopWide},
    {{"alphabet", ""},
     {{18, 14.5f},
      {27, 21},
      {4, 3.5f},
      {5, 3.5f},
      35,
      {0.75f, 0.85f},
      {13, 12},
      {44, 42},
      {60, 48},
      {78, 62},
      1,
      0,
      0.5f},
     kDesktopNarrow},
    {{"flags", ""},
     {{17.5f, 13.5f},
      {26.5f, 20},
      {4, 4},
      {5, 3.5f},
      42,
      {0.75f, 0.9f},
      {13, 12},
      {44, 42},
      {60, 45},
      {78, 59},
      1,
      0,
      0.25f},
     kDesktopFlags},
    {{"colors", ""},
     {{17.5f, 14.5f},
      {19, 16},
      {4, 3},
      {5, 4},
      42,
      {0.75f, 0.85f},
      {13, 12},
      {34, 32},
      {60, 50},
      {58, 48},
      1,
      1,
      0.25f},
     kDesktopColors},
}};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The character goes through unsigned char because std::tolower is undefined for negative
  // values, which a plain char can hold for bytes outside ASCII.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

const Row* FindRow(const std::string& id) {
  for (const Row& row : kRows) {
    // The check for an empty second name keeps an empty id from matching the first row that has
    // only one name, "classic2". The returned pointer stays valid, as the table is a constant with
    // static lifetime.
    if (row.names[0] == id || (!row.names[1].empty() && row.names[1] == id)) return &row;
  }
  return nullptr;
}

}  // namespace

Tileset SetTileset(std::string_view name, bool hr, bool pcBuild) {
  Tileset t;
  t.ID = Lower(name);
  const Row* row = FindRow(t.ID);
  // An unknown name leaves before any geometry is set, so callers can recognise it by NumTiles
  // being 0.
  if (!row) return t;
  const Geometry& g = row->geometry;
  t.TileWidth = g.TileWidth.At(hr);
  t.TileHeight = g.TileHeight.At(hr);
  t.TileLayerWidth = g.TileLayerWidth.At(hr);
  t.TileLayerHeight = g.TileLayerHeight.At(hr);
  t.NumTiles = g.NumTiles;
  t.UndoScale = g.UndoScale.At(hr);
  t.MatchOffset = g.MatchOffset.At(hr);
  t.UndoListHeight = g.UndoListHeight.At(hr);
  // This is the phone box, in fixed units from the table. It stands unless the desktop branch
  // below replaces both its size and its centre.
  t.ColliderSize = {g.ColliderX.At(hr), g.ColliderY.At(hr), 1};
  t.ColliderCenter = {g.CenterX, g.CenterY, 0};
  t.ColorDarken = {g.Darken, g.Darken, g.Darken, 1};
  if (pcBuild) {
    const DesktopBox& d = row->desktop;
    // Needs TileWidth and TileHeight already set for the same resolution. For "classic6" at the
    // normal one this gives 19 * 2 + 4 = 42 by 28 * 2.2 + 4 = 65.6, and at the high one 34 by 48.
    t.ColliderSize = {t.TileWidth * d.WidthMul.At(hr) + d.WidthAdd.At(hr),
                      t.TileHeight * d.HeightMul.At(hr) + d.HeightAdd.At(hr), 1};
    t.ColliderCenter = {d.CenterX.At(hr), d.CenterY.At(hr), 0};
  }
  return t;
}

Tileset SetTileset(std::string_view name) {
  return SetTileset(name, Globals::Get().Is4x, Globals::IsPcBuild());
}

std::string TileSpriteName(int32_t tileType) {
  char buf[32];
  // The width of two is a minimum: 7 gives "tileset-07" and 123 gives "tileset-123". The longest
  // result, with the sign and ten digits of the lowest int32_t, takes 20 bytes with its terminator
  // and fits the buffer.
  std::snprintf(buf, sizeof buf, "tileset-%02d", tileType);
  return buf;
}

}  // namespace game
