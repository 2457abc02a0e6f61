#pragma once
// For the main scene's tests: a whole game booted headless (an offscreen image, so taps and
// screenshots work), stepped frame by frame, with taps on nodes and key presses pushed as
// input events. A data folder makes the preferences outlive the App, for a second launch.
#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/scene/SceneLoad.h"
#include "game/scene/SceneMain.h"

namespace game::testing {

inline RunOptions MainSceneOptions(const std::string& dataDir = {}) {
  RunOptions o;
  o.display = RunOptions::Display::Offscreen;
  o.width = 1280;
  o.height = 720;
  o.dataDir = dataDir;
  o.seed = 7;
  return o;
}

// A fresh, empty folder for one test's preferences; removed with the object.
class TempDataDir {
 public:
  explicit TempDataDir(const std::string& tag) {
    static int counter = 0;
    path_ =
        (std::filesystem::temp_directory_path() /
         ("tess-main-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
            .string();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct MainSceneRun {
  explicit MainSceneRun(const std::string& dataDir = {}) : app(MainSceneOptions(dataDir)) {
    BootGame(app);
    Frames(3);  // the loading scene, then the main scene's creation and start
  }
  SceneMain& main() { return *app.sceneMain(); }
  engine::Input& input() { return *app.services().input; }

  void Frames(int n) { app.Run(n); }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  // A press and release at a screen pixel, one frame apart (a tap to the recogniser).
  void TapPixel(engine::Vec2 pixel) {
    input().Push(engine::PointerEvent{engine::PointerEvent::Phase::Down, 0, pixel, false});
    Frames(1);
    input().Push(engine::PointerEvent{engine::PointerEvent::Phase::Up, 0, pixel, false});
    Frames(1);
  }
  // A tap on the centre of an interface node.
  void TapNode(const engine::Node* node) {
    TapPixel(app.interfaceCamera().WorldToScreen(node->WorldPosition()));
  }
  void ReleaseKey(engine::Key key) {
    input().Push(engine::KeyEvent{true, key});
    Frames(1);
    input().Push(engine::KeyEvent{false, key});
    Frames(1);
  }
  bool SavePng(const std::string& path) {
    const engine::OffscreenBackend* image = app.DrawOffscreen();
    return image && image->SavePng(path);
  }

  App app;
};

}  // namespace game::testing
