/*
 * Exercises QvLibrary over three backends: the desktop one that keeps its schedule in memory, none
 * at all, and one that throws on every call. The desktop test follows ids, due times and order
 * through scheduling and cancelling. Failures surface as -1 and a log line instead of an
 * exception, so the tests read the log through a capture object.
 */
#include "game/platform/QvLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/platform/QuorvinPlatform.h"

namespace game {
namespace {

// Collects the log lines written while it lives.
struct LogCapture {
  // The sink holds `this`, so the object must stay at one address while registered. Each line is
  // copied because the view is only a borrowed one.
  LogCapture() {
    id = engine::Log::AddSink(
        [this](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
  }
  // Runs before `lines` is destroyed, so no later log line can reach a dead vector.
  ~LogCapture() { engine::Log::RemoveSink(id); }
  // Matches part of a line, so anything the logger puts around the message does not matter.
  bool Has(std::string_view text) const {
    for (const std::string& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  int id = 0;
  std::vector<std::string> lines;
};

ReminderSettings Weekly(int32_t seconds) {
  ReminderSettings r;
  r.seconds = seconds;
  r.title = "Tessaroon";
  r.subtitle = "Come back";
  r.smallIcon = "notification_small_icon";
  return r;
}

TEST(QvLibraryTest, TheDesktopScheduleKeepsIdsAndDueTimes) {
  App app;
  // Due times are the clock's time plus the delay, so it is pinned before anything is scheduled.
  app.services().wallClock.Pin({2024, 5, 1, 23, 30, 0}, 0);
  QvLibrary& lib = QuorvinPlatform::CreateIfMissing(app).library();
  DesktopReminders* desk = lib.desktop();
  ASSERT_NE(desk, nullptr);

  LogCapture log;
  const int32_t a = lib.ScheduleNotification(Weekly(7 * 86400));
  const int32_t b = lib.ScheduleNotification(Weekly(60));
  // A delay of zero is still accepted and takes the next id.
  const int32_t c = lib.ScheduleNotification(Weekly(0));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  const int64_t now = engine::WallClock::ToLocalSeconds({2024, 5, 1, 23, 30, 0});
  ASSERT_NE(desk->Find(a), nullptr);
  EXPECT_EQ(desk->Find(a)->dueLocalSeconds, now + 7 * 86400);
  EXPECT_EQ(desk->Find(b)->dueLocalSeconds, now + 60);
  EXPECT_EQ(desk->Find(a)->settings.smallIcon, "notification_small_icon");
  EXPECT_TRUE(log.Has("Notification 1 scheduled for 2024-05-08 23:30:00"));

  lib.CancelNotification(b);
  lib.CancelNotification(99);  // unknown: nothing changes
  // Removing the middle entry must keep the others in the order they were scheduled.
  ASSERT_EQ(desk->scheduled().size(), 2u);
  EXPECT_EQ(desk->scheduled()[0].id, a);
  EXPECT_EQ(desk->scheduled()[1].id, c);
  EXPECT_TRUE(log.Has("Notification 2 cancelled."));

  lib.CancelAllNotifications();
  EXPECT_TRUE(desk->scheduled().empty());
  // Ids are not reused after a cancel.
  EXPECT_EQ(lib.ScheduleNotification(Weekly(5)), 4);
}

// Throws from every call, so a test using it passes only if QvLibrary catches each exception
// itself.
class ThrowingReminders : public NativeReminders {
 public:
  int32_t scheduleNotification(const ReminderSettings&) override {
    throw std::runtime_error("no service");
  }
  void cancelNotification(int32_t) override { throw std::runtime_error("no service"); }
  void cancelAllNotifications() override { throw std::runtime_error("no service"); }
};

TEST(QvLibraryTest, AnAbsentOrFailingLibraryAnswersMinusOneAndCancelsNothing) {
  App app;
  QvLibrary absent(nullptr);
  EXPECT_FALSE(absent.available());
  EXPECT_EQ(absent.desktop(), nullptr);
  EXPECT_EQ(absent.ScheduleNotification(Weekly(10)), -1);
  absent.CancelNotification(1);
  absent.CancelAllNotifications();

  QvLibrary failing(std::make_unique<ThrowingReminders>());
  // Starts after the calls on `absent`, so the lines found below come from the failing backend.
  LogCapture log;
  EXPECT_EQ(failing.ScheduleNotification(Weekly(10)), -1);
  failing.CancelNotification(3);
  failing.CancelAllNotifications();
  EXPECT_TRUE(log.Has("scheduleNotification failed: no service"));
  EXPECT_TRUE(log.Has("cancelAllNotifications failed: no service"));
}

}  // namespace
}  // namespace game
