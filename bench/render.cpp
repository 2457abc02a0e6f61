// Frame costs of the whole game drawn offscreen in software, as a script would see it: a
// 144-tile board at rest, its fly-in, the fly-in under the start-up overlay of a second
// launch, the finished screen and the board list, at 1280 x 720 and 1920 x 1080; and the time
// from start to the first frame of the main scene and to a restored board on screen.
//
// Each frame is timed on the steady clock; the benchmark's time is the mean frame, and the
// counters give the median (p50_ms) and the worst frame (worst_ms) over every frame timed.
//
// peak_MB is the process's peak resident memory when the benchmark ends, which is the
// benchmark's own figure when it runs alone: `bench_render --benchmark_filter=BM_VisitEveryList`
// (a whole visit: a board played, every group's list scrolled through, the calendar) and
// `--benchmark_filter=BM_FrameBoardAtRest/1280` (play only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlCanvas.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/Script.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardListScreen.h"
#include "game/catalogue/screens/CatalogueScreens.h"
#include "game/scene/SceneMain.h"
#include "game/ui/panels/QuorvinPanel.h"

namespace {

using game::automation::ScriptSession;
using Clock = std::chrono::steady_clock;

// A packaged layout of 144 tiles, the size the figures are quoted for.
constexpr const char* kBoard = "pack3/pack3-059";

class Game {
 public:
  Game(int width, int height, const std::string& dataDir = {}) {
    engine::Log::SetEcho(false);
    game::RunOptions o;
    o.display = game::RunOptions::Display::Offscreen;
    o.drawEveryFrame = true;  // as in a window: a scripted run draws only what it is asked for
    o.width = width;
    o.height = height;
    o.dataDir = dataDir;
    session_ = std::make_unique<ScriptSession>(o, out_);
    session_->SetRegistry(&registry_);
  }
  ~Game() { engine::Log::SetEcho(true); }

  // Runs script lines; false (and the error in `error`) when one fails.
  bool Script(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream err;
    if (game::automation::RunScript(in, registry_, *session_, err) != 0) {
      error = err.str();
      return false;
    }
    return true;
  }
  ScriptSession& session() { return *session_; }
  game::SceneMain* main() { return game::SceneMain::Instance(); }
  // One frame, timed, in milliseconds.
  double Frame() {
    const auto start = Clock::now();
    session_->Frames(1);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  std::string error;

 private:
  std::ostringstream out_;
  const game::automation::ScriptRegistry registry_ = game::automation::BuildScriptRegistry();
  std::unique_ptr<ScriptSession> session_;
};

// Frame times of one benchmark: the mean is its time, p50 and worst are counters.
class Frames {
 public:
  void Add(double ms) { ms_.push_back(ms); }
  size_t Count() const { return ms_.size(); }
  double Total() const {
    double sum = 0;
    for (double ms : ms_) sum += ms;
    return sum;
  }
  void Report(benchmark::State& state) {
    if (ms_.empty()) return;
    std::sort(ms_.begin(), ms_.end());
    state.counters["p50_ms"] = ms_[ms_.size() / 2];
    state.counters["worst_ms"] = ms_.back();
    state.counters["frames"] = static_cast<double>(ms_.size());
  }

