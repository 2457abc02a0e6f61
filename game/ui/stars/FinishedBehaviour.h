#pragma once
// The finished screen's contents (`TheFinishedBehaviour` of the main scene, on the panel node
// `TransformPanelFinished`): the time of the finish and the best time, the three stars with
// what each one asks of the player, and the stamps of the stars this finish earned.
//
// The stars land one after another: the first one second after the screen opens, each next
// one when the previous has landed, half a second apart, each with the star sound. A star not
// earned stays an empty outline, so the screen says what a better play would have won.
//
// Decision: the screen reads the finish from plain facts (`Finish`); `Show` with only the
// stars takes them from `board`, the board on the table, as the board's finish calls it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/QuorvinComponent.h"
#include "game/board/rules/PlayFormulas.h"

namespace engine {
class Sprite;
class TextLabel;
}  // namespace engine

namespace game {

class Board;
class SoundCore;

class FinishedBehaviour : public QuorvinComponent {
 public:
  static constexpr float FIRST_STAR_DELAY = 1;
  static constexpr float STAMP_TIME = 0.5f;
  static constexpr float STAMP_SCALE = 2;

  // What the screen shows of a finish, in whole seconds; -1: not known.
  struct Finish {
    int32_t LastSetTime = 0;
    int32_t StarTime = -1;
    int32_t BestTime = -1;
  };

  engine::Sprite* StarCompleted1 = nullptr;
  engine::Sprite* StarCompleted2 = nullptr;
  engine::Sprite* StarCompleted3 = nullptr;
  engine::TextLabel* TextTime = nullptr;
  engine::TextLabel* TextTimeShadow = nullptr;
  engine::TextLabel* LabelTime = nullptr;
  engine::TextLabel* LabelLastStar = nullptr;
  // The best time line; hidden when the finished board has no record.
  engine::TextLabel* LabelBestTime = nullptr;
  std::vector<engine::Sprite*> ListStars;
  // Where the star sound comes from, handed in by the builder; null: silent.
  SoundCore* soundCore = nullptr;
  // The board whose finish the screen shows, handed in by the scene that owns both; null:
  // nothing known of the finish but its stars.
  const Board* board = nullptr;

  // `newStars`: stars 1, 2 and 3 of this finish.
  void Show(const std::array<bool, 3>& newStars);
  void Show(const std::array<bool, 3>& newStars, const Finish& finish);
  void Show(const rules::Stars& newStars) { Show(ToArray(newStars)); }
  void ProcessStar();
  void TweenComplete();

  static std::array<bool, 3> ToArray(const rules::Stars& s) { return {s.one, s.two, s.three}; }
  // The finish of `board` (nothing known without one).
  static Finish FinishOf(const Board* board);
  // The conditions under stars 2 and 3, from the texts "no hint" and "shuffle".
  static std::string LastStarText(const std::string& noHint, const std::string& shuffle);
  static std::string TimeStarText(const std::string& noHint, int32_t starTime);

 private:
  std::array<engine::Sprite*, 3> Stars() const {
    return {StarCompleted1, StarCompleted2, StarCompleted3};
  }
  void StopStamps();
};

}  // namespace game
