#pragma once
// When the daily reminder fires: 48 hours after a daily board is finished, moved to 11:00 when
// the finish falls in the night (before 10:00 or after 22:59), so it never rings at night.
#include <cstdint>

#include "engine/core/WallClock.h"

namespace game::goals {

// Seconds from `now` until the reminder fires.
int64_t DailyReminderDelaySeconds(const engine::LocalDateTime& now);

}  // namespace game::goals
