/*
 * Logs game-service requests and updates the small state behind them. The sign-in flag and last
 * score live in this object, while the star total and UseGameSocial live in the options. Those may
 * be null, in which case no score is reported and a leaderboard request is only logged.
 */
#include "game/platform/QvGameSocial.h"

#include <fmt/format.h>

#include "game/app/Globals.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/settings/Options.h"

namespace game {
Options* QvGameSocial::options() const {
  return globals_.options.get();
}

void QvGameSocial::ReportAchievement(std::string_view goalId, bool goalObtained, float percentage) {
  Globals::Log(fmt::format("Game service: achievement {} at {}%.", goalId, percentage));
  if (goalObtained) return;
  if (logEvent) {
    logEvent("Got Achievement", goalId);
  } else {
    Globals::Log(fmt::format("Analytics: Got Achievement ({}).", goalId));
  }
}

void QvGameSocial::ReportScore() {
  const Options* o = options();
  if (!o) return;
  const int32_t stars = o->StarsCount();
  // The stored score starts at 0, so a first total of 0 is skipped just like a repeated 17.
  if (stars == lastSubmittedScore) return;
  lastSubmittedScore = stars;
  Globals::Log(fmt::format("Game service: score {}.", stars));
}

void QvGameSocial::ShowLeaderboardUI() {
  Globals::Log("Game service: leaderboard.");
  if (signedIn) return;
  if (Options* o = options()) o->UseGameSocial = true;
}

void QvGameSocial::ProcessAuthentication(bool success) {
  Globals::Log(fmt::format("Game service: sign-in {}.", success ? "succeeded" : "failed"));
  // A failed attempt leaves an earlier sign-in in place.
  if (success) signedIn = true;
}

}  // namespace game
