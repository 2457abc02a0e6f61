#pragma once
// For the list screens' tests: an App drawn offscreen (640 x 960 pixels, one pixel per
// interface unit) with a save manager, options, goals and the English texts, today pinned,
// and pointer helpers that press, drag and release at screen pixels frame by frame.
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/goals/GoalManager.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/ui/panels/UiKit.h"

namespace game::testing {

inline const engine::LocalDateTime kScreensToday{2024, 3, 5, 10, 20, 30};

inline RunOptions OffscreenOptions(int w, int h) {
  RunOptions o;
  o.display = RunOptions::Display::Offscreen;
  o.width = w;
  o.height = h;
  o.seed = 5;
  return o;
}

struct ScreensApp {
  explicit ScreensApp(const engine::LocalDateTime& today = kScreensToday, int w = 640, int h = 960)
      : app(OffscreenOptions(w, h)) {
    app.services().wallClock.Pin(today, 0);
    manager = std::make_shared<QuorvinSaveManager>(*app.services().store, std::string(),
                                                   &app.services().wallClock);
    app.globals().saveManager = manager;
    app.globals().options = options;
    app.globals().goalManager = goals;
    texts->ReadFile("english");
    app.globals().textManager = texts;
    root = ui::MakeNode(&app.scene().root(), "Screens");
  }

  engine::Input& input() { return *app.services().input; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }
  engine::Vec2 PixelOf(const engine::Node& node) {
    return app.interfaceCamera().WorldToScreen(node.WorldPosition());
  }
  void Pointer(engine::PointerEvent::Phase phase, engine::Vec2 pixel) {
    input().Push(engine::PointerEvent{phase, 0, pixel, false});
    Frames(1);
  }
  void Press(engine::Vec2 p) { Pointer(engine::PointerEvent::Phase::Down, p); }
  void Move(engine::Vec2 p) { Pointer(engine::PointerEvent::Phase::Move, p); }
  void Release(engine::Vec2 p) { Pointer(engine::PointerEvent::Phase::Up, p); }
  void Tap(engine::Vec2 p) {
    Press(p);
    Release(p);
  }
  // The screen drawn as it stands now.
  const engine::OffscreenBackend* image() { return app.DrawOffscreen(); }

  App app;
  std::shared_ptr<QuorvinSaveManager> manager;
  std::shared_ptr<Options> options = std::make_shared<Options>();
  std::shared_ptr<GoalManager> goals = std::make_shared<GoalManager>(app);
  std::shared_ptr<TextManager> texts =
      std::make_shared<TextManager>(app.services().resources.get());
  engine::Node* root = nullptr;
};

// The scene side of the catalogue, recording what it is asked.
struct RecordingBoardHost : NullCatalogueHost {
  bool playing = false;
  std::vector<std::string> started;
  std::vector<std::string> questions;
  std::function<void(bool)> reply;

  bool IsBoardPlayingWithTimer() const override { return playing; }
  void AskYesNo(const std::string& textId, const std::string&, const std::string&,
                std::function<void(bool)> r) override {
    questions.push_back(textId);
    reply = std::move(r);
  }
  void ShowAndCreateBoard(const std::string& boardFile) override { started.push_back(boardFile); }
};

}  // namespace game::testing

#include <algorithm>
#include <cstdlib>

#include "game/ui/panels/ScreenPanel.h"

namespace game::testing {

// A titled full screen as the main scene makes it, shown at the centre, and the size of the
// area its content gets.
struct ShotPanel {
  ShotPanel(ScreensApp& a, const char* titleId) {
    engine::Node* n = ui::MakeNode(a.root, std::string("Panel-") + titleId);
    panel = n->AddComponent<ScreenPanel>(titleId, false);
    panel->Build();
    const engine::Vec2 screen = a.app.interfaceCamera().ViewSize();
    const float top = screen.y / 2 - ui::kBarHeight - ui::kGrid * 2;
    const float bottom = -screen.y / 2 + ui::kGrid * 3;
    area = {std::min(720.0f, screen.x - ui::kGrid * 6), std::max(top - bottom, 144.0f) - 72};
  }
  ScreenPanel* panel = nullptr;
  engine::Vec2 area;
};

// Saves the last frame as `name` in the folder named by TESS_SCREENSHOT_DIR, when it is set.
inline void SaveShot(ScreensApp& a, const std::string& name) {
  const char* dir = std::getenv("TESS_SCREENSHOT_DIR");
  if (dir && *dir && a.image()) a.image()->SavePng(std::string(dir) + "/" + name);
}

}  // namespace game::testing
