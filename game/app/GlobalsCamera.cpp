/*
 * Ties the game camera's size to the interface camera's view and turns the pointer's screen
 * position into a world position.
 */
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/app/App.h"
#include "game/app/Globals.h"

namespace game {

void Globals::SetGameResolutionScale(engine::GameCamera* gameCamera,
                                     engine::InterfaceCamera* toolkitCamera) {
  if (!gameCamera || !toolkitCamera) return;
  toolkitCamera->scaleMode = gameCamera->PixelWidth() < 640
                                 ? engine::InterfaceCamera::ScaleMode::FitWidth
                                 : engine::InterfaceCamera::ScaleMode::PixelPerfect;
  // The view size is read after the scale mode is chosen. The orthographic size is half the
  // visible height, so a view 720 high gives 360; a height of zero or less leaves the old size.
  const float height = toolkitCamera->ViewSize().y;
  if (height > 0) gameCamera->orthographicSize = height / 2;
}

engine::Vec3 Globals::GetMousePosition(App& app, float customZ) {
  return app.gameCamera().ScreenToWorld(app.services().input->PointerPosition(), customZ);
}

}  // namespace game
