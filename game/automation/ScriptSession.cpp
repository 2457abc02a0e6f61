// The scripted game's lifecycle and its input helpers. Input goes in as the same plain
// events a window pushes, one frame at a time, so the gesture recogniser and every component
// see exactly what a player's hand would give them.
#include <algorithm>
#include <exception>
#include <mutex>

#include "engine/core/ClockSeed.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/store/CachedStore.h"
#include "engine/store/FileStore.h"
#include "engine/store/PrefsSink.h"
#include "game/app/App.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"
#include "game/scene/SceneLoad.h"

namespace game::automation {

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kTouchA = 1, kTouchB = 2;  // the pinch's fingers; the mouse is pointer 0
}  // namespace

struct ScriptSession::State {
  std::unique_ptr<App> app;
  engine::ScriptSink* storeSink = nullptr;  // behind the store the App's services own
  // The disk without a data folder: survives every run of the session.
  std::shared_ptr<engine::MemorySink> memoryDisk;
  uint64_t seed = 0;
  std::optional<engine::LocalDateTime> clock;  // for the next start
  bool ended = false;
  engine::Vec2 pointer;  // where the mouse was last, for the wheel
  std::mutex logMutex;
  std::vector<std::string> log;
  int sink = 0;
  const ScriptRegistry* registry = nullptr;
};

ScriptSession::ScriptSession(RunOptions options, std::ostream& out)
    : state_(std::make_unique<State>()), options_(std::move(options)), out_(out) {
  State& s = *state_;
  s.seed = options_.seed ? *options_.seed : engine::SeedFromClock();
  s.pointer = {static_cast<float>(options_.width) / 2, static_cast<float>(options_.height) / 2};
  if (options_.dataDir.empty()) s.memoryDisk = std::make_shared<engine::MemorySink>();
  s.sink = engine::Log::AddSink([&s](engine::LogLevel, std::string_view line) {
    std::lock_guard lock(s.logMutex);
    s.log.emplace_back(line);
  });
}

ScriptSession::~ScriptSession() {
  // A script that ends without `quit` or `kill` ends as a player closing the game would.
  // A game that failed in a frame may fail again on the way out; the run ends anyway.
  try {
    if (state_->app) EndRun(true);
  } catch (const std::exception& e) {
    engine::Log::Error("the game failed while quitting: {}", e.what());
    state_->app.reset();
  }
  engine::Log::RemoveSink(state_->sink);
}

bool ScriptSession::started() const {
  return state_->app != nullptr;
}
bool ScriptSession::ended() const {
  return state_->ended;
}
uint64_t ScriptSession::seed() const {
  return state_->seed;
}

uint64_t ScriptSession::frame() const {
  return state_->app ? state_->app->services().clock.FrameCount() : 0;
}

double ScriptSession::time() const {
  return state_->app ? state_->app->services().clock.Time() : 0.0;
}

const ScriptRegistry& ScriptSession::registry() const {
  if (!state_->registry) throw ScriptError("no script is running");
  return *state_->registry;
}

void ScriptSession::SetRegistry(const ScriptRegistry* registry) {
  state_->registry = registry;
}

App& ScriptSession::app() {
  if (state_->ended) throw ScriptError("the game has quit");
  if (!state_->app) Start();
  return *state_->app;
}

void ScriptSession::Start() {
  State& s = *state_;
  RunOptions o = options_;
  o.seed = s.seed;
  std::shared_ptr<engine::PrefsSink> disk = s.memoryDisk;
  if (!disk) disk = std::make_shared<engine::FileSink>(o.dataDir);
  // The file store the App would make for the folder is replaced by ours before it runs. It
  // writes in the caller, so that `kill` finds on disk exactly what the frames before wrote.
  engine::Backends overrides;
  auto sink = std::make_unique<engine::ScriptSink>(std::move(disk));
  s.storeSink = sink.get();
  overrides.store =
      std::make_unique<engine::CachedStore>(std::move(sink), engine::CachedStore::Writes::InCaller);
  s.app = std::make_unique<App>(o, std::move(overrides));
  if (s.clock) s.app->services().wallClock.Pin(*s.clock, s.app->services().clock.Time());
  BootGame(*s.app);
}

void ScriptSession::Step() {
  App& a = app();
  a.Step(kFrame);
  if (a.quitRequested()) {
    EndRun(true);
    state_->ended = true;
  }
}

void ScriptSession::Frames(int n) {
  for (int i = 0; i < n && !state_->ended; ++i) Step();
}

