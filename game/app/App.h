#pragma once
// The one App object: owns the engine runtime (services and scene) and every long-lived
// object of the game. The specification's static holders (`Globals`, `SceneMain::Instance`)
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
#include "game/app/RunOptions.h"

namespace engine {
class GameCamera;
class InterfaceCamera;
}  // namespace engine

namespace game {

class Globals;
class SceneMain;

class App {
 public:
  // Builds the App with an empty scene; Boot starts the game. Backends set in `overrides`
  // replace the ones the options would make (tests inject fakes this way).
  explicit App(RunOptions options = {}, engine::Backends overrides = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Nodes at the scene root with this tag survive a change of scene.
  static constexpr const char* kKeepAcrossScenes = "DontDestroyOnLoad";

  // The App being run, or null outside of one. At most one App exists at a time.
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

  // Builds the loading scene, which brings up the game over the next frames.
  void Boot();

  using SceneBuilder = std::function<void(App&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  // Switches to the named scene at the start of the next frame.
  void LoadScene(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }

  void Step(double dt);
  void Run(int frames, double dt = 1.0 / 60.0);
  // The window asked to close, or the game asked to leave.
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

 private:
  void SwitchScene();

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
};

}  // namespace game
