/*
 * Checks the reverse deal by two independent means. One replays the dealt pairs on a copied board
 * under the free rule and reports the first pair that could not be taken; the other runs a plain
 * reference deal from an equal seed and compares faces, states, match lists and the next random
 * number. The remaining tests drive `DealBoard` down its fall-back chain with small layouts whose
 * outcome follows from their geometry, such as a stacked pair or towers of unequal height. The
 * seed loops build a new board per seed, because a deal writes faces and states into the board it
 * is given.
 */
#include "game/board/rules/Dealer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/board/rules/TestShapes.h"
#include "game/board/rules/TileLocks.h"

namespace game::rules {
namespace {

// Plays the dealt pairs in dealing order under the free rule; returns the first complaint.
std::string PlayDealtPairs(BoardModel board, const std::vector<DealtPair>& pairs) {
  // `board` is a copy, so marking tiles MATCHED leaves the caller's board as it was. The complaint
  // is returned as text so that it shows up in the caller's failure message, under the caller's
  // trace.
  for (size_t i = 0; i < pairs.size(); ++i) {
    const DealtPair& p = pairs[i];
    const std::string at = "pair " + std::to_string(i);
    if (p.tileA == p.tileB) return at + " is one tile twice";
    for (int32_t t : {p.tileA, p.tileB}) {
      if (board.tile(t).State == TILE_STATE::MATCHED) return at + " takes a tile already gone";
      if (board.tile(t).TileType != p.face) return at + " has a tile of another face";
      if (!CanTileBeMoved(board, t)) return at + " is not free";
    }
    // Both tiles go together, after both passed the free check. Marking the first one inside the
    // loop above would let a tile count as free merely because its partner had stopped blocking
    // it.
    board.tile(p.tileA).State = board.tile(p.tileB).State = TILE_STATE::MATCHED;
  }
  // A pair list that is too short would pass the loop above, so the whole board is checked for
  // leftovers.
  for (int32_t t : board.BoardList) {
    if (board.tile(t).State != TILE_STATE::MATCHED) return "tiles left after the last pair";
  }
  return "";
}

// Returns void because the ASSERT macros need that. A failed ASSERT leaves this helper but not the
// calling test, which carries on with its next step.
void ExpectSoundDeal(const BoardModel& board, const DealResult& result, int32_t numTiles) {
  ASSERT_TRUE(result.playable);
  EXPECT_EQ(result.pairs.size() * 2, board.BoardList.size());
  std::map<int32_t, int32_t> perFace;
  for (int32_t t : board.BoardList) {
    const TileData& tile = board.tile(t);
    ASSERT_GE(tile.TileType, 1);
    ASSERT_LE(tile.TileType, numTiles);
    EXPECT_EQ(tile.OriginalTileType, tile.TileType);
    EXPECT_TRUE(tile.State == TILE_STATE::OPEN || tile.State == TILE_STATE::LOCKED);
    ++perFace[tile.TileType];
  }
  // The same cap the dealer's face slots impose. For 144 tiles, 42 faces give 144 / 84 + 1 = 2
  // pairs per face and 35 faces give 144 / 70 + 1 = 3.
  const int32_t maxPairs = static_cast<int32_t>(board.BoardList.size()) / (2 * numTiles) + 1;
  for (const auto& [face, count] : perFace) {
    EXPECT_EQ(count % 2, 0) << "face " << face;
    EXPECT_LE(count / 2, maxPairs) << "face " << face;
  }
  EXPECT_EQ(PlayDealtPairs(board, result.pairs), "");
}

struct Shape {
  const char* name;
  Layout layout;
  bool dealable;  // whether a first deal must succeed (a random heap may be hopeless)
};

TEST(Dealer, EveryDealClearsInDealingOrder) {
  // The heaps have their own source, apart from the deal seeds. Both random shapes draw from it in
  // list order, so a new random entry placed before them would change their layouts.
  engine::Random heaps(99);
  std::vector<Shape> shapes = {
      {"classic 144", shapes::Classic144(), true},
      {"stepped pyramid of 120", shapes::Pyramid(8), true},
      {"half-offset pyramid of 120", shapes::Pyramid(8, 3), true},
      {"half-offset stacks", shapes::HalfOffsetStacks(10, 5), true},
      {"wide single layer", shapes::WideLayer(8, 18), true},
      {"one long row", shapes::WideLayer(1, 18), true},
      {"tall towers", shapes::Towers(4, 9), true},
      {"random heap", shapes::RandomHeap(heaps, 120), false},
      {"random heap", shapes::RandomHeap(heaps, 200), false},
  };
  for (const Shape& shape : shapes) {
    for (int32_t numTiles : {42, 35}) {
      for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(std::string(shape.name) + " faces " + std::to_string(numTiles) + " seed " +
                     std::to_string(seed));
        BoardModel board = BuildBoardModel(shape.layout);
        engine::Random random(seed);
        // The context holds a pointer to the layout, not a copy, so the shape must outlive the
        // call. The other fields keep their defaults: no earlier reload and empty names for the
        // error text.
        const DealResult result = DealBoard(board, {&shape.layout}, numTiles, random);
        if (shape.dealable) {
          EXPECT_EQ(result.fallback, DealFallback::None);
        }
        // A hopeless heap may end Exhausted, and there is then no deal to check. One rescued by a
        // reload is still checked, on the new board that `DealBoard` assigned to `board`.
        if (result.fallback == DealFallback::Exhausted && !shape.dealable) continue;
        ExpectSoundDeal(board, result, numTiles);
      }
    }
  }
}

// The deal as first written: a lock check of the whole heap before every pair. The dealer keeps
// the heap's locks up to date around each pair instead, and must leave every board exactly as
// this does (the same faces from the same draws, and the same states, lock lists and
// matchable tiles, also when it restarts or runs out of draws).
DealAttempt WholeHeapDeal(BoardModel& board, int32_t numTiles, engine::Random& random) {
  // Unlike `DealFaces` this has no guard, so callers must pass a positive `numTiles` and a board
  // of even size.
  DealAttempt attempt;
  const auto size = static_cast<int32_t>(board.BoardList.size());
  const int32_t numPairs = size / 2;
  const int32_t slotCount = numTiles * (size / (2 * numTiles) + 1);
  std::vector<uint8_t> used(static_cast<size_t>(slotCount), 0);
  std::vector<int32_t> remaining = board.BoardList, open;
  // Erasing in place keeps the rest of the list in order, as the dealer's own draw does. Swapping
  // with the last element would be quicker but would make the second index pick a different tile.
  auto take = [&](std::vector<int32_t>& list, int32_t i) {
    const int32_t t = list[static_cast<size_t>(i)];
    list.erase(list.begin() + i);
    return t;
  };
  while (static_cast<int32_t>(attempt.pairs.size()) < numPairs) {
    int32_t face = -1;
    while (face < 0 && attempt.draws < DRAW_BUDGET) {
      const int32_t slot = random.Range(0, slotCount - 1);
      ++attempt.draws;
      if (!used[static_cast<size_t>(slot)]) {
        used[static_cast<size_t>(slot)] = 1;
        face = slot % numTiles + 1;
      }
    }
    // The face is drawn before the lock check, so a start that finds no pair has still spent
    // draws. Swapping the two steps would shift the random stream against the dealer's.
    if (face < 0) return attempt;
    CheckTileStates(board, remaining, open);
    if (open.size() < 2) {
      ++attempt.restarts;
      remaining = board.BoardList;
      std::fill(used.begin(), used.end(), 0);
      ResetTileStates(board, TILE_STATE::NONE);
      ResetTileTypes(board, -1);
      attempt.pairs.clear();
      continue;
    }
    // Two separate statements fix the order of the two draws, and the second range is one smaller
    // because the first tile has already left `open`.
    const int32_t a = take(open, random.Range(0, static_cast<int32_t>(open.size()) - 1));
    const int32_t b = take(open, random.Range(0, static_cast<int32_t>(open.size()) - 1));
    for (int32_t t : {a, b}) {
      board.tile(t).TileType = board.tile(t).OriginalTileType = face;
      board.tile(t).State = TILE_STATE::MATCHED;
      remaining.erase(std::find(remaining.begin(), remaining.end(), t));
    }
    attempt.pairs.push_back({a, b, face});
  }
  // All tiles are MATCHED at this point, and the lock check leaves that state alone. Resetting to
  // OPEN first lets it sort them into open and locked.
  ResetTileStates(board, TILE_STATE::OPEN);
  CheckTileStates(board, board.BoardList, open);
  board.NumMatches = CountMatches(board);
  attempt.dealt = true;
  return attempt;
}

void ExpectSameBoard(const BoardModel& got, const BoardModel& want) {
  ASSERT_EQ(got.tiles.size(), want.tiles.size());
  for (size_t i = 0; i < got.tiles.size(); ++i) {
    SCOPED_TRACE("tile " + std::to_string(i));
    const TileData &g = got.tiles[i], &w = want.tiles[i];
    EXPECT_EQ(g.TileType, w.TileType);
    EXPECT_EQ(g.OriginalTileType, w.OriginalTileType);
    EXPECT_EQ(g.State, w.State);
  }
  EXPECT_EQ(got.MatchableList, want.MatchableList);
  EXPECT_EQ(got.NumMatches, want.NumMatches);
}

TEST(Dealer, DealsExactlyAsAWholeHeapCheckPerPair) {
  engine::Random heaps(7);
  std::vector<std::pair<const char*, Layout>> layouts = {
      {"classic 144", shapes::Classic144()},
      {"half-offset pyramid", shapes::Pyramid(8, 3)},
      {"half-offset stacks", shapes::HalfOffsetStacks(10, 5)},
      {"tall towers (restarts)", shapes::Towers(4, 3)},
      {"stacked pair (runs out of draws)", shapes::FromAnchors({{0, 4, 4}, {1, 4, 4}})},
      // A tile on the grid's top row: its groups reach above the grid.
      {"top row", shapes::FromAnchors({{0, 0, 4}, {0, 0, 6}, {0, 0, 8}, {1, 0, 6}})},
  };
  for (int32_t tiles : {40, 120, 200})
    layouts.push_back({"random heap", shapes::RandomHeap(heaps, tiles)});
  int32_t restarts = 0, failures = 0;
  for (const auto& [name, layout] : layouts) {
    for (uint64_t seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
      // `want` is copied from the finished `got`, so both deals start from identical tiles and the
      // same `BoardList` order.
      BoardModel got = BuildBoardModel(layout), want = got;
      engine::Random rg(seed), rw(seed);
      const DealAttempt g = DealFaces(got, 42, rg), w = WholeHeapDeal(want, 42, rw);
      EXPECT_EQ(g.dealt, w.dealt);
      EXPECT_EQ(g.draws, w.draws);
      EXPECT_EQ(g.restarts, w.restarts);
      // Must stop here on a mismatch, since the loop below indexes both lists by the length of the
      // first.
      ASSERT_EQ(g.pairs.size(), w.pairs.size());
      for (size_t i = 0; i < g.pairs.size(); ++i) {
        EXPECT_EQ(std::tie(g.pairs[i].tileA, g.pairs[i].tileB, g.pairs[i].face),
                  std::tie(w.pairs[i].tileA, w.pairs[i].tileB, w.pairs[i].face));
      }
      ExpectSameBoard(got, want);
      // One more number from both sources shows that they consumed the same amount. The wide range
      // makes a chance match unlikely.
      EXPECT_EQ(rg.Range(0, 1 << 30), rw.Range(0, 1 << 30)) << "the streams drifted apart";
      restarts += g.restarts;
      failures += g.dealt ? 0 : 1;
    }
  }
  // The table reaches the restart and the out-of-draws paths.
  EXPECT_GT(restarts, 0);
  EXPECT_GT(failures, 0);
}

TEST(Dealer, SameSeedSameDeal) {
  const Layout layout = shapes::Classic144();
  BoardModel a = BuildBoardModel(layout), b = BuildBoardModel(layout);
  engine::Random ra(5), rb(5);
  const DealAttempt da = DealFaces(a, 42, ra);
  const DealAttempt db = DealFaces(b, 42, rb);
  ASSERT_TRUE(da.dealt);
  ASSERT_EQ(da.pairs.size(), db.pairs.size());
  for (size_t i = 0; i < da.pairs.size(); ++i) {
    EXPECT_EQ(da.pairs[i].tileA, db.pairs[i].tileA);
    EXPECT_EQ(da.pairs[i].face, db.pairs[i].face);
  }
  EXPECT_LE(da.draws, DRAW_BUDGET);
}

// For example, with heights 3, 3, 3, 3, pairing the first tower with each of the others leaves 0,
// 2, 2, 2. Two pairs from the second and third then leave 0, 0, 0, 2: one open tile, so the deal
// begins again.
TEST(Dealer, RestartsAreCountedAndLogged) {
  // Four towers of three: picking tops of different towers can strand a lone tower.
  const Layout layout = shapes::Towers(4, 3);
  int32_t seen = 0;
  // Stops after three restarted deals. The seeds tried on the way must deal soundly too, whether
  // they restart or not.
  for (uint64_t seed = 1; seed <= 200 && seen < 3; ++seed) {
    BoardModel board = BuildBoardModel(layout);
    engine::Random random(seed);
    const DealResult result = DealBoard(board, {&layout}, 42, random);
    ExpectSoundDeal(board, result, 42);
    if (result.restarts == 0) {
      EXPECT_EQ(result.log, std::vector<std::string>{"Finished Generation!"});
      continue;
    }
    ++seen;
    EXPECT_EQ(result.log.back(),
              "Finished Generation! Failed " + std::to_string(result.restarts) + " times");
  }
  EXPECT_EQ(seen, 3) << "no seed made the deal restart";
}

TEST(Dealer, StackedPairIsLaidOutInARowAndDealtAgain) {
  const Layout layout = shapes::FromAnchors({{0, 4, 4}, {1, 4, 4}});
  BoardModel board = BuildBoardModel(layout);
  engine::Random random(1);
  const DealResult result = DealBoard(board, {&layout}, 42, random);
  EXPECT_EQ(result.fallback, DealFallback::RowLayout);
  EXPECT_EQ(result.deals, 2);
  // Every start of the first deal draws one face, finds only the upper tile open and restarts, so
  // the 1000 draws end in 1000 restarts. `restarts` below is 0 because it belongs to the row deal
  // alone.
  EXPECT_GT(result.totalRestarts, 0);
  EXPECT_EQ(result.restarts, 0);
  EXPECT_EQ(result.log, std::vector<std::string>{"Finished Generation!"});
  ExpectSoundDeal(board, result, 42);
  // Two tiles start at column 17 - 2 / 2 = 16 and sit two columns apart, hence 16 and 18. The old
  // cells must come out empty.
  EXPECT_EQ(board.TileAt(0, 7, 16), 0);
  EXPECT_EQ(board.TileAt(0, 7, 18), 1);
  EXPECT_EQ(board.TileAt(0, 4, 4), NO_TILE);
  EXPECT_EQ(board.TileAt(1, 4, 4), NO_TILE);
  EXPECT_EQ(board.tile(1).OriginalColumn, 18);
}

TEST(Dealer, RowLayoutColumnsAndLimit) {
  struct RowCase {
    int32_t tiles;
    bool fits;
    int32_t firstColumn;
  };
  // The first column is 17 - n / 2 and the last is 2 * (n - 1) further on. Thirteen tiles span 11
  // to 35 and fit; fourteen would span 10 to 36 and run off the grid. Three tiles are accepted
  // because the even-size rule belongs to `DealBoard`.
  const std::vector<RowCase> cases = {{2, true, 16}, {3, true, 16}, {13, true, 11}, {14, false, 0}};
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.tiles);
    BoardModel board = BuildBoardModel(shapes::Towers(c.tiles, 1));
    const BoardModel before = board;
    EXPECT_EQ(ResetUnsolvableTiles(board, board.BoardList), c.fits);
    for (int32_t i = 0; i < c.tiles; ++i) {
      const TileData& t = board.tile(board.BoardList[static_cast<size_t>(i)]);
      if (c.fits) {
        EXPECT_EQ(std::tie(t.Layer, t.Row, t.Column), std::make_tuple(0, 7, c.firstColumn + 2 * i));
        EXPECT_EQ(board.TileAt(0, 7, c.firstColumn + 2 * i),
                  board.BoardList[static_cast<size_t>(i)]);
      } else {
        EXPECT_EQ(t.Column, before.tile(board.BoardList[static_cast<size_t>(i)]).Column);
      }
    }
    // The fit is tested before the first tile moves, so a refusal must leave the whole cell grid
    // untouched, not just the columns.
    if (!c.fits) {
      EXPECT_EQ(board.BoardTiles, before.BoardTiles);
    }
  }
}

