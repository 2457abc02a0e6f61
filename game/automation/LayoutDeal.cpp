/*
 * Deals a layout outside a running game, then proves or prints the result. DealLayout builds the
 * board and fills a LayoutDeal, which the other functions take as const. CheckDealClears replays
 * the pairs on its own copy and returns the first rule broken as text. DealJson turns the same
 * deal into the printed object, naming the fall-back through FallbackName.
 */
#include "game/automation/LayoutDeal.h"

#include <map>

#include "game/automation/DealingRandom.h"
#include "game/board/rules/TileLocks.h"

namespace game::automation {

LayoutDeal DealLayout(const rules::Layout& layout, const std::string& file,
                      const std::string& tileset, int32_t numTiles, uint64_t seed) {
  LayoutDeal deal;
  deal.board = rules::BuildBoardModel(layout);
  rules::DealContext context;
  context.layout = &layout;
  context.boardFile = file;
  context.tileset = tileset;
  // The seed enters the deal only through this stream.
  engine::Random random = DealingRandom(seed);
  deal.result = rules::DealBoard(deal.board, context, numTiles, random);
  return deal;
}

std::string CheckDealClears(const LayoutDeal& deal, int32_t numTiles) {
  if (!deal.result.playable) return "the deal failed";
  // The replay changes tile states, so it runs on a copy.
  rules::BoardModel board = deal.board;
  const auto size = static_cast<int32_t>(board.BoardList.size());
  // With this count right and no tile removed twice, a replay that reaches its end has removed as
  // many different tiles as BoardList holds.
  if (static_cast<int32_t>(deal.result.pairs.size()) * 2 != size) {
    return std::to_string(deal.result.pairs.size()) + " pairs for " + std::to_string(size) +
           " tiles";
  }
  for (int32_t t : board.BoardList) board.tile(t).State = rules::TILE_STATE::OPEN;
  // Integer division, plus one for a remainder: 144 tiles with 42 faces give 144 / 84 + 1 = 2
  // pairs at most per face. numTiles must not be 0.
  const int32_t maxPairsPerFace = size / (2 * numTiles) + 1;
  std::map<int32_t, int32_t> pairsOfFace;
  int32_t step = 0;
  for (const rules::DealtPair& p : deal.result.pairs) {
    const std::string at = "pair " + std::to_string(step++) + ": ";
    if (p.tileA == p.tileB || p.tileA < 0 || p.tileB < 0 ||
        p.tileA >= static_cast<int32_t>(board.tiles.size()) ||
        p.tileB >= static_cast<int32_t>(board.tiles.size())) {
      return at + "not two tiles of the board";
    }
    rules::TileData& a = board.tile(p.tileA);
    rules::TileData& b = board.tile(p.tileB);
    if (a.State == rules::TILE_STATE::MATCHED || b.State == rules::TILE_STATE::MATCHED) {
      return at + "a tile removed twice";
    }
    if (a.TileType != b.TileType || a.TileType < 1 || a.TileType > numTiles) {
      return at + "faces " + std::to_string(a.TileType) + " and " + std::to_string(b.TileType);
    }
    if (++pairsOfFace[a.TileType] > maxPairsPerFace) {
      return at + "face " + std::to_string(a.TileType) + " dealt too often";
    }
    // Both tiles are tested before either is marked, so a tile freed only by its partner's removal
    // fails.
    if (!rules::CanTileBeMoved(board, p.tileA) || !rules::CanTileBeMoved(board, p.tileB)) {
      return at + "a tile that is not free";
    }
    a.State = rules::TILE_STATE::MATCHED;
    b.State = rules::TILE_STATE::MATCHED;
  }
  return {};
}

const char* FallbackName(rules::DealFallback fallback) {
  switch (fallback) {
    case rules::DealFallback::None:
      return "none";
    case rules::DealFallback::RowLayout:
      return "row";
    case rules::DealFallback::Reload:
      return "reload";
    case rules::DealFallback::Exhausted:
      return "failed";
  }
  return "failed";
}

engine::Json DealJson(const std::string& file, const LayoutDeal& deal) {
  const rules::BoardModel& board = deal.board;
  std::map<int32_t, int32_t> position;  // tile index -> place in BoardList
  engine::Json tiles = engine::Json::MakeArray();
  // An empty board starts as false, so it is never reported as ok.
  bool everyFace = !board.BoardList.empty();
  for (int32_t t : board.BoardList) {
    const rules::TileData& tile = board.tile(t);
    // The size is read before the new entry goes in, so places count from 0.
    position[t] = static_cast<int32_t>(position.size());
    engine::Json o = engine::Json::MakeObject();
    o.Set("layer", tile.Layer);
    o.Set("row", tile.Row);
    o.Set("column", tile.Column);
    o.Set("type", tile.TileType);
    tiles.Push(std::move(o));
    everyFace = everyFace && tile.TileType > 0;
  }
  engine::Json pairs = engine::Json::MakeArray();
  for (const rules::DealtPair& p : deal.result.pairs) {
    engine::Json pair = engine::Json::MakeArray();
    // A tile outside BoardList shows as -1; the count test also keeps the lookup from inserting
    // it.
    pair.Push(position.count(p.tileA) ? position[p.tileA] : -1);
    pair.Push(position.count(p.tileB) ? position[p.tileB] : -1);
    pairs.Push(std::move(pair));
  }
  engine::Json out = engine::Json::MakeObject();
  out.Set("file", file);
  out.Set("ok", deal.result.playable && everyFace);
  out.Set("fallback", FallbackName(deal.result.fallback));
  out.Set("restarts", deal.result.totalRestarts);
  out.Set("tiles", std::move(tiles));
  out.Set("pairs", std::move(pairs));
  return out;
}

}  // namespace game::automation
