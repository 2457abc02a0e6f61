#pragma once
// The local positions at which panels show and wait outside the screen. Most follow the
// height of the interface camera's view, so they are recomputed at every re-layout by
// SetupPositions; two are fixed.
//
// One instance belongs to the main scene's controller (the design's static vectors of the
// scene controller, kept per App like every other piece of shared state). Only x and y are
// meant to be applied: a panel keeps its own depth.
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace game {

class App;

struct ScreenPositions {
  engine::Vec3 UNDO_LIST_HIDDEN{0, -60, 0};
  engine::Vec3 POSITION_BAR_PANEL_SHOW;
  engine::Vec3 POSITION_BAR_PANEL_HIDE;
  engine::Vec3 POSITION_EXTRA_BAR_PANEL_SHOW;
  engine::Vec3 POSITION_EXTRA_BAR_PANEL_HIDE;
  engine::Vec3 POSITION_MAIN_PANEL_SHOW;
  engine::Vec3 POSITION_MAIN_PANEL_HIDE;
  engine::Vec3 POSITION_BOTTOM_PANEL_HIDE;
  engine::Vec3 POSITION_BOTTOM_SMALL_PANEL_HIDE;
  engine::Vec3 POSITION_TOP_SMALL_PANEL_HIDE;
  engine::Vec3 POSITION_COMPLETELY_HIDDEN{0, 5000, 0};
  engine::Vec3 POSITION_HINT_HIDDEN;

  // Computes every screen-dependent position for a view `screenHeight` units high.
  void SetupPositions(float screenHeight);
  // The same from the camera's current view (the interface camera in the game).
  void SetupPositions(const engine::Camera& toolkitCamera);
  // Positions for `app`'s interface camera; the defaults without an App.
  static ScreenPositions ForApp(App* app);
};

}  // namespace game