TEST(Dealer, RowLayoutKeepsTilesThatLandOnEachOthersCells) {
  // Tile 1 lands on tile 0's cell before tile 0 moves on; moving tile 0 must not empty it.
  BoardModel board = BuildBoardModel(shapes::FromAnchors({{0, 7, 16}, {0, 7, 20}}));
  // Columns follow the order of the list passed in, not `BoardList`: tile 1 comes first and gets
  // 16, tile 0 gets 18.
  ASSERT_TRUE(ResetUnsolvableTiles(board, {1, 0}));
  EXPECT_EQ(board.TileAt(0, 7, 16), 1);
  EXPECT_EQ(board.TileAt(0, 7, 18), 0);
  EXPECT_EQ(board.TileAt(0, 7, 20), NO_TILE);
}

// Towers of 9 and 7: only the tops are ever free, so the short tower always runs out first.
Layout UnevenTowers(int32_t extraOnSecond) {
  // The towers stand eight columns apart, beyond the side check's reach of two columns, so neither
  // blocks the other. Each pair takes one tile from both: 9 and 7 leave two stacked tiles after
  // seven pairs, while 9 and 9 come out even.
  std::vector<Anchor> a;
  for (int32_t l = 0; l < 9; ++l) a.push_back({l, 4, 4});
  for (int32_t l = 0; l < 7 + extraOnSecond; ++l) a.push_back({l, 4, 12});
  return shapes::FromAnchors(a);
}

