/*
 * Replaces the scheduled reminders with three new ones. Old ids are cancelled first, then
 * everything else; only then is the Notifications option consulted, so switching it off still
 * clears the schedule. The new ids go back into the options for the next run to cancel.
 */
#include "game/platform/QvLibraryReminders.h"

#include <string>

#include "game/app/Globals.h"
#include "game/platform/QvLibrary.h"
#include "game/settings/Options.h"

namespace game {
namespace {

constexpr int64_t kDay = 24 * 60 * 60;
constexpr int kDays[] = {7, 10, 14};

std::string WithGameName(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '#') {
      out += Globals::GAMENAME;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::array<int64_t, 3> WeeklyReminderDelays(const engine::LocalDateTime& now) {
  engine::LocalDateTime base = now;
  // The hour moves to 11:00 on the same date, which may lie behind now. At 23:30 that is 45000 s
  // back, so the 7-day delay is 604800 - 45000 = 559800; at 08:00 it is 604800 + 10800 = 615600.
  if (now.hour < 10 || now.hour > 22) {
    base.hour = 11;
    base.minute = 0;
    base.second = 0;
  }
  const int64_t from = engine::WallClock::ToLocalSeconds(now);
  const int64_t at = engine::WallClock::ToLocalSeconds(base);
  std::array<int64_t, 3> delays{};
  for (size_t i = 0; i < delays.size(); ++i) delays[i] = at + kDays[i] * kDay - from;
  return delays;
}

void ScheduleWeeklyReminders(QvLibrary& library, Options& options, const engine::LocalDateTime& now,
                             std::string_view weeklyText) {
  // Same order as kDays, because the last loop pairs ids[i] with delays[i].
  int32_t* ids[] = {&options.AndroidWeeklyNotificationId, &options.AndroidWeeklyNotificationId10,
                    &options.AndroidWeeklyNotificationId14};
  for (int32_t* id : ids) {
    // -1 means no reminder is stored, which is also what a failed scheduling leaves here.
    if (*id != -1) library.CancelNotification(*id);
  }
  // Also takes the daily-board reminder away; finishing a daily board sets it again.
  library.CancelAllNotifications();
  if (!options.Notifications) return;

  const std::array<int64_t, 3> delays = WeeklyReminderDelays(now);
  ReminderSettings r;
  r.title = std::string(Globals::GAMENAME);
  r.subtitle = WithGameName(weeklyText);
  r.tickerText = r.subtitle;
  r.extraData = "notification weekly";
  r.smallIcon = "notification_small_icon";
  r.largeIcon = "notification_large_icon";
  r.requestCode = -1;
  r.sound = false;
  r.vibration = false;
  for (size_t i = 0; i < delays.size(); ++i) {
    // The longest delay is about 14 days, some 1.2 million seconds, so the narrowing loses
    // nothing.
    r.seconds = static_cast<int32_t>(delays[i]);
    *ids[i] = library.ScheduleNotification(r);
  }
}

}  // namespace game
