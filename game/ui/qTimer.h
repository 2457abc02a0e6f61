#pragma once
// A frame-driven timer with up to MAX_PHASES phases, advanced by its owner once per frame.
//
// A phase ends on the frame at which its elapsed time reaches its length; the excess is
// dropped, so each phase lasts a whole number of frames (phases of 1 s at 0.4 s frames end at
// 1.2 s). Phase numbers outside the arrays are answered safely (false, a length of 0) instead
// of being trusted, so a caller's off-by-one cannot read past them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace game {

class App;

class qTimer {
 public:
  enum class State : int32_t { Inactive = 0, Active = 1, Finished = 2, Paused = 3 };
  static constexpr int32_t MAX_PHASES = 50;

  State state = State::Inactive;
  int32_t currentPhase = 0;
  int32_t totalPhases = 0;
  float elapsedTime = 0;  // seconds within the current phase
  std::array<float, MAX_PHASES> phases{};
  std::array<bool, MAX_PHASES> firstTimeInPhases{};

  // Starts afresh with these phase lengths (seconds); an empty list is ignored. Lengths past
  // MAX_PHASES are dropped.
  void Start(std::span<const float> seconds);
  void Start(std::initializer_list<float> seconds) {
    Start(std::span<const float>(seconds.begin(), seconds.size()));
  }
  // Appends a phase; ignored once MAX_PHASES are held.
  void AddPhase(float theLength);
  // Advances an Active timer by `deltaTime` seconds.
  void Update(float deltaTime);
  // Advances by `app`'s frame time.
  void Update(App& app);

  // Elapsed part of the current phase, 0 to 1; 1 once there is no current phase.
  float GetPercentage() const;
  float GetPercentageInv() const;
  bool IsFinished() const { return state == State::Finished; }
  void Restart();
  void ResetFirstTimeInPhases() { firstTimeInPhases.fill(false); }
  void End();
  void Pause();
  void UnPause();
  // True the first time it is asked for a phase, false after that until the flags are reset;
  // false for any phase past totalPhases.
  bool IsFirstTimeInPhase(int32_t thePhase);
  float GetElapsedTime() const { return elapsedTime; }
  // The current phase's length; 0 once the phases are used up.
  float GetCurrentPhaseLength() const;
  void NextPhase();
};

}  // namespace game