TEST(Dealer, AllFallBacksSpentIsNotPlayable) {
  const Layout layout = UnevenTowers(0);
  DealContext context{&layout, false, "standard/001", "classic6"};
  BoardModel board = BuildBoardModel(layout);
  engine::Random random(2);
  // Sixteen tiles would need columns 9 to 39, so the row is refused. The reload allows the row
  // another try, which is why the refusal is logged twice before the chain ends.
  const DealResult result = DealBoard(board, context, 42, random);
  EXPECT_FALSE(result.playable);
  EXPECT_EQ(result.fallback, DealFallback::Exhausted);
  EXPECT_EQ(result.deals, 2);  // the first deal and the one after the reload
  EXPECT_TRUE(result.failedGenerating);
  EXPECT_EQ(result.log, (std::vector<std::string>{"ResetUnsolvableTiles failed.",
                                                  "ResetUnsolvableTiles failed."}));
  EXPECT_EQ(result.errorReport, "Error ResetUnsolvableTiles: 'standard/001', classic6");

  // A board that was reloaded once already is not reloaded again.
  context.failedGenerating = true;
  // Rebuilt because the failed deal left its own states and faces behind. The outcome does not
  // hang on the seed, as every start strands the taller tower.
  board = BuildBoardModel(layout);
  const DealResult again = DealBoard(board, context, 42, random);
  EXPECT_EQ(again.fallback, DealFallback::Exhausted);
  EXPECT_EQ(again.deals, 1);
}

