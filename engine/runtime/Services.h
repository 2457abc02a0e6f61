#pragma once
// Every engine service in one struct, handed to every component through its scene. One
// Services belongs to one Runtime; nothing here is a process-wide static.
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "engine/speech/Speech.h"
#include "engine/store/PrefsStore.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameStats.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tweens.h"

namespace engine {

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
