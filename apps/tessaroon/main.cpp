// tessaroon: the game in a window, or one frame of it rendered offscreen.
//
//   tessaroon [--data-dir DIR] [--size WxH] [--frames N] [--speech]
//   tessaroon --screenshot FILE [--size WxH] [--frames N] [--data-dir DIR]
//
// In a window, --frames quits after that many frames (smoke tests under a virtual display).
// --speech turns spoken feedback on for this run, whatever the option says; it speaks
// through the system's speech service.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "game/scene/App.h"

namespace {

struct Args {
  std::optional<std::string> screenshot;
  std::string dataDir;
  int width = 1280, height = 720;
  int frames = 180;
  bool framesGiven = false;
  bool speech = false;
};

bool ParseSize(const std::string& s, int& w, int& h) {
  return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 16384 &&
         h <= 16384;
}

std::optional<Args> Parse(int argc, char** argv) {
  Args a;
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
  app.Boot();
  app.Run(a.frames);
  auto* image = dynamic_cast<engine::OffscreenBackend*>(&app.services().renderer->backend());
  if (!image || !image->SavePng(*a.screenshot)) {
    std::cerr << "tessaroon: could not write " << *a.screenshot << '\n';
    return 1;
  }
  app.runtime().Quit();
  return 0;
}

int Play(const Args& a) {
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
  game::App app(o);
  app.Boot();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 0; !app.quitRequested() && (!a.framesGiven || frame < a.frames); ++frame) {
    const auto now = Clock::now();
    // A long stall (a debugger, a dragged window) must not fast-forward the game.
    const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.1);
    last = now;
    app.Step(dt);
  }
  app.runtime().Quit();
  engine::Log::Info("quit");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Args> args = Parse(argc, argv);
  if (!args) {
    std::cerr << "usage: tessaroon [--data-dir DIR] [--size WxH] [--frames N] [--speech]\n"
                 "       tessaroon --screenshot FILE [--size WxH] [--frames N] [--data-dir DIR]\n";
    return 2;
  }
  return args->screenshot ? Screenshot(*args) : Play(*args);
}
