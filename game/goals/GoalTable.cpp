/*
 * Holds the goal definitions as one compile-time array and derives a goal's service identifier
 * from its id. GoalTable hands out a view of that array, so callers read the rows in place. The
 * array has static storage and its texts are literals, so the view and the strings in it stay
 * valid for the whole run. Row order is significant, because it is the order in which goals are
 * checked and listed.
 */
#include "game/goals/GoalTable.h"

#include <string>

namespace game::goals {
namespace {

using P = Goal::GOAL_PROGRESS;
constexpr P kBoards = P::NUM_COMPLETED_BOARDS;
constexpr P kDaily = P::NUM_COMPLETED_DAILY_BOARDS;
constexpr P kFast = P::FASTEST_TIME_COMPLETED;
constexpr P kStars = P::STAR_COUNT;
constexpr P kCombo = P::COMBO;

// Values are matched to GoalRow by position, so swapping two neighbouring numbers or flags still
// compiles. The reward is set separately from the number in the id: completeboards6 pays 10 stars,
// not 6. The fastgamer targets fall (120, 90, 45) as the reward rises, since a lower time is the
// better one. Only the combo rows use the second goal value, and only dailyexclusive4 and 5 have
// an appear value, 10; elsewhere both are -1.
constexpr GoalRow kRows[] = {
    {"completeboards1", "completeboards", 1, true, 3, -1, kBoards, -1, true, true},
    {"completeboards2", "completeboards", 2, true, 10, -1, kBoards, -1, true, true},
    {"completeboards3", "completeboards", 3, true, 50, -1, kBoards, -1, true, true},
    {"completeboards4", "completeboards", 4, true, 100, -1, kBoards, -1, true, true},
    {"completeboards5", "completeboards", 5, true, 300, -1, kBoards, -1, true, true},
    {"completeboards6", "completeboards", 10, true, 500, -1, kBoards, -1, false, false},
    {"completeboards7", "completeboards", 12, true, 1000, -1, kBoards, -1, false, false},
    {"completeboards8", "completeboards", 15, true, 2000, -1, kBoards, -1, false, false},
    {"completeboards9", "completeboards", 17, true, 3000, -1, kBoards, -1, false, false},
    {"completeboards10", "completeboards", 20, true, 5000, -1, kBoards, -1, false, false},
    {"completeboards11", "completeboards", 25, true, 7500, -1, kBoards, -1, false, false},
    {"completeboards12", "completeboards", 30, true, 10000, -1, kBoards, -1, false, false},
    {"dailyexclusive1", "dailyexclusive", 1, true, 1, -1, kDaily, -1, true, true},
    {"dailyexclusive2", "dailyexclusives", 2, true, 10, -1, kDaily, -1, true, true},
    {"dailyexclusive3", "dailyexclusives", 3, true, 20, -1, kDaily, -1, true, true},
    {"dailyexclusive4", "dailyexclusives", 4, true, 30, -1, kDaily, 10, false, true},
    {"dailyexclusive5", "dailyexclusives", 5, true, 50, -1, kDaily, 10, false, true},
    {"fastgamer1", "fastgamer", 1, false, 120, -1, kFast, -1, true, true},
    {"fastgamer2", "fastgamer", 2, false, 90, -1, kFast, -1, true, true},
    {"fastgamer3", "fastgamer", 3, false, 45, -1, kFast, -1, true, true},
    {"starman1", "starman", 1, true, 25, -1, kStars, -1, true, true},
    {"starman2", "starman", 2, true, 50, -1, kStars, -1, true, true},
    {"starman3", "starman", 3, true, 100, -1, kStars, -1, true, true},
    {"starman4", "starman", 4, true, 250, -1, kStars, -1, true, true},
    {"starman5", "starman", 5, true, 500, -1, kStars, -1, true, true},
    {"starman6", "starman", 6, true, 750, -1, kStars, -1, false, true},
    {"starman7", "starman", 7, true, 1000, -1, kStars, -1, false, true},
    {"starman8", "starman", 8, true, 1250, -1, kStars, -1, false, true},
    {"starman9", "starman", 9, true, 1500, -1, kStars, -1, false, true},
    {"starman10", "starman", 10, true, 2000, -1, kStars, -1, false, true},
    {"starman11", "starman", 12, true, 3000, -1, kStars, -1, false, false},
    {"starman12", "starman", 15, true, 5000, -1, kStars, -1, false, false},
    {"starman13", "starman", 17, true, 7500, -1, kStars, -1, false, false},
    {"starman14", "starman", 20, true, 10000, -1, kStars, -1, false, false},
    {"combo1", "combo", 1, false, 7, 5, kCombo, -1, true, true},
    {"combo2", "combo", 2, false, 14, 10, kCombo, -1, true, true},
    {"combo3", "combo", 3, false, 21, 15, kCombo, -1, true, true},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed elsewhere.
std::span<const GoalRow> GoalTable() {
  return kRows;
}

// The id is not looked up in the table: any text gets the prefix, so callers check hasAchievement
// first.
std::string AchievementId(std::string_view goalId) {
  return "tessaroon.goal." + std::string(goalId);
}

}  // namespace game::goals
