#pragma once
// Turns the window's events into the app's lifecycle: losing focus or being minimised
// pauses the run, getting it back resumes it, closing the window asks the App to quit, and
// F11 toggles full screen. Lives on a node that survives scene changes.
#include "engine/scene/Component.h"

namespace game {

class App;

class AppLifecycle : public engine::Component {
 public:
  void Update(float dt) override;
};

// Adds the lifecycle node to the App's scene.
void AddAppLifecycle(App& app);

}  // namespace game
