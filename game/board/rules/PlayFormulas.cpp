/*
 * Arithmetic and text helpers for scoring, timing, saving and tile placement. Each result depends
 * on the arguments alone, and no function here calls another.
 */
#include "game/board/rules/PlayFormulas.h"

#include <algorithm>
#include <cstdio>

namespace game::rules {

int32_t CalculateStarTime(int32_t numTilesInBoard) {
  const float perTile = numTilesInBoard > 109 ? 2.2f : 1.8f;
  const auto v = static_cast<int32_t>(static_cast<float>(numTilesInBoard) * perTile);
  // 144 tiles give 316.8, cut to 316, then 316 - 6 + 10 = 320.
  return v - (v % 10) + 10;
}

int32_t RoundedEventTime(int32_t seconds) {
  return seconds - (seconds % 15) + 15;
}

Stars FinishStars(bool usedHint, bool usedShuffle, int32_t starTime, int32_t seconds) {
  // A shuffle costs only the second star, and finishing exactly on the limit still earns the
  // third.
  return {true, !usedHint && !usedShuffle, !usedHint && starTime >= seconds};
}

Stars KeptStars(const Stars& recorded, const Stars& earned) {
  return {recorded.one || earned.one, recorded.two || earned.two, recorded.three || earned.three};
}

int32_t BestTime(int32_t completedTime, int32_t seconds) {
  // No real time is below -1, so the unset record needs its own test.
  if (seconds < completedTime || completedTime == -1) return seconds;
  return completedTime;
}

bool ShouldAutoSave(int32_t numTilesInBoard, int32_t numTilesLeft) {
  const int32_t removed = numTilesInBoard - numTilesLeft;
  // The lower bound keeps an untouched board out, as 0 % 40 is 0 too.
  return removed >= 40 && removed % 40 == 0;
}

std::string FormatBoardTime(int32_t seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

float TapOrderKey(float distance, int32_t layer, bool locked) {
  // A tap right on a centre would divide by zero; any tiny distance ranks it first anyway.
  const float d = std::max(distance, 1e-6f);
  // Beyond distance 1 the reciprocal stays under 1, so whole layer steps decide first; closer than
  // that, nearness can outweigh layers (0.1 adds 10).
  return 1.0f / d + static_cast<float>(layer + (locked ? 0 : 1));
}

engine::Vec3 CalculateOriginalPosition(const TileSpacing& s, int32_t layer, int32_t row,
                                       int32_t column) {
  const auto L = static_cast<float>(layer);
  const auto r = static_cast<float>(row);
  const auto c = static_cast<float>(column);
  // A layer step of 0.1 in z outweighs the row and column offsets on boards of ordinary size;
  // those only order tiles within a layer, higher rows in front.
  return {s.TileWidth * c + s.TileLayerWidth * L, s.TileLayerHeight * L - s.TileHeight * r,
          -0.1f * L - 0.0001f * r + 0.0001f * c};
}

std::string TileNodeName(int32_t layer, int32_t row, int32_t column) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Tile %02d-%02d-%02d", layer, row, column);
  return buf;
}

int32_t FoldFace(int32_t originalTileType, int32_t numTiles) {
  // Also keeps a zero count away from the remainder below.
  if (originalTileType <= 0 || numTiles <= 0) return originalTileType;  // not dealt
  // Faces count from 1: face N of a set of N is its last face, not a remainder of 0.
  return (originalTileType - 1) % numTiles + 1;
}

}  // namespace game::rules
