/*
 * Each update first handles the window events in the order the input lists them, then polls F11
 * once. A loss and a later regain of focus in one frame therefore reach the runtime as Pause, then
 * Resume.
 */
#include "game/app/AppLifecycle.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/QuorvinComponent.h"

namespace game {

void AppLifecycle::Update(float) {
  App& app = AppOf(*this);
  engine::Input& input = *services().input;
  for (const engine::WindowEvent& e : input.WindowEvents()) {
    using K = engine::WindowEvent::Kind;
    switch (e.kind) {
      case K::FocusLost:
      case K::Minimized:
        app.runtime().Pause();
        break;
      case K::FocusGained:
      case K::Restored:
        app.runtime().Resume();
        break;
      case K::CloseRequested:
        app.RequestQuit();
        break;
      case K::Resized:
        break;
    }
  }
  if (input.KeyPressed(engine::Key::F11)) {
    engine::RenderBackend& backend = services().renderer->backend();
    // The current mode is read from the backend and not remembered here, so the toggle has no
    // second copy to keep in step.
    backend.SetFullscreen(!backend.fullscreen());
  }
}

void AddAppLifecycle(App& app) {
  engine::Node* n = app.scene().CreateNode("AppLifecycle");
  n->tag = App::kKeepAcrossScenes;
  n->AddComponent<AppLifecycle>();
}

}  // namespace game
