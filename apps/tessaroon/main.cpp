// tessaroon: the game in a window, or one frame of it rendered offscreen.
//
//   tessaroon [--data-dir DIR] [--size WxH] [--frames N] [--frame-stats] [--speech]
//             [--server URL] [--ca-file FILE]
//   tessaroon --screenshot FILE [--size WxH] [--frames N] [--data-dir DIR]
//
// In a window, --frames quits after that many frames (smoke tests under a virtual display), and
// --frame-stats logs the frame phases' times every few seconds and at quit. --server (or
// TESS_SERVER) names the one server of content, feed and accounts; --ca-file adds a trusted
// certificate authority (a local server's) to the system's. With neither a server nor one
// built in (TESS_DEFAULT_SERVER), the game makes no request at all.
// --speech turns spoken feedback on for this run, whatever the option says; it speaks
// through the system's speech service.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowBackend.h"
#include "engine/store/FolderLock.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/scene/SceneLoad.h"

namespace {

struct Args {
  std::optional<std::string> screenshot;
  std::string dataDir;
  int width = 1280, height = 720;
  int frames = 180;
  bool framesGiven = false;
  bool speech = false;
  bool frameStats = false;
  std::string server;
  std::string caFile;
};

bool ParseSize(const std::string& s, int& w, int& h) {
  return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 16384 &&
         h <= 16384;
}

std::optional<Args> Parse(int argc, char** argv) {
  Args a;
  if (const char* server = std::getenv("TESS_SERVER")) a.server = server;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--screenshot" && hasValue) {
      a.screenshot = argv[++i];
    } else if (arg == "--data-dir" && hasValue) {
      a.dataDir = argv[++i];
    } else if (arg == "--size" && hasValue) {
      if (!ParseSize(argv[++i], a.width, a.height)) return std::nullopt;
    } else if (arg == "--speech") {
      a.speech = true;
    } else if (arg == "--server" && hasValue) {
      a.server = argv[++i];
    } else if (arg == "--ca-file" && hasValue) {
      a.caFile = argv[++i];
    } else if (arg == "--frame-stats") {
      a.frameStats = true;
    } else if (arg == "--frames" && hasValue) {
      a.frames = std::atoi(argv[++i]);
      a.framesGiven = true;
      if (a.frames < 1) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return a;
}

int Screenshot(const Args& a) {
  game::RunOptions o;
  o.display = game::RunOptions::Display::Offscreen;
  o.width = a.width;
  o.height = a.height;
  o.dataDir = a.dataDir;
  game::App app(o);
  game::BootGame(app);
  app.Run(a.frames);
  const engine::OffscreenBackend* image = app.DrawOffscreen();
  if (!image || !image->SavePng(*a.screenshot)) {
    std::cerr << "tessaroon: could not write " << *a.screenshot << '\n';
    return 1;
  }
  app.runtime().Quit();
  return 0;
}

// A sleeping window still steps this often, should anything due have gone unannounced.
constexpr double kLongestSleep = 1.0;
constexpr double kShortestFrame = 1.0 / 60;

void LogFrameStats(game::App& app) {
  const engine::Services& s = app.services();
  const auto* canvas = dynamic_cast<const engine::SdlCanvasBackend*>(&s.renderer->backend());
  engine::Log::Info("frame stats ({} frames, {}, {}x{}, {} draw calls in the last frame): {}",
                    s.frameStats.totalFrames(), s.renderer->backend().Describe(),
                    s.renderer->backend().ScreenSize().w, s.renderer->backend().ScreenSize().h,
                    canvas ? canvas->DrawCalls() : 0, s.frameStats.Line());
}

int Play(const Args& a) {
  const auto started = std::chrono::steady_clock::now();
  game::RunOptions o;
  o.display = game::RunOptions::Display::Window;
  o.width = a.width;
  o.height = a.height;
  o.dataDir = a.dataDir;
  o.persistent = true;
  o.sound = true;
  o.network = true;
  o.speech = a.speech;
  o.systemSpeech = true;
  o.serverBase = a.server;
  o.caFile = a.caFile;
  game::App app(o);
  game::BootGame(app);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto lastStats = last;
  bool mainSceneDrawn = false;
  engine::RenderBackend& window = app.services().renderer->backend();
  for (int frame = 0; !app.quitRequested() && (!a.framesGiven || frame < a.frames); ++frame) {
    // Nothing moves: sleep until an event or the next due moment rather than drawing the same
    // frame again. A run of a fixed number of frames never sleeps.
    // While things move, frames come at most at the display's pace (a frame that repeats the
    // last is not presented, so vsync would not hold the loop back).
    double slept = 0;
    if (!a.framesGiven) {
      const double due = app.SecondsUntilDue();
      const double sinceLast = std::chrono::duration<double>(Clock::now() - last).count();
      slept = due > 0 ? std::min(due, kLongestSleep) : std::max(0.0, kShortestFrame - sinceLast);
      if (slept > 0) window.WaitForEvent(slept);
    }
    const auto now = Clock::now();
    // A long stall (a debugger, a dragged window) must not fast-forward the game; a sleep the
    // loop chose counts in full, so the board clock keeps true time.
    const double elapsed = std::chrono::duration<double>(now - last).count();
    const double dt = std::clamp(elapsed, 1e-4, slept + 0.1);
    last = now;
    app.StepGuarded(dt);
    if (a.frameStats && !mainSceneDrawn && app.activeScene() == game::Globals::SCENE_MAIN) {
      mainSceneDrawn = true;
      engine::Log::Info("first main-scene frame {:.0f} ms after start ({})",
                        std::chrono::duration<double, std::milli>(Clock::now() - started).count(),
                        window.Describe());
    }
    if (a.frameStats && now - lastStats >= std::chrono::seconds(5)) {
      lastStats = now;
      LogFrameStats(app);
    }
  }
  if (a.frameStats) LogFrameStats(app);
  // The preferences are flushed on the way out even after failing frames: what the player
  // did before them is kept.
  try {
    app.runtime().Quit();
  } catch (const std::exception& e) {
    engine::Log::Error("the game failed while quitting: {}", e.what());
  }
  const game::FrameErrors& errors = app.frameErrors();
  if (errors.GivingUp()) {
    std::cerr << "tessaroon: stopped after " << errors.failingInARow()
              << " frames in a row failed; the last error: " << errors.last() << '\n';
    return 1;
  }
  engine::Log::Info("quit");
  return 0;
}

// The folder the run keeps its files in: the one given, or the default one for a window game;
// none for a screenshot without --data-dir, which keeps nothing.
std::string DataFolder(const Args& a) {
  if (!a.dataDir.empty() || a.screenshot) return a.dataDir;
  return engine::DefaultDataFolder([](const char* name) { return std::getenv(name); });
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Args> args = Parse(argc, argv);
  if (!args) {
    std::cerr << "usage: tessaroon [--data-dir DIR] [--size WxH] [--frames N] [--frame-stats] "
                 "[--speech] [--server URL] [--ca-file FILE]\n"
                 "       tessaroon --screenshot FILE [--size WxH] [--frames N] [--data-dir DIR]\n";
    return 2;
  }
  // One copy of the game per data folder: a second one would overwrite the first one's saves.
  std::optional<engine::FolderLock> lock;
  if (const std::string folder = DataFolder(*args); !folder.empty()) {
    lock.emplace(folder);
    if (lock->busy()) {
      const std::string text = "Tessaroon is already running (its data folder " + folder +
                               " is in use). Close the other copy first.";
      std::cerr << "tessaroon: " << text << '\n';
      if (!args->screenshot) engine::ShowDesktopMessage("Tessaroon", text);
      return 1;
    }
    if (lock->status() == engine::FolderLock::Status::Failed) {
      engine::Log::Warn("the data folder cannot be locked: {}", lock->error());
    }
  }
  return args->screenshot ? Screenshot(*args) : Play(*args);
}
