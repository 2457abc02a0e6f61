#include "game/app/App.h"

#include <cassert>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "game/app/AppLifecycle.h"
#include "game/app/Globals.h"

namespace game {
namespace {
// The App whose code is running: the one being stepped, booted or destroyed, else the one made
// or stepped last. Several Apps may be alive; each call into one makes it current, so that the
// two views over it (`Globals::Get`, `SceneMain::Instance`) see that App.
App* g_current = nullptr;
}  // namespace

namespace {

// Reads the runtime's game clock once it runs.
std::function<double()> GameTimeOf(engine::Runtime& runtime) {
  return [&runtime] { return runtime.services().clock.Time(); };
}

// Notes the run's seed on its way into the runtime.
engine::Backends NoteSeed(engine::Backends b, uint64_t* seed) {
  *seed = b.seed;
  return b;
}

}  // namespace

App::App(RunOptions options, engine::Backends overrides)
    : options_(std::move(options)),
      runtime_(
          NoteSeed(MakeBackends(options_, GameTimeOf(runtime_), std::move(overrides)), &seed_)) {
  g_current = this;
  scene().SetOwner(this);
  globals_ = std::make_unique<Globals>();
  globals_->speechForRun = options_.speech;
  pool_ = std::make_unique<engine::ObjectPool>(scene(), "PoolMain");
  if (engine::Node* park = scene().Find("PoolMain")) park->tag = kKeepAcrossScenes;
  engine::Renderer& r = *services().renderer;
  gameCamera_ = &r.AddGameCamera();
  interfaceCamera_ = &r.AddInterfaceCamera();
  runtime_.SetDrawEveryStep(options_.drawEveryFrame ||
                            options_.display == RunOptions::Display::Window);
}

void App::Boot() {
  g_current = this;
  // The scenes are the game's top layer; they register themselves (see BootGame).
  const auto load = builders_.find(std::string(Globals::SCENE_LOAD));
  if (load == builders_.end()) throw std::logic_error("App::Boot: no loading scene registered");
  AddAppLifecycle(*this);
  activeScene_ = load->first;
  load->second(*this);
}

App::~App() {
  g_current = this;
  // The scene's components may reach the globals while they go.
  for (auto& child : runtime_.scene().root().children()) child->Destroy();
  runtime_.scene().Sweep();
  pool_.reset();
  globals_.reset();
  if (g_current == this) g_current = nullptr;
}

App* App::Current() {
  return g_current;
}

void App::RegisterScene(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

void App::LoadScene(const std::string& name) {
  pendingScene_ = name;
}

void App::SwitchScene() {
  const std::string name = std::exchange(pendingScene_, {});
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    engine::Log::Error("no scene named {}", name);
    return;
  }
  engine::Scene& s = runtime_.scene();
  for (auto& child : s.root().children()) {
    if (child->tag != kKeepAcrossScenes) child->Destroy();
  }
  s.Sweep();
  activeScene_ = name;
  it->second(*this);
}

void App::Step(double dt) {
  g_current = this;
  if (!pendingScene_.empty()) SwitchScene();
  runtime_.Step(dt);
}

double App::SecondsUntilDue() const {
  return pendingScene_.empty() ? runtime_.SecondsUntilDue() : 0;
}

void App::Run(int frames, double dt) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

const engine::OffscreenBackend* App::DrawOffscreen() {
  auto* image = dynamic_cast<engine::OffscreenBackend*>(&services().renderer->backend());
  if (!image || !image->ok()) return nullptr;
  runtime_.Draw();
  return image;
}

bool App::StepGuarded(double dt) {
  try {
    Step(dt);
    frameErrors_.Succeeded();
    return true;
  } catch (const std::exception& e) {
    FrameFailed(e.what());
  } catch (...) {
    FrameFailed("an error that is no std::exception");
  }
  return false;
}

void App::FrameFailed(const std::string& message) {
  const uint64_t frame = services().clock.FrameCount();
  switch (frameErrors_.Failed(message, frame)) {
    case FrameErrors::Seen::New:
      engine::Log::Error("frame {} failed: {}", frame, message);
      break;
    case FrameErrors::Seen::NotKept:
      if (frameErrors_.notKept() == 1) {
        engine::Log::Error("frame {} failed: {} (later new errors are not logged)", frame, message);
      }
      break;
    case FrameErrors::Seen::Again:
      break;
  }
  if (frameErrors_.failingInARow() == FrameErrors::kMaxFailingInARow) {
    engine::Log::Error("the game stops: {} frames in a row failed, the last with: {}",
                       frameErrors_.failingInARow(), message);
    RequestQuit();
  }
}

}  // namespace game
