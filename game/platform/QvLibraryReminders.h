#pragma once
// The weekly "come back" reminders set up at every start of the main scene: whatever was
// scheduled before is cancelled, and when the player keeps notifications on, three reminders
// are scheduled 7, 10 and 14 days out. Their time of day is the time of the start, except at
// night (before 10:00 or from 23:00), when they come at 11:00 instead.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/WallClock.h"

namespace game {

class Options;
class QvLibrary;

// Seconds from `now` to the three reminders, in the order 7, 10, 14 days.
std::array<int64_t, 3> WeeklyReminderDelays(const engine::LocalDateTime& now);

// Cancels the stored weekly reminders and all others, then (with Notifications on) schedules
// the three and stores their ids in the options. `weeklyText` is the localised text
// "notification weekly"; its "#" stand for the game's name.
void ScheduleWeeklyReminders(QvLibrary& library, Options& options, const engine::LocalDateTime& now,
                             std::string_view weeklyText);

}  // namespace game
