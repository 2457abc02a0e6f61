/*
 * Keeps the desktop's reminder schedule in a vector and shields the game from failures of
 * whichever reminder service is in use. A new reminder gets the next id and a due time; nothing
 * here removes it when that time comes, so it stays listed until cancelled. The bridge catches
 * exceptions derived from std::exception, logs them, and answers -1 or simply returns.
 */
#include "game/platform/QvLibrary.h"

#include <algorithm>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "engine/core/WallClock.h"
#include "game/app/Globals.h"
#include "game/platform/QuorvinPlatform.h"

namespace game {
namespace {

std::string FormatLocal(int64_t secs) {
  const engine::LocalDateTime t = engine::WallClock::FromLocalSeconds(secs);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour,
                     t.minute, t.second);
}

}  // namespace

int32_t DesktopReminders::scheduleNotification(const ReminderSettings& settings) {
  Entry e;
  e.id = nextId_++;
  // With the clock at 1000 and a delay of 60, the entry is due at 1060.
  e.dueLocalSeconds = clock_.NowLocalSeconds() + settings.seconds;
  e.settings = settings;
  Globals::Log(fmt::format("Notification {} scheduled for {} (in {} s): {} / {}", e.id,
                           FormatLocal(e.dueLocalSeconds), settings.seconds, settings.title,
                           settings.subtitle));
  scheduled_.push_back(std::move(e));
  // Read back from the stored entry because e has been moved from.
  return scheduled_.back().id;
}

void DesktopReminders::cancelNotification(int32_t id) {
  // The result is the number of entries erased: 1 at most, as ids are unique, and 0 for an id that
  // is unknown or already cancelled.
  const auto removed = std::erase_if(scheduled_, [id](const Entry& e) { return e.id == id; });
  Globals::Log(removed ? fmt::format("Notification {} cancelled.", id)
                       : fmt::format("Notification {} to cancel is not scheduled.", id));
}

void DesktopReminders::cancelAllNotifications() {
  Globals::Log(fmt::format("All notifications cancelled ({}).", scheduled_.size()));
  // nextId_ is not reset: after ids 1 to 3 are cleared the next reminder gets 4, so an old id
  // cannot cancel a new reminder.
  scheduled_.clear();
}

const DesktopReminders::Entry* DesktopReminders::Find(int32_t id) const {
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                         [id](const Entry& e) { return e.id == id; });
  // The pointer leads into the vector, so scheduling or cancelling afterwards may invalidate it.
  return it == scheduled_.end() ? nullptr : &*it;
}

QvLibrary::QvLibrary(std::unique_ptr<NativeReminders> native) : native_(std::move(native)) {}
QvLibrary::~QvLibrary() = default;

int32_t QvLibrary::ScheduleNotification(const ReminderSettings& settings) {
  if (!native_) return -1;
  try {
    return native_->scheduleNotification(settings);
  } catch (const std::exception& e) {
    Globals::Log(std::string("scheduleNotification failed: ") + e.what());
    return -1;
  }
}

void QvLibrary::CancelNotification(int32_t id) {
  if (!native_) return;
  try {
    native_->cancelNotification(id);
  } catch (const std::exception& e) {
    Globals::Log(std::string("cancelNotification failed: ") + e.what());
  }
}

void QvLibrary::CancelAllNotifications() {
  if (!native_) return;
  try {
    native_->cancelAllNotifications();
  } catch (const std::exception& e) {
    Globals::Log(std::string("cancelAllNotifications failed: ") + e.what());
  }
}

DesktopReminders* QvLibrary::desktop() const {
  // Also null without a native side, since dynamic_cast of a null pointer gives null.
  return dynamic_cast<DesktopReminders*>(native_.get());
}

}  // namespace game
