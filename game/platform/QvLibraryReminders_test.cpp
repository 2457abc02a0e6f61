/*
 * Checks the weekly reminders in two layers: first the delays computed from a given local time,
 * then the scheduling itself. The scheduling tests run against a QvLibrary that owns an in-memory
 * DesktopReminders, so each test can compare the ids stored in Options with the list that was
 * really scheduled. The current time is passed in as an argument, which keeps the results
 * independent of the machine's clock.
 */
#include "game/platform/QvLibraryReminders.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/app/App.h"
#include "game/platform/QvLibrary.h"
#include "game/settings/Options.h"

namespace game {
namespace {

using engine::LocalDateTime;
using engine::WallClock;

TEST(WeeklyRemindersTest, AtNightTheyComeAtElevenElseAtTheTimeOfTheStart) {
  struct Case {
    LocalDateTime now;
    int hour, minute;  // of the reminders
  };
  // The cases sit on both sides of the limits: 9:59 moves to 11:00 while 10:00 stays, and 22:59
  // stays while 23:30 moves. The December and February rows make the due dates cross a year end
  // and a leap day.
  const Case cases[] = {
      {{2024, 5, 1, 23, 30, 0}, 11, 0}, {{2024, 5, 1, 10, 0, 0}, 10, 0},
      {{2024, 5, 1, 9, 59, 0}, 11, 0},  {{2024, 5, 1, 22, 59, 0}, 22, 59},
      {{2024, 12, 30, 0, 5, 0}, 11, 0}, {{2024, 2, 20, 15, 45, 0}, 15, 45},
  };
  for (const Case& c : cases) {
    const auto delays = WeeklyReminderDelays(c.now);
    const int64_t from = WallClock::ToLocalSeconds(c.now);
    const int days[] = {7, 10, 14};
    for (size_t i = 0; i < 3; ++i) {
      LocalDateTime due = WallClock::FromLocalSeconds(from + delays[i]);
      // The chosen time is set on the day of `now` before whole days are added. For 23:30 on 1 May
      // the first reminder is due on 8 May at 11:00, so its delay is 604800 - 45000 = 559800
      // seconds, less than seven full days.
      LocalDateTime expected =
          WallClock::FromLocalSeconds(WallClock::ToLocalSeconds({c.now.year, c.now.month, c.now.day,
                                                                 c.hour, c.minute, c.now.second}) +
                                      days[i] * 86400);
      EXPECT_EQ(due, expected) << c.now.hour << ":" << c.now.minute << " +" << days[i];
    }
  }
}

class ScheduleWeeklyRemindersTest : public ::testing::Test {
 protected:
  App app;
  Options options;
  // Members are built in declaration order: `app` must come first because its clock is used here,
  // and `desk` must follow because it refers into the object `library` owns.
  QvLibrary library{std::make_unique<DesktopReminders>(app.services().wallClock)};
  DesktopReminders& desk = *library.desktop();
  const LocalDateTime now{2024, 5, 1, 23, 30, 0};
};

TEST_F(ScheduleWeeklyRemindersTest, ReplacesWhatWasScheduledWithThreeReminders) {
  library.ScheduleNotification({});  // the daily-board reminder, id 1
  // One reminder has its id stored and the other does not; both must be gone afterwards, or the
  // count would exceed three.
  options.AndroidWeeklyNotificationId = library.ScheduleNotification({});
  ScheduleWeeklyReminders(library, options, now, "# misses you");
  ASSERT_EQ(desk.scheduled().size(), 3u);
  EXPECT_EQ(options.AndroidWeeklyNotificationId, desk.scheduled()[0].id);
  EXPECT_EQ(options.AndroidWeeklyNotificationId10, desk.scheduled()[1].id);
  EXPECT_EQ(options.AndroidWeeklyNotificationId14, desk.scheduled()[2].id);
  // The last entry is the 14-day one. The "#" of the message is expected to become the title in
  // both texts.
  const ReminderSettings& r = desk.scheduled()[2].settings;
  EXPECT_EQ(r.title, "Tessaroon");
  EXPECT_EQ(r.subtitle, "Tessaroon misses you");
  EXPECT_EQ(r.tickerText, "Tessaroon misses you");
  EXPECT_EQ(r.extraData, "notification weekly");
  EXPECT_EQ(r.smallIcon, "notification_small_icon");
  EXPECT_EQ(r.largeIcon, "notification_large_icon");
  EXPECT_EQ(r.requestCode, -1);
  EXPECT_FALSE(r.sound);
  EXPECT_FALSE(r.vibration);
  EXPECT_EQ(r.seconds, WeeklyReminderDelays(now)[2]);
}

TEST_F(ScheduleWeeklyRemindersTest, NotificationsOffCancelsEverythingAndSchedulesNothing) {
  options.AndroidWeeklyNotificationId10 = library.ScheduleNotification({});
  // This id is stored in no option, so cancelling only the remembered ids would leave it behind.
  library.ScheduleNotification({});
  options.Notifications = false;
  ScheduleWeeklyReminders(library, options, now, "#");
  EXPECT_TRUE(desk.scheduled().empty());
}

TEST_F(ScheduleWeeklyRemindersTest, WithoutTheLibraryTheStoredIdsBecomeMinusOne) {
  QvLibrary absent(nullptr);
  // None of these values is -1, so a field left untouched fails its check.
  options.AndroidWeeklyNotificationId = 5;
  options.AndroidWeeklyNotificationId10 = 6;
  options.AndroidWeeklyNotificationId14 = 7;
  ScheduleWeeklyReminders(absent, options, now, "#");
  EXPECT_EQ(options.AndroidWeeklyNotificationId, -1);
  EXPECT_EQ(options.AndroidWeeklyNotificationId10, -1);
  EXPECT_EQ(options.AndroidWeeklyNotificationId14, -1);
}

}  // namespace
}  // namespace game
