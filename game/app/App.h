#pragma once
// The one App object: owns the engine runtime (services and scene) and every long-lived
// object of the game. The game's two static holders (`Globals`, `SceneMain::Instance`)
// are views into the current App, so a test can build an App, step it, inspect it and
// destroy it, and the next test gets a fresh one.
//
// Scenes: the game has two, the loading scene and the main scene, each built in code by a
// registered builder. LoadScene switches at the start of the next frame: every node of the
// old scene goes (the object pool and the cameras stay), then the new one is built.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/Runtime.h"
#include "engine/scene/ObjectPool.h"
#include "game/app/ButtonCommands.h"
#include "game/app/FrameErrors.h"
#include "game/app/RunOptions.h"

namespace engine {
class GameCamera;
class InterfaceCamera;
class OffscreenBackend;
}  // namespace engine

namespace game {

class Globals;
class SceneMain;

class App : public engine::SceneOwner {
 public:
  // Builds the App with an empty scene; Boot starts the game. Backends set in `overrides`
  // replace the ones the options would make (tests inject fakes this way).
  explicit App(RunOptions options = {}, engine::Backends overrides = {});
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Nodes at the scene root with this tag survive a change of scene.
  static constexpr const char* kKeepAcrossScenes = "DontDestroyOnLoad";

  // The App being run: the one being stepped, booted or destroyed, else the one made or
  // stepped last; null when none is alive. Several Apps may live side by side, stepped in
  // turn. Only the two views `Globals::Get` and `SceneMain::Instance` read it; everything
  // else is handed its App.
  static App* Current();

  engine::Runtime& runtime() { return runtime_; }
  engine::Services& services() { return runtime_.services(); }
  engine::Scene& scene() { return runtime_.scene(); }
  Globals& globals() { return *globals_; }
  // Every button command offered by the scene's components, by name.
  ButtonCommands& commands() { return commands_; }
  // The object pool "PoolMain": templates of tiles, list items and sparkles.
  engine::ObjectPool& pool() { return *pool_; }
  const RunOptions& options() const { return options_; }
  // The seed the App's random source started from (given, or taken from the time).
  uint64_t seed() const { return seed_; }

  engine::GameCamera& gameCamera() { return *gameCamera_; }
  engine::InterfaceCamera& interfaceCamera() { return *interfaceCamera_; }

  // The main scene's controller while the main scene exists.
  SceneMain* sceneMain() const { return sceneMain_; }
  void SetSceneMain(SceneMain* s) { sceneMain_ = s; }

  // Builds the registered loading scene, which brings up the game over the next frames; an
  // error when none is registered. The game's scenes register themselves (BootGame).
  void Boot();

  using SceneBuilder = std::function<void(App&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  // Switches to the named scene at the start of the next frame.
  void LoadScene(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }

  void Step(double dt);
  // Seconds until the next frame is needed (see Runtime::SecondsUntilDue); 0 while a change
  // of scene waits.
  double SecondsUntilDue() const;
  void Run(int frames, double dt = 1.0 / 60.0);
  // Draws the scene as it stands into the offscreen image and gives the image (for a
  // screenshot or a test that reads pixels); null when the run draws into none.
  const engine::OffscreenBackend* DrawOffscreen();
  // One frame of the window's loop: a frame that throws is recorded in frameErrors() (and
  // logged the first time its message is seen) instead of ending the game, and a run of
  // FrameErrors::kMaxFailingInARow failing frames quits with a message. False when the
  // frame failed.
  bool StepGuarded(double dt);
  const FrameErrors& frameErrors() const { return frameErrors_; }
  // The window asked to close, or the game asked to leave.
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

 private:
  void SwitchScene();
  void FrameFailed(const std::string& message);

  RunOptions options_;
  uint64_t seed_ = 0;
  engine::Runtime runtime_;
  std::unique_ptr<Globals> globals_;
  ButtonCommands commands_;
  std::unique_ptr<engine::ObjectPool> pool_;
  engine::GameCamera* gameCamera_ = nullptr;
  engine::InterfaceCamera* interfaceCamera_ = nullptr;
  SceneMain* sceneMain_ = nullptr;
  std::map<std::string, SceneBuilder> builders_;
  std::string activeScene_;
  std::string pendingScene_;
  bool quitRequested_ = false;
  FrameErrors frameErrors_;
};

}  // namespace game
