#pragma once
// The small formulas of play: star time, stars of a finish, the best time, the periodic save,
// the clock text, the rounded time of the analytics event, the tap order of tiles under a
// point, where a tile is drawn and how faces fold onto a tile set with fewer faces. Pure
// functions so that each rule can be checked alone; the board component calls them.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace game::rules {

// The time limit of the third star: n * (2.2 above 109 tiles, else 1.8) in 32-bit floats,
// truncated, then up to the next multiple of 10 (a multiple of 10 goes up by 10).
int32_t CalculateStarTime(int32_t numTilesInBoard);

// The "Time" of the finished-board event: up to the next multiple of 15.
int32_t RoundedEventTime(int32_t seconds);

struct Stars {
  bool one = false, two = false, three = false;
  friend bool operator==(const Stars&, const Stars&) = default;
};

// Star 1 always; star 2 without hint and shuffle; star 3 without hint within the star time.
Stars FinishStars(bool usedHint, bool usedShuffle, int32_t starTime, int32_t seconds);
// A star once earned stays.
Stars KeptStars(const Stars& recorded, const Stars& earned);

// The best time after a finish in `seconds`; -1 means no time recorded yet.
int32_t BestTime(int32_t completedTime, int32_t seconds);

// Every 40 tiles removed the board in progress is saved.
bool ShouldAutoSave(int32_t numTilesInBoard, int32_t numTilesLeft);

// "mm:ss" with at least two digits each; 100 minutes show as "100:00".
std::string FormatBoardTime(int32_t seconds);

// Order of tiles under a tapped point, highest first: nearer centres, higher layers, and a
// free tile before a locked one of the same layer. `distance` is in the screen plane.
float TapOrderKey(float distance, int32_t layer, bool locked);

struct TileSpacing {
  float TileWidth = 0, TileHeight = 0, TileLayerWidth = 0, TileLayerHeight = 0;
};
// The tile's position on the board (x right, y up, smaller z in front).
engine::Vec3 CalculateOriginalPosition(const TileSpacing& spacing, int32_t layer, int32_t row,
                                       int32_t column);

// "Tile 02-05-10": the scene node name of a tile.
std::string TileNodeName(int32_t layer, int32_t row, int32_t column);

// The face shown with a tile set of `numTiles` faces: ((face - 1) mod count) + 1, so every
// face of the set is used and a face the set has keeps its number. Equal dealt faces stay
// equal, so pairs stay pairs. Saves hold both faces; a restored tile takes this form at the
// next fold.
int32_t FoldFace(int32_t originalTileType, int32_t numTiles);

}  // namespace game::rules
