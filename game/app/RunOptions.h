#pragma once
// How a run of the game is hosted: in a window, offscreen (screenshots and scripted runs), or
// with no drawing at all (unit tests). MakeBackends turns these into engine backends.
//
// Headless by default: away from a window the steps skip only the drawing, and a picture is
// drawn when it is asked for (App::DrawOffscreen), at the run's size.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Runtime.h"

namespace game {

struct RunOptions {
  enum class Display { None, Offscreen, Window };
  Display display = Display::None;
  // The screen in pixels, whatever the display (a run with none still converts coordinates).
  int width = 1280, height = 720;
  // Draw in every step even without a window (a window always does).
  bool drawEveryFrame = false;
  // Preferences: a file in this folder, or the default data folder when empty and
  // `persistent` is set; in memory otherwise.
  std::string dataDir;
  bool persistent = false;
  std::string resourcesDir;      // extra resource root searched first; empty for the defaults
  bool sound = false;            // an audio device (falls back to silent when there is none)
  bool network = false;          // real HTTPS; offline otherwise
  std::string caFile;            // a certificate authority trusted beside the system's
  std::string serverBase;        // one server for content, feed and accounts (--server)
  std::optional<uint64_t> seed;  // the random source; seeded from the time when unset
  // Spoken feedback for this run whatever the option says (--speech), and whether sentences
  // go to the system's speech service (the window) or are only recorded (headless runs).
  bool speech = false;
  bool systemSpeech = false;
};

// The server of a shipped build (the TESS_DEFAULT_SERVER CMake setting); empty by default.
std::string_view DefaultServer();
// The server this run talks to: the one it was given, else the build's. Empty: none, and the
// run makes no request at all (not even a name lookup).
std::string ServerBase(const RunOptions& options);

// `gameTime` reads the run's game clock: without a sound device, sounds last their length in
// game time, so that a run plays out the same however fast the machine steps it. Backends set
// in `given` are kept and only the missing ones are made, so that nothing replaced is ever
// built (a file store would read, and might move aside, the data folder's file). The seed is
// always the options'.
engine::Backends MakeBackends(const RunOptions& options, std::function<double()> gameTime = {},
                              engine::Backends given = {});

}  // namespace game
