/*
 * Derives the hidden panel positions from the height of the interface camera's view, with 10 units
 * to spare beyond the edge.
 */
#include "game/ui/ScreenPositions.h"

#include "engine/render/Camera.h"
#include "game/app/App.h"

namespace game {

void ScreenPositions::SetupPositions(float screenHeight) {
  const float h = screenHeight;
  POSITION_BAR_PANEL_HIDE = {0, 90, 0};
  POSITION_MAIN_PANEL_HIDE = {0, h + 10, 0};
  // For a view 960 high this is -970, while the small panel below needs only -490.
  POSITION_BOTTOM_PANEL_HIDE = {0, -(h + 10), 0};
  POSITION_BOTTOM_SMALL_PANEL_HIDE = {0, -(h * 0.5f + 10), 0};
  POSITION_TOP_SMALL_PANEL_HIDE = {0, h * 0.5f + 10, 0};
  POSITION_HINT_HIDDEN = {0, 90, 0};
}

void ScreenPositions::SetupPositions(const engine::Camera& toolkitCamera) {
  SetupPositions(toolkitCamera.ViewSize().y);
}

ScreenPositions ScreenPositions::ForApp(App* app) {
  ScreenPositions p;
  if (app) p.SetupPositions(app->interfaceCamera());
  return p;
}

}  // namespace game
