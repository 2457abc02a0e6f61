// The board on the packaged layouts: one deal of every layout (median and slowest, through
// the deal with its fall-backs), a lock check and a hint search on the largest layout, both
// as plain rules and through the board component, and the save of a board in progress.
// Layouts come from resources/boards/; without them the layout benchmarks say so and skip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/rules/Dealer.h"
#include "game/board/rules/Moves.h"
#include "game/board/rules/TileLocks.h"
#include "game/persistence/QuorvinSaveManager.h"

namespace {

using namespace game::rules;

// The file name is relative to the boards folder. It goes to the deal and to CreateBoard as well
// as into the benchmark labels.
struct Packaged {
  std::string file;
  Layout layout;
};

// Reads the folder once, on the first call, so later calls cost no file access. The vector is
// const from then on, which keeps the pointers given out by Largest and FirstWith valid. Files
// that cannot be read or parsed are left out, so an empty result means that no layout was usable.
const std::vector<Packaged>& Layouts() {
  static const std::vector<Packaged> layouts = [] {
    std::vector<Packaged> out;
    engine::Resources res(std::string(TESS_SOURCE_DIR) + "/resources");
    for (const std::string& file : res.List("boards", true)) {
      auto text = res.ReadText("boards/" + file);
      if (!text) continue;
      LayoutRead read = ReadLayout(*text);
      if (read.ok()) out.push_back({file, std::move(read.layout)});
    }
    return out;
  }();
  return layouts;
}

// Size is the number of anchors. On a tie max_element keeps the earliest, and without layouts the
// result is null, which callers turn into a skipped benchmark.
const Packaged* Largest() {
  const auto& all = Layouts();
  auto it = std::max_element(all.begin(), all.end(), [](const Packaged& a, const Packaged& b) {
    return a.layout.anchors.size() < b.layout.anchors.size();
  });
  return it == all.end() ? nullptr : &*it;
}

const Packaged* FirstWith(size_t tiles) {
  for (const Packaged& p : Layouts()) {
    if (p.layout.anchors.size() == tiles) return &p;
  }
  return nullptr;
}

// Builds a new model for every deal, so callers time the building along with the dealing. The
// context keeps a pointer to p.layout, so p has to outlive the call.
DealResult Deal(const Packaged& p, engine::Random& random) {
  BoardModel board = BuildBoardModel(p.layout);
  DealContext context;
  context.layout = &p.layout;
  context.boardFile = p.file;
  return DealBoard(board, context, 42, random);
}

// Each iteration deals every packaged layout once; the counters give the median and the
// slowest single deal over the last iteration.
void BM_DealEveryLayout(benchmark::State& state) {
  if (Layouts().empty()) {
    state.SkipWithError("resources/boards is missing");
    return;
  }
  // Seeded once outside the loop: the iterations continue one random sequence instead of repeating
  // the same deals.
  engine::Random random(7);
  std::vector<double> micros;
  std::string slowest;
  for (auto _ : state) {
    micros.clear();
    // Lower than any measured time, so the first layout always replaces the slowest name left by
    // the previous iteration.
    double worst = -1;
    for (const Packaged& p : Layouts()) {
      const auto start = std::chrono::steady_clock::now();
      DealResult result = Deal(p, random);
      const auto end = std::chrono::steady_clock::now();
      // Stands after the second clock reading, so it keeps the result in use without adding to the
      // measured time.
      benchmark::DoNotOptimize(result.playable);
      const double us = std::chrono::duration<double, std::micro>(end - start).count();
      micros.push_back(us);
      if (us > worst) {
        worst = us;
        slowest = p.file;
      }
    }
  }
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  state.counters["layouts"] = static_cast<double>(sorted.size());
  // With an even count this is the upper of the two middle values: for 4 layouts, index 2, the
  // third smallest. The check for an empty list above keeps the index and back() valid.
  state.counters["median_us"] = sorted[sorted.size() / 2];
  state.counters["slowest_us"] = sorted.back();
  state.SetLabel("slowest " + slowest);
}
BENCHMARK(BM_DealEveryLayout)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Deal144Packaged(benchmark::State& state) {
  const Packaged* p = FirstWith(144);
  if (!p) {
    state.SkipWithError("no packaged 144-tile layout");
    return;
  }
  engine::Random random(3);
  // Unlike BM_Deal144 in bench/board_rules.cpp, which copies a ready model while timing is paused,
  // this also times building the model.
  for (auto _ : state) benchmark::DoNotOptimize(Deal(*p, random).playable);
  state.SetLabel(p->file);
}
BENCHMARK(BM_Deal144Packaged)->Unit(benchmark::kMicrosecond);

void BM_CheckTileLocksLargest(benchmark::State& state) {
  const Packaged* p = Largest();
  if (!p) {
    state.SkipWithError("resources/boards is missing");
    return;
  }
  engine::Random random(5);
  BoardModel board = BuildBoardModel(p->layout);
  DealBoard(board, {}, 42, random);
  // One table is handed to every check, so the loop does not construct a new one each time.
  LockTable locks;
  for (auto _ : state) {
    CheckTileLocks(board, board.BoardList, locks);
    benchmark::DoNotOptimize(locks.Free().data());
  }
  state.SetLabel(p->file + " " + std::to_string(board.BoardList.size()) + " tiles");
}
BENCHMARK(BM_CheckTileLocksLargest)->Unit(benchmark::kMicrosecond);

void BM_HintLargest(benchmark::State& state) {
  const Packaged* p = Largest();
  if (!p) {
    state.SkipWithError("resources/boards is missing");
    return;
  }
  engine::Random random(5);
  BoardModel board = BuildBoardModel(p->layout);
  DealBoard(board, {}, 42, random);
  // The locks and the match count are worked out once before the loop, leaving only FindHint in
  // the measured time.
  const LockTable locks = CheckTileLocks(board, board.BoardList);
  board.NumMatches = CountMatches(board);
  for (auto _ : state) benchmark::DoNotOptimize(FindHint(board, locks).score);
  state.SetLabel(p->file + " " + std::to_string(board.MatchableList.size()) + " free tiles");
}
BENCHMARK(BM_HintLargest)->Unit(benchmark::kMicrosecond);

// The board component in a headless App, on the largest layout (or a 144-tile one).
struct BoardApp {
  // Echoing of the log stays off from here until the destructor turns it on again, so it is off
  // while a benchmark measures. The board pointer does not own the component and must not be used
  // after app is gone.
  BoardApp() {
    engine::Log::SetEcho(false);
    app = std::make_unique<game::App>();
    // BM_BoardSaveInProgress makes its QuorvinSave from this manager, so it has to be set before
    // that benchmark saves.
    app->globals().saveManager =
        std::make_shared<game::QuorvinSaveManager>(*app->services().store, std::string());
    board = app->scene().CreateNode("Board")->AddComponent<game::Board>();
  }
  ~BoardApp() { engine::Log::SetEcho(true); }
  std::unique_ptr<game::App> app;
  game::Board* board = nullptr;
};

// The component's counterpart to BM_CheckTileLocksLargest, on the same layout but with a deal made
// by CreateBoard.
void BM_BoardCheckTileLocks(benchmark::State& state) {
  const Packaged* p = Largest();
  if (!p) {
    state.SkipWithError("resources/boards is missing");
    return;
  }
  BoardApp b;
  if (!b.board->CreateBoard(p->file, false)) {
    state.SkipWithError("the largest layout was not dealt");
    return;
  }
  for (auto _ : state) b.board->CheckTileLocks();
  state.SetLabel(p->file);
}
BENCHMARK(BM_BoardCheckTileLocks)->Unit(benchmark::kMicrosecond);

void BM_BoardSaveInProgress(benchmark::State& state) {
  const Packaged* p = Largest();
  if (!p) {
    state.SkipWithError("resources/boards is missing");
    return;
  }
  BoardApp b;
  if (!b.board->CreateBoard(p->file, false)) {
    state.SkipWithError("the largest layout was not dealt");
    return;
  }
  // A third of the board matched, in dealing order.
  const size_t pairs = b.board->DealtPairs.size() / 3;
  // The count is fixed before the first match and rounds down: 72 dealt pairs give 24 matches, 50
  // give 16.
  for (size_t i = 0; i < pairs; ++i) {
    const DealtPair& pair = b.board->DealtPairs[i];
    b.board->CreateMatch(b.board->TileOf(pair.tileA), b.board->TileOf(pair.tileB));
  }
  // Runs once after all the matches and outside the loop, so every timed save writes the same
  // partly played board.
  b.board->UpdateBoard();
  const game::QuorvinSave save(*b.app->globals().saveManager);
  for (auto _ : state) b.board->Save(save);
  state.SetLabel(p->file + " with " + std::to_string(pairs) + " pairs matched");
}
BENCHMARK(BM_BoardSaveInProgress)->Unit(benchmark::kMicrosecond);

}  // namespace
