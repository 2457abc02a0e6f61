// Downloads against a local tessaroon-server, with the 144-tile board in play, drawn offscreen
// at 1280 x 720:
// (The art is the 4x one at this size.)
// - BM_FramesDuringDownload: every frame while a tile set's bytes trickle in over two seconds
//   (the server's drip fault), through its arrival and the board re-drawn in it;
// - BM_TilesetToBoard/0 (from the file cache) and /1 (from the server): the time from asking
//   for a tile set to the first frame drawn with the board in it;
// - BM_BackgroundToScreen/0 and /1: the same for a background, up to the first frame drawn
//   with it.
// Counters: the frames before the arrival (p50_ms, worst_ms, over_16.7ms), the frames from
// the one that takes the arrival up to the board taking the new sheet (arrival_*) and the
// first two frames drawn with it (draw_*), and the 30 frames after those (after_*: the
// renderer's scaled copies of the new faces are made there). The board comes to rest (120
// frames) before each request; BM_FramesDuringDownload gives those after its arrival as
// settle_*. Run it on an idle machine, or say the load (the benchmark prints it).
// The arrival is applied as the options screen applies it (SceneMain::ApplyTilesetImage):
// the decoded picture becomes the board's sheet. Each frame is timed on the steady clock;
// worst_ms and p50_ms are counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/automation/Script.h"
#include "game/board/Board.h"
#include "game/download/ItemDownloadManager.h"
#include "game/scene/SceneMain.h"
#include "server/testing/TestServer.h"

