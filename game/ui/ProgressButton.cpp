/*
 * Runs the spin as a routine steered by `isRotating`: StartProgress sets the flag and starts Spin,
 * and Spin ends once it finds the flag cleared after a frame's wait.
 */
#include "game/ui/ProgressButton.h"

#include <cmath>

#include "engine/runtime/Services.h"

namespace game {

void ProgressButton::StartProgress(bool snapOnFinish) {
  if (isRotating) return;
  doSnapOnFinish = snapOnFinish;
  if (engine::Node* indicator = transProgressSprite.Get()) indicator->SetActive(true);
  isRotating = true;
  if (spin_) StopRoutine(spin_);  // a stopped spin that has not ended yet
  spin_ = StartRoutine(Spin());
}

void ProgressButton::DisableIndicator() {
  if (engine::Node* indicator = transProgressSprite.Get()) indicator->SetActive(false);
}

engine::Routine ProgressButton::Spin() {
  while (true) {
    co_await engine::NextFrame{};
    if (!isRotating) break;
    if (engine::Node* indicator = transProgressSprite.Get()) {
      const float sign = rotateDirection == pDirection::Right ? -1.0f : 1.0f;
      // A frame of 1/60 s turns the indicator by 6 degrees, negative for Right.
      const float step = sign * DEGREES_PER_SECOND * services().clock.DeltaTime();
      // Kept within one turn so that a long spin loses no precision.
      indicator->localRotation = std::fmod(indicator->localRotation + step, 360.0f);
    }
  }
  if (doSnapOnFinish) {
    if (engine::Node* indicator = transProgressSprite.Get()) indicator->localRotation = 0;
    // The snap request holds for one spin.
    doSnapOnFinish = false;
  }
  // Forgets the ended routine, so the next start has nothing to stop.
  spin_ = {};
}

}  // namespace game
