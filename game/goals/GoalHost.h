#pragma once
// What the goals ask of the rest of the game: the popup that announces a reached goal and the
// star display that pays its reward, the platform's game service and analytics, the local
// notifications of the platform bridge, and the count of three-star boards. The goal manager
// decides everything; the host only shows and forwards. Every method is pure; tests start from
// NullGoalHost.
#include <cstdint>
#include <functional>
#include <string>

namespace game {

class Goal;

// One local notification as the platform bridge schedules it.
struct LocalNotification {
  int64_t delaySeconds = 0;
  std::string title;
  std::string subtitle;
  std::string tickerText;
  bool sound = false;
  bool vibrate = false;
  std::string extraData;
  std::string smallIcon;
  std::string largeIcon;
  int32_t requestCode = -1;
};

class GoalHost {
 public:
  virtual ~GoalHost() = default;

  // The main scene is the active scene and its controller exists (popups can be shown).
  virtual bool IsMainSceneReady() const = 0;
  // Queues a popup message with `text` and `icon` for `goal`; `onShow` runs when it starts to
  // show (it counts the goal's stars in on the star display).
  virtual void QueueGoalPopup(const std::string& text, const std::string& icon, const Goal& goal,
                              std::function<void()> onShow) = 0;
  // Adds stars to the player's total through the star display.
  virtual void AddStars(int32_t stars) = 0;
  // A goal's reward: `PayStars` adds it to the stored total at once, so the save that marks
  // the goal obtained holds its stars too; `CountStars`, when its popup shows, only counts
  // them in on the star display.
  virtual void PayStars(int32_t stars) = 0;
  virtual void CountStars(int32_t stars) = 0;
  // Reports the goal to the game service as 100 % complete; `firstTime` also records the
  // analytics event "Got Achievement" with the goal's ID.
  virtual void ReportGoal(const Goal& goal, bool firstTime) = 0;
  virtual int32_t CountNumAllStarsCompletedBoards() const = 0;

  // The platform bridge's local notifications. Schedule returns the notification's id.
  virtual void CancelLocalNotification(int32_t id) = 0;
  virtual int32_t ScheduleLocalNotification(const LocalNotification& n) = 0;
};

// The base of the tests' hosts: the main scene is ready, popups and reports go nowhere, a
// reward is paid as added stars, no board has all its stars and no notification is
// scheduled.
class NullGoalHost : public GoalHost {
 public:
  bool IsMainSceneReady() const override { return true; }
  void QueueGoalPopup(const std::string& /*text*/, const std::string& /*icon*/,
                      const Goal& /*goal*/, std::function<void()> /*onShow*/) override {}
  void AddStars(int32_t /*stars*/) override {}
  void PayStars(int32_t stars) override { AddStars(stars); }
  void CountStars(int32_t /*stars*/) override {}
  void ReportGoal(const Goal& /*goal*/, bool /*firstTime*/) override {}
  int32_t CountNumAllStarsCompletedBoards() const override { return 0; }
  void CancelLocalNotification(int32_t /*id*/) override {}
  int32_t ScheduleLocalNotification(const LocalNotification& /*n*/) override { return -1; }
};

}  // namespace game