TEST(Dealer, ShuffleThatCannotBeDealtReloadsTheLayout) {
  // Towers of 9 and 9 always deal; with the top two of the second matched and dropped, the
  // rest (9 and 7, too many for a row) cannot, so the layout is loaded and dealt afresh.
  const Layout layout = UnevenTowers(2);
  BoardModel board = BuildBoardModel(layout);
  const int32_t top = board.TileAt(8, 4, 12), below = board.TileAt(7, 4, 12);
  board.tile(top).State = board.tile(below).State = TILE_STATE::MATCHED;
  // The tiles are dropped purely because the list names them, with no check that they were a free
  // pair, so two stacked tiles will do. A dropped tile keeps its slot in `tiles`, which keeps the
  // other indices valid.
  DropMatchedTiles(board, {{top, below}});
  EXPECT_EQ(board.NumTilesInBoard, 16);
  EXPECT_EQ(board.BoardList.size(), 16u);
  EXPECT_EQ(board.TileAt(8, 4, 12), NO_TILE);
  EXPECT_EQ(board.tile(top).Layer, -1);
  engine::Random random(4);
  const DealResult result = DealBoard(board, {&layout}, 42, random);
  EXPECT_EQ(result.fallback, DealFallback::Reload);
  // Success clears the flag, so a later failed deal may reload again. The reload also brings the
  // dropped pair back, taking the count from 16 to 18.
  EXPECT_FALSE(result.failedGenerating);
  EXPECT_EQ(board.NumTilesInBoard, 18);
  ExpectSoundDeal(board, result, 42);
}