void ScriptSession::Tap(engine::Vec2 pixel) {
  engine::Input& input = *app().services().input;
  input.Push(engine::PointerEvent{engine::PointerEvent::Phase::Down, 0, pixel, false});
  Step();
  if (state_->ended) return;
  input.Push(engine::PointerEvent{engine::PointerEvent::Phase::Up, 0, pixel, false});
  Step();
  Frames(1);
  state_->pointer = pixel;
}

void ScriptSession::Click(engine::Vec2 pixel) {
  engine::Input& input = *app().services().input;
  input.Push(engine::PointerEvent{engine::PointerEvent::Phase::Down, 0, pixel, false});
  input.Push(engine::PointerEvent{engine::PointerEvent::Phase::Up, 0, pixel, false});
  Step();
  Frames(2);
  state_->pointer = pixel;
}

void ScriptSession::Drag(engine::Vec2 from, engine::Vec2 to, int frames) {
  engine::Input& input = *app().services().input;
  using P = engine::PointerEvent::Phase;
  input.Push(engine::PointerEvent{P::Down, 0, from, false});
  Step();
  for (int i = 1; i <= frames && !state_->ended; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(frames);
    input.Push(engine::PointerEvent{P::Move, 0, from + (to - from) * f, false});
    Step();
  }
  if (state_->ended) return;
  input.Push(engine::PointerEvent{P::Up, 0, to, false});
  Step();
  state_->pointer = to;
}

void ScriptSession::Pinch(float delta) {
  // Two fingers on a horizontal line through the screen's centre; only the second one moves,
  // so the finger distance changes by exactly `delta` in one event.
  engine::Input& input = *app().services().input;
  using P = engine::PointerEvent::Phase;
  const engine::Vec2 centre{static_cast<float>(options_.width) / 2,
                            static_cast<float>(options_.height) / 2};
  const float start = std::max(200.0f, 100.0f - delta);
  const engine::Vec2 a = centre - engine::Vec2{start / 2, 0};
  const engine::Vec2 b = centre + engine::Vec2{start / 2, 0};
  const engine::Vec2 moved = b + engine::Vec2{delta, 0};
  input.Push(engine::PointerEvent{P::Down, kTouchA, a, true});
  input.Push(engine::PointerEvent{P::Down, kTouchB, b, true});
  Step();
  if (state_->ended) return;
  input.Push(engine::PointerEvent{P::Move, kTouchB, moved, true});
  Step();
  if (state_->ended) return;
  input.Push(engine::PointerEvent{P::Up, kTouchB, moved, true});
  input.Push(engine::PointerEvent{P::Up, kTouchA, a, true});
  Step();
}

void ScriptSession::Wheel(float steps) {
  app().services().input->Push(engine::WheelEvent{steps, state_->pointer});
  Step();
}

void ScriptSession::Key(const std::string& name) {
  engine::KeyEvent press = ParseKeyName(name);
  engine::Input& input = *app().services().input;
  input.Push(press);
  Step();
  if (state_->ended) return;
  engine::KeyEvent release = press;
  release.pressed = false;
  input.Push(release);
  Step();
}

void ScriptSession::EndRun(bool save) {
  State& s = *state_;
  if (!s.app) return;
  engine::Services& services = s.app->services();
  // The next run goes on from this one: the wall clock where it stands, and a seed drawn
  // from this run's source (unless a `seed` line comes before the next start).
  if (services.wallClock.IsPinned()) s.clock = services.wallClock.Now();
  s.seed = services.random.Next();
  if (save) {
    s.app->runtime().Quit();
  } else {
    s.storeSink->Cut();
  }
  s.app.reset();
  s.storeSink = nullptr;
}

void ScriptSession::Relaunch() {
  app();
  EndRun(true);
}

void ScriptSession::Kill() {
  app();
  EndRun(false);
}

void ScriptSession::Quit() {
  app();
  EndRun(true);
  state_->ended = true;
}

std::vector<std::string> ScriptSession::TakeLog() {
  std::lock_guard lock(state_->logMutex);
  return std::exchange(state_->log, {});
}

std::vector<std::string> ScriptSession::PeekLog() const {
  std::lock_guard lock(state_->logMutex);
  return state_->log;
}

void ScriptSession::SetSeed(uint64_t seed) {
  state_->seed = seed;
  if (state_->app) state_->app->services().random.Seed(seed);
}

void ScriptSession::SetClock(const std::string& isoLocal) {
  const engine::LocalDateTime at = ParseLocalDateTime(isoLocal);
  state_->clock = at;
  if (state_->app) {
    engine::Services& services = state_->app->services();
    services.wallClock.Pin(at, services.clock.Time());
  }
}

}  // namespace game::automation
