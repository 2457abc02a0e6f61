#pragma once
// A busy indicator: spins its indicator node about the view axis at one turn per second of
// frame time while progress runs.
//
// The spin is a routine owned by this component that resumes once per frame. Starting again
// before the previous spin has noticed a stop replaces that spin instead of adding a second
// one, so the indicator never turns at double speed.
#include <cstdint>

#include "engine/scene/Node.h"
#include "engine/time/Routine.h"
#include "game/app/QuorvinComponent.h"

namespace game {

class ProgressButton : public QuorvinComponent {
 public:
  enum class pDirection : int32_t { Right = 0, Left = 1 };  // clockwise, counter-clockwise
  static constexpr float DEGREES_PER_SECOND = 360.0f;

  engine::NodeRef transProgressSprite;
  pDirection rotateDirection = pDirection::Right;
  bool isRotating = false;
  bool doSnapOnFinish = false;

  bool IsRotating() const { return isRotating; }
  void SetIsRotating(bool rotating) { isRotating = rotating; }

  // Ignored while rotating; otherwise shows the indicator and starts spinning. With
  // `snapOnFinish` the indicator's rotation is reset when the spin ends.
  void StartProgress(bool snapOnFinish);
  // The spin ends at its next frame.
  void StopProgress() { isRotating = false; }
  void DisableIndicator();

 private:
  engine::Routine Spin();
  engine::RoutineId spin_;
};

}  // namespace game