TEST(Dealer, ShuffleDropsMatchedPairsAndClearsFaces) {
  const Layout layout = shapes::Classic144();
  BoardModel board = BuildBoardModel(layout);
  engine::Random random(8);
  DealResult result = DealBoard(board, {&layout}, 42, random);
  ASSERT_TRUE(result.playable);
  std::vector<TilePair> undo;
  // Pairs are taken from the front because dealing order is the order in which they come free.
  // Five pairs are ten tiles, so 144 becomes 134.
  for (int i = 0; i < 5; ++i) {
    const DealtPair& p = result.pairs[static_cast<size_t>(i)];
    board.tile(p.tileA).State = board.tile(p.tileB).State = TILE_STATE::MATCHED;
    undo.emplace_back(p.tileA, p.tileB);
  }
  DropMatchedTiles(board, undo);
  EXPECT_EQ(board.NumTilesInBoard, 134);
  for (int32_t t : board.BoardList) {
    EXPECT_EQ(board.tile(t).TileType, -1);
    EXPECT_EQ(board.tile(t).State, TILE_STATE::NONE);
  }
  result = DealBoard(board, {&layout}, 42, random);
  EXPECT_EQ(result.fallback, DealFallback::None);
  ExpectSoundDeal(board, result, 42);
}

TEST(Dealer, OddOrEmptyBoardsAreNotDealt) {
  // The size check comes before the first deal and leaves the loop at once, so `deals` stays 0 and
  // no reload is tried although a layout is given.
  for (const Layout& layout : {shapes::FromAnchors({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}), Layout{}}) {
    BoardModel board = BuildBoardModel(layout);
    engine::Random random(1);
    const DealResult result = DealBoard(board, {&layout}, 42, random);
    EXPECT_FALSE(result.playable);
    EXPECT_EQ(result.fallback, DealFallback::Exhausted);
    EXPECT_EQ(result.deals, 0);
  }
}

}  // namespace
}  // namespace game::rules
