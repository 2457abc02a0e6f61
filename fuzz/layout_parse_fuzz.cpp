// Any bytes as a layout text: reading must stay inside the grid, keep anchors in loading
// order, and a layout that reads clean must build, deal and pass the lock check.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Random.h"
#include "game/board/rules/Dealer.h"
#include "game/board/rules/LayoutReader.h"
#include "game/board/rules/TileLocks.h"

using namespace game::rules;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LayoutRead read = ReadLayout(text);
  const auto& anchors = read.layout.anchors;
  for (size_t i = 0; i < anchors.size(); ++i) {
    const Anchor& a = anchors[i];
    if (!IsInGrid(a.layer, a.row, a.column)) std::abort();
    if (i > 0 && !(anchors[i - 1] < a)) std::abort();
  }
  for (const LayoutIssue& issue : read.issues) {
    if (DescribeLayoutIssue(issue).empty()) std::abort();
  }
  if (!read.ok()) return 0;
  BoardModel board = BuildBoardModel(read.layout);
  if (board.NumTilesInBoard != static_cast<int32_t>(anchors.size())) std::abort();
  engine::Random random(size);
  const DealResult result = DealBoard(board, {&read.layout}, 42, random);
  if (result.playable) {
    for (int32_t t : board.BoardList) {
      if (board.tile(t).TileType < 1 || board.tile(t).TileType > 42) std::abort();
    }
  }
  CheckTileLocks(board, board.BoardList);
  return 0;
}
