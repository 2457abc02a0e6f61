/*
 * Takes the delay as a difference of local seconds; 23:30 counts from 11:00 the same date, giving
 * 35.5 hours.
 */
#include "game/goals/DailyReminder.h"

namespace game::goals {

int64_t DailyReminderDelaySeconds(const engine::LocalDateTime& now) {
  engine::LocalDateTime base = now;
  if (now.hour < 10 || now.hour > 22) base = {now.year, now.month, now.day, 11, 0, 0};
  const int64_t fire = engine::WallClock::ToLocalSeconds(base) + 48 * 3600;
  return fire - engine::WallClock::ToLocalSeconds(now);
}

}  // namespace game::goals