namespace {

namespace fs = std::filesystem;
using game::automation::ScriptSession;
using Clock = std::chrono::steady_clock;

constexpr const char* kBoard = "pack3/pack3-059";
constexpr const char* kDripped = "food";

server::testing::TestServer& Server() {
  static server::testing::TestServer server(
      {{"TESS_SERVER_FAULTS",
        std::string("/app/assets/tessaroon/tilesets/sctileset-") + kDripped + "-*=drip:2s"}});
  return server;
}

class Game {
 public:
  Game() {
    engine::Log::SetEcho(false);
    data_ = server::testing::TempDir("tess-bench-dl");
    game::RunOptions o;
    o.display = game::RunOptions::Display::Offscreen;
    o.width = 1280;
    o.height = 720;
    o.dataDir = data_;
    o.network = true;
    o.drawEveryFrame = true;  // as in a window
    o.caFile = Server().Data() + "/tls/ca.crt";
    o.serverBase = "https://localhost:" + std::to_string(Server().Port());
    session_ = std::make_unique<ScriptSession>(o, out_);
    session_->SetRegistry(&registry_);
  }
  ~Game() {
    session_.reset();
    engine::Log::SetEcho(true);
    std::error_code ec;
    fs::remove_all(data_, ec);
  }
  bool Start() {
    std::istringstream in(std::string("seed 7\nboard ") + kBoard + "\nframes 120\n");
    std::ostringstream err;
    if (game::automation::RunScript(in, registry_, *session_, err) != 0) return false;
    game::SceneMain* main = game::SceneMain::Instance();
    downloads_ = main ? game::AppOf(*main).globals().downloadManager.Get() : nullptr;
    if (!main || !main->TheBoard || !downloads_) return false;
    downloads_->hooks.onTileset = [this, main](const game::ContentEntry& e, auto image) {
      if (!image) return;
      main->ApplyTilesetImage(e.name, image);
      arrived_ = e.name;
    };
    downloads_->hooks.onBackground = [this, main](const game::ContentEntry& e, auto image) {
      if (!image) return;
      main->ShowBackgroundImage(e.name, image);
      arrived_ = e.name;
    };
    return true;
  }
  // The frames of one fetch, in milliseconds: before the arrival, from the arrival up to the
  // board taking the sheet, and the first two drawn with it.
  struct Frames {
    std::vector<double> during, arrival, draw;
    bool empty() const { return draw.empty(); }
  };
  // Asks for tile set `name` and steps frames until the frame after the board took it.
  Frames Fetch(const std::string& name, double& totalMs) {
    game::Board* board = game::SceneMain::Instance()->TheBoard;
    const engine::SpriteCollection* before = board->TilesetSprites.get();
    return FetchUntil(
        game::ContentEntry::Kind::Tileset, name,
        [&] { return board->TilesetSprites.get() != before && board->TheTileset.ID == name; },
        totalMs);
  }
  // The same for background `name`, up to the frame after it is on the screen.
  Frames FetchBackground(const std::string& name, double& totalMs) {
    const engine::Sprite* sprite = game::SceneMain::Instance()->SpriteBackground;
    const engine::SpriteCollection* before = sprite->collection.get();
    return FetchUntil(
        game::ContentEntry::Kind::Background, name,
        [&] { return sprite->collection.get() != before && sprite->collection->name() == name; },
        totalMs);
  }
  Frames FetchUntil(game::ContentEntry::Kind kind, const std::string& name,
                    const std::function<bool()>& taken, double& totalMs) {
    arrived_.clear();
    Frames out;
    std::vector<double> frames;
    const auto start = Clock::now();
    auto entry = std::make_shared<game::ContentEntry>(game::ContentEntry{kind, name});
    if (kind == game::ContentEntry::Kind::Tileset) {
      downloads_->DownloadTileset(entry);
    } else {
      downloads_->DownloadBackground(entry);
    }
    auto timedFrame = [&] {
      const auto f = Clock::now();
      session_->Frames(1);
      frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - f).count());
    };
    size_t arrival = 0;
    bool drawn = false;
    while (!drawn && Clock::now() - start < std::chrono::seconds(30)) {
      timedFrame();
      if (arrived_ == name && arrival == 0) arrival = frames.size();
      // The board takes the sheet in a frame's update; that frame draws it.
      if (taken()) {
        timedFrame();
        drawn = arrival > 0;
      }
    }
    totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!drawn) return out;
    out.during.assign(frames.begin(), frames.begin() + static_cast<long>(arrival) - 1);
    out.arrival.assign(frames.begin() + static_cast<long>(arrival) - 1, frames.end() - 2);
    out.draw.assign(frames.end() - 2, frames.end());
    return out;
  }
  // Lets the board come to rest after a change: 120 frames, their times (Settle, below).
  // The frames that follow, their times.
  std::vector<double> After(int n) {
    std::vector<double> frames;
    for (int i = 0; i < n; ++i) {
      const auto f = Clock::now();
      session_->Frames(1);
      frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - f).count());
    }
    return frames;
  }
  std::vector<double> Settle() { return After(120); }
  void Uncache(const std::string& name) {
    const bool is4x = game::Globals::Get().Is4x;
    fs::remove(fs::path(data_) / ("tilesets/sctileset-" + name + (is4x ? "-4x" : "-2x") + ".bin"));
  }
  void UncacheBackground(const std::string& name) {
    std::string file = name;
    std::transform(file.begin(), file.end(), file.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool is4x = game::Globals::Get().Is4x;
    fs::remove(fs::path(data_) / ("backgrounds/" + file + (is4x ? "-4x" : "-2x") + ".bin"));
  }

 private:
  std::ostringstream out_;
  const game::automation::ScriptRegistry registry_ = game::automation::BuildScriptRegistry();
  std::unique_ptr<ScriptSession> session_;
  std::string data_;
  game::ItemDownloadManager* downloads_ = nullptr;
  std::string arrived_;
};

// Tile-set requests the server has answered so far (its access log).
int ServerRequests(const std::string& folder) {
  std::ifstream in(Server().Data() + "/server.log");
  int n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.find(" GET content /app/assets/tessaroon/" + folder + "/") != std::string::npos;
  return n;
}