 private:
  std::vector<double> ms_;
};

// The process's peak resident memory so far (VmHWM), in megabytes.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({1280, 720})->Args({1920, 1080})->UseManualTime()->Unit(benchmark::kMillisecond);
}

int Width(const benchmark::State& s) {
  return static_cast<int>(s.range(0));
}
int Height(const benchmark::State& s) {
  return static_cast<int>(s.range(1));
}

// A game at the given size with the 144-tile board dealt and landed.
std::unique_ptr<Game> BoardAtRest(benchmark::State& state) {
  auto g = std::make_unique<Game>(Width(state), Height(state));
  if (!g->Script(std::string("seed 7\nboard ") + kBoard + "\nframes 120\n") || !g->main() ||
      !g->main()->TheBoard || g->main()->TheBoard->model.BoardList.size() != 144) {
    state.SkipWithError(("the board did not start: " + g->error).c_str());
    return nullptr;
  }
  return g;
}

// Times `frames` frames per iteration of a screen that stays put.
void TimeSteadyScreen(benchmark::State& state, Game& g, int frames) {
  Frames all;
  for (auto _ : state) {
    double total = 0;
    for (int i = 0; i < frames; ++i) {
      const double ms = g.Frame();
      all.Add(ms);
      total += ms;
    }
    state.SetIterationTime(total / 1000.0 / frames);
  }
  all.Report(state);
}

void BM_FrameBoardAtRest(benchmark::State& state) {
  auto g = BoardAtRest(state);
  if (g) TimeSteadyScreen(state, *g, 30);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_FrameBoardAtRest)->Apply(Sizes);

void BM_FrameBoardFlyIn(benchmark::State& state) {
  auto g = BoardAtRest(state);
  if (!g) return;
  game::Board& board = *g->main()->TheBoard;
  Frames all;
  for (auto _ : state) {
    board.CreateBoard(kBoard, false);
    Frames one;
    for (int i = 0; i < 600 && board.isGenerating; ++i) {
      const double ms = g->Frame();
      one.Add(ms);
      all.Add(ms);
    }
    state.SetIterationTime(one.Total() / 1000.0 /
                           static_cast<double>(std::max<size_t>(1, one.Count())));
  }
  all.Report(state);
}
BENCHMARK(BM_FrameBoardFlyIn)->Apply(Sizes);

void BM_FrameFinishedScreen(benchmark::State& state) {
  auto g = BoardAtRest(state);
  if (!g) return;
  game::Board& board = *g->main()->TheBoard;
  board.BoardTime = 30;
  board.FinishedBoard();
  g->session().Frames(120);
  TimeSteadyScreen(state, *g, 30);
}
BENCHMARK(BM_FrameFinishedScreen)->Apply(Sizes);

void BM_FrameBoardList(benchmark::State& state) {
  auto g = BoardAtRest(state);
  if (!g) return;
  g->main()->ButtonBoards();
  g->session().Frames(90);
  TimeSteadyScreen(state, *g, 30);
}
BENCHMARK(BM_FrameBoardList)->Apply(Sizes);

// A whole visit at 1280 x 720: the board in play, then every group's board list (the main
// groups and the packs) scrolled through a screen at a time, then the calendar. The time is
// the mean frame.
void BM_VisitEveryList(benchmark::State& state) {
  auto g = BoardAtRest(state);
  if (!g) return;
  game::SceneMain& m = *g->main();
  Frames all;
  int lists = 0;
  for (auto _ : state) {
    double total = 0;
    size_t frames = 0;
    auto frame = [&] {
      const double ms = g->Frame();
      all.Add(ms);
      total += ms;
      ++frames;
    };
    m.ButtonBoards();
    for (int i = 0; i < 60; ++i) frame();
    std::vector<std::shared_ptr<const game::BoardGroup>> groups = m.TheBoardGroups->MainGroups();
    for (const auto& pack : m.TheBoardGroups->PackGroups()) groups.push_back(pack);
    for (const auto& group : groups) {
      m.TheBoardGroups->boardList.boardGroupItem = group;
      m.TheBoardGroups->boardList.LastScrollbarIndex = 0;
      m.TheBoardList->Activate();
      ++lists;
      for (int i = 0; i < 30; ++i) frame();
      game::BoardListScreen& screen = *m.TheCatalogueScreens->boardList;
      const float page = screen.list.VisibleLength();
      const float end = static_cast<float>(screen.ListSpawnedItems.size()) * screen.list.rowHeight;
      for (float at = page; at < end + page; at += page) {
        screen.ScrollTo(at);
        for (int i = 0; i < 3; ++i) frame();
      }
    }
    m.TheDailyScreenBehaviour->Activate();
    for (int i = 0; i < 60; ++i) frame();
    state.SetIterationTime(total / 1000.0 / static_cast<double>(std::max<size_t>(1, frames)));
  }
  all.Report(state);
  state.counters["lists"] = lists;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_VisitEveryList)
    ->Args({1280, 720})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A data folder whose save holds the 144-tile board in progress, made once.
const std::string& SavedBoardDir() {
  static const std::string dir = [] {
    const auto path = std::filesystem::temp_directory_path() / "tessaroon-bench-render";
    std::filesystem::remove_all(path);
    Game g(1280, 720, path.string());
    if (!g.Script(std::string("seed 7\nboard ") + kBoard + "\nframes 60\nquit\n"))
      return std::string();
    return path.string();
  }();
  return dir;
}

bool MainSceneUp(Game& g) {
  return g.session().app().activeScene() == game::Globals::SCENE_MAIN && g.main();
}

bool RestoredBoardDrawn(Game& g) {
  game::SceneMain* m = g.main();
  return MainSceneUp(g) && m->TheBoard && m->TheBoard->model.BoardList.size() == 144 &&
         g.session().app().services().renderer->lastDrawCount() > 144;
}

// A second launch: the saved board comes back and flies in under the start-up overlay. The
// benchmark's time is the mean frame over the first three seconds after the main scene is up.
void BM_FrameStartupFlyIn(benchmark::State& state) {
  if (SavedBoardDir().empty()) {
    state.SkipWithError("could not make the saved board");
    return;
  }
  Frames all;
  for (auto _ : state) {
    Game g(Width(state), Height(state), SavedBoardDir());
    g.session().app();
    for (int i = 0; i < 600 && !MainSceneUp(g); ++i) g.session().Frames(1);
    double total = 0;
    for (int i = 0; i < 180; ++i) {
      const double ms = g.Frame();
      all.Add(ms);
      total += ms;
    }
    state.SetIterationTime(total / 1000.0 / 180);
  }
  all.Report(state);
}
BENCHMARK(BM_FrameStartupFlyIn)->Apply(Sizes)->Iterations(3);

// From the App's creation to the first frame of the main scene (a first launch), or to the
// restored 144-tile board drawn (a second launch at 1080p).
void TimeStartup(benchmark::State& state, bool restored) {
  if (restored && SavedBoardDir().empty()) {
    state.SkipWithError("could not make the saved board");
    return;
  }
  for (auto _ : state) {
    const auto start = Clock::now();
    Game g(Width(state), Height(state), restored ? SavedBoardDir() : std::string());
    g.session().app();
    int frames = 0;
    while (frames < 600 && !(restored ? RestoredBoardDrawn(g) : MainSceneUp(g))) {
      g.session().Frames(1);
      ++frames;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["frames"] = frames;
  }
}

void BM_StartToMainScene(benchmark::State& state) {
  TimeStartup(state, false);
}
BENCHMARK(BM_StartToMainScene)
    ->Args({1280, 720})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_StartToRestoredBoard(benchmark::State& state) {
  TimeStartup(state, true);
}
BENCHMARK(BM_StartToRestoredBoard)
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A translucent black over a whole 1080p surface, the finished screen's and the start-up
// overlay's backdrop: SDL's blended fill (arg 0) against the canvas's own (arg 1).
void BM_BlendFill1080(benchmark::State& state) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 128);
  const bool ours = state.range(0) == 1;
  for (auto _ : state) {
    if (ours) {
      engine::BlendFillNative(surface, {0, 0, 1920, 1080}, {0, 0, 0, 128});
    } else {
      SDL_RenderFillRect(renderer, nullptr);
      SDL_RenderFlush(renderer);
    }
    benchmark::DoNotOptimize(surface->pixels);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_BlendFill1080)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
