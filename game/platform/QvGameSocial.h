#pragma once
// The hooks of the platform's game service (achievements, leaderboard, sign-in). This build
// has no game service, so the hooks keep only the small state the rest of the game reads and
// log what a real service would have been told.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

class Globals;
class Options;

// Reads and writes the options of the Globals it is handed.
class QvGameSocial {
 public:
  explicit QvGameSocial(Globals& globals) : globals_(globals) {}

  bool signedIn = false;
  int32_t lastSubmittedScore = 0;
  // Sends an analytics event with one parameter (the main scene's AnalyticsLogEvent); when
  // unset the event only goes to the debug log.
  std::function<void(std::string_view name, std::string_view parameter)> logEvent;

  static bool HasGameCenter() { return false; }
  // A goal reached: the first report of a goal not yet obtained is counted in analytics.
  void ReportAchievement(std::string_view goalId, bool goalObtained, float percentage);
  // Remembers the current star total as the submitted score when it changed.
  void ReportScore();
  // Without a sign-in, records that the player asked for the game service.
  void ShowLeaderboardUI();
  void ProcessAuthentication(bool success);

 private:
  Options* options() const;
  Globals& globals_;
};

}  // namespace game
