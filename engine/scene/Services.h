#pragma once
// Every engine service in one struct, handed to every component through its scene. One
// Services belongs to one Runtime, which makes its backends and destroys them; nothing here is
// a process-wide static. The backends are only declared here, below the folders that define
// them: a component includes the header of each service it uses, and
// engine/runtime/Services.h brings them all.
#include <algorithm>
#include <limits>
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameStats.h"
#include "engine/time/Routine.h"

namespace engine {

class AudioBackend;
class Device;
class HttpClient;
class Input;
class PrefsStore;
class Renderer;
class Resources;
class SpeechBackend;
class TweenManager;

// What asks for the next frame besides the engine's own schedules: a component that changes
// what is drawn without a tween or routine (particles, a clock label) says when. Cleared at
// the start of every frame, so a request holds for the frame after the one that made it.
class FrameRequests {
 public:
  // Another frame as soon as possible.
  void Now() { now_ = true; }
  // A frame once the game clock reaches `gameTime`.
  void At(double gameTime) { at_ = std::min(at_, gameTime); }
  bool now() const { return now_; }
  double at() const { return at_; }
  void Clear() {
    now_ = false;
    at_ = std::numeric_limits<double>::infinity();
  }

 private:
  bool now_ = false;
  double at_ = std::numeric_limits<double>::infinity();
};

struct Services {
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  GameClock clock;
  RoutineScheduler routines{clock};
  DelayedCalls delayed{clock};
  Random random;
  WallClock wallClock;
  FrameStats frameStats;  // the phases of the last frames, for dumps and --frame-stats
  FrameRequests frameRequests;

  std::unique_ptr<Input> input;
  std::unique_ptr<TweenManager> tweens;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<PrefsStore> store;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<Device> device;
  std::unique_ptr<Resources> resources;
  std::unique_ptr<SpeechBackend> speech;
};

}  // namespace engine
