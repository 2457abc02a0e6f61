#pragma once
// The player's four lifetime statistics and the 37 goals, checked after every finish and every
// match; also the daily reminder renewed by each daily board finished. One per run, held by
// Globals as `goalManager`; the save manager's Goals step saves and loads it. The App it serves
// (its texts, options and clocks) is handed in when it is made.
//
// Merging the fastest time from another save skips a 0 on either side (0 means "no time yet"),
// so a save without a finish never hides the other side's best time.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/catalogue/PlayedBoards.h"
#include "game/goals/Goal.h"
#include "game/persistence/SaveOwner.h"

namespace game {

class App;
class BoardData;
class GoalHost;

class GoalManager : public SaveOwner, public PlayedBoards {
 public:
  static constexpr const char* KEY_NUM_COMPLETED_BOARDS = "s.stats.NumCompletedBoards";
  static constexpr const char* KEY_NUM_DAILY = "s.stats.NumDailyExclusiveCompletedBoards";
  static constexpr const char* KEY_FASTEST_TIME = "s.stats.FastestTimeOnAnyBoard";
  static constexpr const char* KEY_NUM_PLAYED_BOARDS = "s.stats.NumPlayedBoards";

  explicit GoalManager(App& app);
  GoalManager(const GoalManager&) = delete;
  GoalManager& operator=(const GoalManager&) = delete;

  std::vector<std::unique_ptr<Goal>> ListGoals;
  Goal* GoalCompleteBoards1 = nullptr;
  Goal* GoalCompleteBoards2 = nullptr;
  Goal* GoalCompleteBoards3 = nullptr;
  Goal* GoalCompleteBoards4 = nullptr;
  Goal* GoalCompleteBoards5 = nullptr;
  Goal* GoalCompleteBoards6 = nullptr;
  Goal* GoalCompleteBoards7 = nullptr;
  Goal* GoalCompleteBoards8 = nullptr;
  Goal* GoalCompleteBoards9 = nullptr;
  Goal* GoalCompleteBoards10 = nullptr;
  Goal* GoalCompleteBoards11 = nullptr;
  Goal* GoalCompleteBoards12 = nullptr;
  Goal* GoalDailyExclusive1 = nullptr;
  Goal* GoalDailyExclusive2 = nullptr;
  Goal* GoalDailyExclusive3 = nullptr;
  Goal* GoalDailyExclusive4 = nullptr;
  Goal* GoalDailyExclusive5 = nullptr;
  Goal* GoalFastGamer1 = nullptr;
  Goal* GoalFastGamer2 = nullptr;
  Goal* GoalFastGamer3 = nullptr;
  Goal* GoalStarman1 = nullptr;
  Goal* GoalStarman2 = nullptr;
  Goal* GoalStarman3 = nullptr;
  Goal* GoalStarman4 = nullptr;
  Goal* GoalStarman5 = nullptr;
  Goal* GoalStarman6 = nullptr;
  Goal* GoalStarman7 = nullptr;
  Goal* GoalStarman8 = nullptr;
  Goal* GoalStarman9 = nullptr;
  Goal* GoalStarman10 = nullptr;
  Goal* GoalStarman11 = nullptr;
  Goal* GoalStarman12 = nullptr;
  Goal* GoalStarman13 = nullptr;
  Goal* GoalStarman14 = nullptr;
  Goal* GoalCombo1 = nullptr;
  Goal* GoalCombo2 = nullptr;
  Goal* GoalCombo3 = nullptr;

  int32_t NumCompletedBoards = 0;
  int32_t NumDailyExclusiveCompletedBoards = 0;
  int32_t FastestTimeOnAnyBoard = 0;
  int32_t NumPlayedBoards = 0;

  App& app() const { return app_; }
  // The text of `id` from the App's texts, empty without them.
  std::string Text(const std::string& id) const;

  // Not owned; without a host no goal can be reached (there is nowhere to show it).
  void SetHost(GoalHost* host) { host_ = host; }
  GoalHost* host() const { return host_; }

  void Save(const QuorvinSave& save) override;
  void Load(const QuorvinSave& save, QuorvinSave::SaveType saveType) override;

  void SetPlayedBoard() override { ++NumPlayedBoards; }
  // A board (not the tutorial) was finished and its record updated; null only checks goals.
  void SetCompletedBoard(const BoardData* theBoard);
  // After a match: `timesMatched` are the TimeMatched of the undo list, oldest first;
  // `gameTime` is the game time now.
  void SetMatchedTile(std::span<const float> timesMatched, double gameTime);
  // The same for the board's undo list (entries with `TimeMatched`), at the App's game time.
  template <typename UndoList>
  void SetMatchedTile(const UndoList& undoList) {
    std::vector<float> times;
    times.reserve(undoList.size());
    for (const auto& entry : undoList) times.push_back(entry.TimeMatched);
    SetMatchedTile(times, GameTime());
  }
  bool CheckGoals();
  bool CheckReachedGoal(const Goal& g) const;

  Goal* FindGoal(std::string_view id) const;

 private:
  double GameTime() const;
  void RenewDailyReminder();

  App& app_;
  GoalHost* host_ = nullptr;
};

}  // namespace game