// p50, worst and the count over one 60 Hz frame of `ms`, under `prefix`.
void Report(benchmark::State& state, const std::string& prefix, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters[prefix + "p50_ms"] = ms[ms.size() / 2];
  state.counters[prefix + "worst_ms"] = ms.back();
  state.counters[prefix + "over_16.7ms"] =
      static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.7; }));
  state.counters[prefix + "frames"] = static_cast<double>(ms.size());
}

// The frames of every fetch: those before the arrival, the arrival, the first drawn.
struct Split {
  std::vector<double> during, arrival, firstDraw, after;
  void Add(const Game::Frames& f) {
    during.insert(during.end(), f.during.begin(), f.during.end());
    arrival.insert(arrival.end(), f.arrival.begin(), f.arrival.end());
    firstDraw.insert(firstDraw.end(), f.draw.begin(), f.draw.end());
  }
  void AddAfter(const std::vector<double>& frames) {
    after.insert(after.end(), frames.begin(), frames.end());
  }
  void Report(benchmark::State& state, const std::string& folder = "tilesets") {
    ::Report(state, "", during);
    ::Report(state, "arrival_", arrival);
    ::Report(state, "draw_", firstDraw);
    ::Report(state, "after_", after);
    state.counters["server_requests"] = ServerRequests(folder);
  }
};

void BM_FramesDuringDownload(benchmark::State& state) {
  Game g;
  if (!g.Start()) return state.SkipWithError("the board did not start");
  Split split;
  std::vector<double> settling;  // the 120 frames after the arrival
  for (auto _ : state) {
    g.Uncache(kDripped);
    g.Settle();
    double total = 0;
    const Game::Frames frames = g.Fetch(kDripped, total);
    if (frames.empty()) return state.SkipWithError("the tile set never arrived");
    split.Add(frames);
    double sum = 0;
    size_t count = 0;
    for (const auto* part : {&frames.during, &frames.arrival, &frames.draw}) {
      for (double f : *part) sum += f;
      count += part->size();
    }
    state.SetIterationTime(sum / 1000.0 / static_cast<double>(count));
    const std::vector<double> after = g.Settle();
    settling.insert(settling.end(), after.begin(), after.end());
    g.Fetch("classic6", total);  // back to the packaged set for the next round
  }
  split.Report(state);
  Report(state, "settle_", settling);
}
BENCHMARK(BM_FramesDuringDownload)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TilesetToBoard(benchmark::State& state) {
  const bool download = state.range(0) == 1;
  Game g;
  if (!g.Start()) return state.SkipWithError("the board did not start");
  const std::vector<std::string> sets = {"classic3", "cards", "flags", "images"};
  double total = 0;
  for (const std::string& s : sets) g.Fetch(s, total);  // all cached now
  Split split;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& name = sets[next++ % sets.size()];
    if (download) g.Uncache(name);
    g.Settle();
    const Game::Frames f = g.Fetch(name, total);
    if (f.empty()) return state.SkipWithError("the tile set never arrived");
    split.Add(f);
    state.SetIterationTime(total / 1000.0);
    split.AddAfter(g.After(30));
  }
  split.Report(state);
}
BENCHMARK(BM_TilesetToBoard)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BackgroundToScreen(benchmark::State& state) {
  const bool download = state.range(0) == 1;
  Game g;
  if (!g.Start()) return state.SkipWithError("the board did not start");
  const std::vector<std::string> backgrounds = {"ScBackground-04", "ScBackground-07",
                                                "ScBackground-09", "ScBackground-11"};
  double total = 0;
  for (const std::string& b : backgrounds) g.FetchBackground(b, total);  // all cached now
  Split split;
  size_t next = 0;
  for (auto _ : state) {
    const std::string& name = backgrounds[next++ % backgrounds.size()];
    if (download) g.UncacheBackground(name);
    g.Settle();
    const Game::Frames f = g.FetchBackground(name, total);
    if (f.empty()) return state.SkipWithError("the background never arrived");
    split.Add(f);
    state.SetIterationTime(total / 1000.0);
    split.AddAfter(g.After(30));
  }
  split.Report(state, "backgrounds");
}
BENCHMARK(BM_BackgroundToScreen)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
