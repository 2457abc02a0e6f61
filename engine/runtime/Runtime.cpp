/*
 * Drives the game one frame at a time over a set of services and a scene, and works out how long a
 * window may sleep between frames. The constructor fills in the services before it builds the
 * scene on top of them. Step advances the clock first, because the later phases take their time
 * from it. Pausing does not stop Step by itself: it notifies the scene and narrows what
 * SecondsUntilDue counts.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "engine/speech/Speech.h"
#include "engine/store/PrefsStore.h"
#include "engine/tween/Tweens.h"

namespace engine {

Services::Services() = default;
Services::~Services() = default;

Runtime::Runtime(Backends b) {
  Services& s = services_;
  s.random.Seed(b.seed);
  s.input = std::make_unique<Input>();
  s.tweens = std::make_unique<TweenManager>();
  s.renderer =
      b.renderer ? std::move(b.renderer) : std::make_unique<Renderer>(MakeNullRenderBackend());
  s.audio = b.audio ? std::move(b.audio) : MakeSilentAudio();
  s.store = b.store ? std::move(b.store) : MakeMemoryStore();
  s.http = b.http ? std::move(b.http) : MakeOfflineHttp();
  s.device = b.device ? std::move(b.device) : MakeFakeDevice("");
  s.resources = b.resources ? std::move(b.resources) : std::make_unique<Resources>();
  s.speech = b.speech ? std::move(b.speech) : MakeRecordingSpeech();
  scene_ = std::make_unique<Scene>(services_);
}

Runtime::~Runtime() {
  // The scene goes first: its components stop their routines and tweens on the way out.
  scene_.reset();
}

void Runtime::Step(double dt) {
  Services& s = services_;
  FrameStats& stats = s.frameStats;
  PhaseTimer frame(stats, FramePhase::Frame);
  // Cleared at the start, so that requests made during this step are still there when
  // SecondsUntilDue is asked after it.
  s.frameRequests.Clear();
  {
    PhaseTimer t(stats, FramePhase::Update);
    s.clock.Advance(dt);
    s.wallClock.SetGameTime(s.clock.Time());
    s.renderer->backend().PumpEvents(*s.input);
    s.input->BeginFrame(s.clock.Time());
    scene_->Update(s.clock.DeltaTime());
  }
  {
    PhaseTimer t(stats, FramePhase::Routines);
    s.routines.Tick();
  }
  {
    PhaseTimer t(stats, FramePhase::Tweens);
    s.tweens->Update(s.clock.DeltaTime());
  }
  {
    PhaseTimer t(stats, FramePhase::Routines);
    s.delayed.Tick();
  }
  {
    PhaseTimer t(stats, FramePhase::Update);
    s.http->Poll();
    // Comes after the network answers, so nodes destroyed by an answer's handler are gone before
    // drawing.
    scene_->Sweep();
  }
  if (drawEveryStep_) {
    {
      PhaseTimer t(stats, FramePhase::Render);
      s.renderer->Render(*scene_);
    }
    // The Render timer has ended with its own block above, so the two phases are not counted
    // twice.
    PhaseTimer t(stats, FramePhase::Present);
    s.renderer->Present();
  }
  {
    PhaseTimer t(stats, FramePhase::Routines);
    s.routines.TickEndOfFrame();
  }
  {
    PhaseTimer t(stats, FramePhase::Update);
    s.input->EndFrame();
    s.store->Tick(s.clock.Time());
    s.audio->Update();
  }
  // Stopped by hand because the timer would otherwise run until the function returns, after
  // EndFrame has closed the frame's figures.
  frame.Stop();
  stats.EndFrame();
}

void Runtime::Draw() {
  services_.renderer->Render(*scene_);
  services_.renderer->Present();
}

double Runtime::SecondsUntilDue() const {
  const Services& s = services_;
  const double now = s.clock.Time();
  double due = s.store->NextTick();
  if (!paused_) {
    if (s.frameRequests.now() || s.tweens->Count() > 0 || s.input->HadEvents() || s.http->Busy()) {
      return 0;
    }
    // With now at 10, a write due at 12 and a routine waking at 10.5, the answer is 0.5; paused,
    // it is 2. A moment already past gives 0 through the max below.
    due = std::min({due, s.frameRequests.at(), s.routines.NextWake(), s.delayed.NextDue()});
  }
  return std::max(0.0, due - now);
}

void Runtime::Run(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void Runtime::Pause() {
  if (paused_) return;
  paused_ = true;
  scene_->BroadcastPause(true);
}

void Runtime::Resume() {
  if (!paused_) return;
  paused_ = false;
  scene_->BroadcastPause(false);
}

void Runtime::Quit() {
  if (quit_) return;
  quit_ = true;
  // Components hear of the end before the flush, so preferences they set in OnQuit are still
  // written.
  scene_->BroadcastQuit();
  services_.store->Flush();
}

}  // namespace engine
