#pragma once
// The reminder notifications the game asks of the platform, and the bridge that guards them.
//
// The phone's notification service sits behind `NativeReminders`. On the desktop there is no
// such service, so `DesktopReminders` keeps the schedule as data (id, due time, settings) and
// writes each change to the debug log: tests and scripted runs read it back, and the ids it
// hands out behave like the phone's. `QvLibrary` never lets a failure out: without a native
// side, or when a call throws, scheduling answers -1 and cancelling does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class WallClock;
}

namespace game {

struct ReminderSettings {
  int32_t seconds = 0;  // from now
  std::string title;
  std::string subtitle;
  std::string tickerText;
  std::string extraData;
  std::string smallIcon;
  std::string largeIcon;
  int32_t requestCode = -1;
  bool sound = false;
  bool vibration = false;
};

class NativeReminders {
 public:
  virtual ~NativeReminders() = default;
  // The id of the scheduled reminder.
  virtual int32_t scheduleNotification(const ReminderSettings& settings) = 0;
  virtual void cancelNotification(int32_t id) = 0;
  virtual void cancelAllNotifications() = 0;
};

class DesktopReminders : public NativeReminders {
 public:
  struct Entry {
    int32_t id = 0;
    // Local seconds since 1970 (the wall clock's scale) at which it would show.
    int64_t dueLocalSeconds = 0;
    ReminderSettings settings;
  };
  // Due times are counted from `clock`'s local time.
  explicit DesktopReminders(const engine::WallClock& clock) : clock_(clock) {}

  int32_t scheduleNotification(const ReminderSettings& settings) override;
  void cancelNotification(int32_t id) override;
  void cancelAllNotifications() override;

  // Pending reminders in the order they were scheduled.
  const std::vector<Entry>& scheduled() const { return scheduled_; }
  const Entry* Find(int32_t id) const;

 private:
  const engine::WallClock& clock_;
  std::vector<Entry> scheduled_;
  // Ids start at 1 and are never reused within a run, as the phone's are.
  int32_t nextId_ = 1;
};

class QvLibrary {
 public:
  // Null `native`: the library is absent.
  explicit QvLibrary(std::unique_ptr<NativeReminders> native);
  ~QvLibrary();

  // The reminder's id, or -1 without the native library or when it fails.
  int32_t ScheduleNotification(const ReminderSettings& settings);
  void CancelNotification(int32_t id);
  void CancelAllNotifications();

  bool available() const { return native_ != nullptr; }
  // The desktop schedule, or null when the native side is another.
  DesktopReminders* desktop() const;

 private:
  std::unique_ptr<NativeReminders> native_;
};

}  // namespace game
