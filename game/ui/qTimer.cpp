/*
 * Steps through a list of phase lengths, adding frame time until NextPhase moves on. After the
 * last phase currentPhase equals totalPhases, and the length and percentage queries treat that as
 * having no current phase.
 */
#include "game/ui/qTimer.h"

#include <algorithm>
#include <cmath>

#include "game/app/App.h"

namespace game {

void qTimer::Start(std::span<const float> seconds) {
  if (seconds.empty()) return;
  phases.fill(0);
  firstTimeInPhases.fill(false);
  totalPhases = 0;
  for (float s : seconds) AddPhase(s);
  state = State::Active;
  currentPhase = 0;
  elapsedTime = 0;
}

void qTimer::AddPhase(float theLength) {
  if (totalPhases >= MAX_PHASES) return;
  phases[static_cast<size_t>(totalPhases)] = theLength;
  firstTimeInPhases[static_cast<size_t>(totalPhases)] = false;
  ++totalPhases;
}

void qTimer::Update(float deltaTime) {
  if (state != State::Active) return;
  elapsedTime += deltaTime;
  // One call ends at most one phase, however large deltaTime is.
  if (elapsedTime >= GetCurrentPhaseLength()) NextPhase();
}

void qTimer::Update(App& app) {
  Update(app.services().clock.DeltaTime());
}

float qTimer::GetPercentage() const {
  // With no current phase this is 0 / 0 after NextPhase, and the non-finite result becomes 1.
  const float p = elapsedTime / GetCurrentPhaseLength();
  return std::isfinite(p) ? p : 1.0f;
}

float qTimer::GetPercentageInv() const {
  const float p = 1.0f - GetPercentage();
  return std::isfinite(p) ? p : 0.0f;
}

void qTimer::Restart() {
  state = State::Active;
  currentPhase = 0;
  elapsedTime = 0;
  ResetFirstTimeInPhases();
}

void qTimer::End() {
  state = State::Inactive;
  // The state is Inactive, so IsFinished stays false after End.
  currentPhase = totalPhases;
}

void qTimer::Pause() {
  if (state == State::Active) state = State::Paused;
}

void qTimer::UnPause() {
  if (state == State::Paused) state = State::Active;
}

bool qTimer::IsFirstTimeInPhase(int32_t thePhase) {
  // A phase equal to totalPhases passes, so the end position can be asked for once too.
  if (thePhase > totalPhases || thePhase < 0 || thePhase >= MAX_PHASES) return false;
  bool& seen = firstTimeInPhases[static_cast<size_t>(thePhase)];
  if (seen) return false;
  seen = true;
  return true;
}

float qTimer::GetCurrentPhaseLength() const {
  if (currentPhase < 0 || currentPhase >= totalPhases) return 0;
  return phases[static_cast<size_t>(currentPhase)];
}

void qTimer::NextPhase() {
  elapsedTime = 0;
  // With a single phase, 0 becomes 1, which equals totalPhases and finishes the timer.
  currentPhase = std::min(currentPhase + 1, totalPhases);
  if (currentPhase >= totalPhases) state = State::Finished;
}

}  // namespace game
