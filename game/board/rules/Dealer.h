#pragma once
// The backwards deal: faces are handed out by playing the board in reverse, two free tiles at
// a time, so removing the pairs in the order they were dealt always clears the board. When a
// deal runs out of draws the fall-backs follow in a fixed order (row layout and a re-deal, one
// reload of the layout, then give up); the result says which one served, and a board that
// comes back playable has a face on every tile. All randomness comes from the caller's source,
// drawn in a fixed order, so a seed replays a deal exactly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "game/board/rules/BoardModel.h"
#include "game/board/rules/LayoutReader.h"
#include "game/board/rules/Moves.h"

namespace game::rules {

// Slot draws one deal may make, over all its pairs and restarts.
inline constexpr int32_t DRAW_BUDGET = 1000;

struct DealtPair {
  int32_t tileA = NO_TILE;
  int32_t tileB = NO_TILE;
  int32_t face = -1;
};

struct DealAttempt {
  bool dealt = false;
  int32_t restarts = 0;  // times the heap ran out of free pairs and the deal began again
  int32_t draws = 0;
  std::vector<DealtPair> pairs;  // of the last start, in dealing order
};

// Deals a face in 1..numTiles to every tile of `BoardList`. On success every tile is OPEN or
// LOCKED by a fresh lock check and `NumMatches` is counted; on failure (the draw budget spent)
// the tiles are left as the last restart left them, some without a face.
DealAttempt DealFaces(BoardModel& board, int32_t numTiles, engine::Random& random);

// Lays the tiles side by side on layer 0, row 7, centred on the grid. Fits at most 13 tiles;
// when they do not fit nothing moves and the result is false.
bool ResetUnsolvableTiles(BoardModel& board, const std::vector<int32_t>& tilesLeft);

// The part of a shuffle that changes the board: the matched pairs of `undoList` leave the
// board for good (walked from the last record), and every tile left loses its face.
void DropMatchedTiles(BoardModel& board, const std::vector<TilePair>& undoList);

enum class DealFallback {
  None,       // the first deal worked
  RowLayout,  // the tiles were laid out in a row and dealt again
  Reload,     // the layout was loaded again and dealt from scratch: the board is a new one
  Exhausted,  // nothing worked; the board is not playable
};

struct DealContext {
  // The layout of the current board, or null when there is none to load again.
  const Layout* layout = nullptr;
  // The previous deal of this board failed and the layout was loaded again already.
  bool failedGenerating = false;
  std::string boardFile;  // for the error text
  std::string tileset;    // the tile set option, for the error text
};

struct DealResult {
  bool playable = false;
  DealFallback fallback = DealFallback::None;
  int32_t restarts = 0;           // restarts of the deal that produced the faces
  int32_t totalRestarts = 0;      // over every deal run here
  int32_t deals = 0;              // deals run (each with a fresh draw budget)
  bool failedGenerating = false;  // the value the board keeps for its next deal
  std::vector<DealtPair> pairs;   // dealing order; removing them in this order clears the board
  std::vector<std::string> log;   // game-log lines, in order
  std::string errorReport;        // for the error reporter; set only when Exhausted
};

// Deals `BoardList`, falling back as needed. A board of odd or zero size is not dealt at all.
DealResult DealBoard(BoardModel& board, const DealContext& context, int32_t numTiles,
                     engine::Random& random);

// "Finished Generation!", followed by " Failed <n> times" when the deal restarted.
std::string FinishedGenerationText(int32_t failures);
std::string UnsolvableErrorText(std::string_view boardFile, std::string_view tileset);

}  // namespace game::rules
