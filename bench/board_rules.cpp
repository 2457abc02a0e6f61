// Costs of the board rules on a classic 144-tile heap: one full deal, one lock check of every
// tile, and one hint search. The deal and the lock check run after every shuffle and match.
#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "game/board/rules/Dealer.h"
#include "game/board/rules/Moves.h"
#include "game/board/rules/TestShapes.h"
#include "game/board/rules/TileLocks.h"

namespace {

using namespace game::rules;

void BM_Deal144(benchmark::State& state) {
  const Layout layout = shapes::Classic144();
  const BoardModel fresh = BuildBoardModel(layout);
  engine::Random random(1);
  for (auto _ : state) {
    state.PauseTiming();
    BoardModel board = fresh;
    state.ResumeTiming();
    DealAttempt attempt = DealFaces(board, 42, random);
    benchmark::DoNotOptimize(attempt.dealt);
  }
}
BENCHMARK(BM_Deal144)->Unit(benchmark::kMicrosecond);

BoardModel Dealt144() {
  BoardModel board = BuildBoardModel(shapes::Classic144());
  engine::Random random(1);
  DealFaces(board, 42, random);
  return board;
}

void BM_CheckTileLocks144(benchmark::State& state) {
  BoardModel board = Dealt144();
  LockTable locks;
  for (auto _ : state) {
    CheckTileLocks(board, board.BoardList, locks);
    benchmark::DoNotOptimize(locks.Free().data());
  }
}
BENCHMARK(BM_CheckTileLocks144)->Unit(benchmark::kMicrosecond);

void BM_Hint144(benchmark::State& state) {
  BoardModel board = Dealt144();
  const LockTable locks = CheckTileLocks(board, board.BoardList);
  board.NumMatches = CountMatches(board);
  for (auto _ : state) {
    Hint hint = FindHint(board, locks);
    benchmark::DoNotOptimize(hint.score);
  }
}
BENCHMARK(BM_Hint144)->Unit(benchmark::kMicrosecond);

}  // namespace
