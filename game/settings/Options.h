#pragma once
// The player's settings and the small facts the game remembers about the player (first
// launch, rating prompts, reminders, notification ids, chosen tile set and background,
// consent answers, total stars). One record per run, held by Globals; every part reads and
// writes its fields directly, and nothing is persisted before the save manager's next save.
//
// Each field is saved under "s.o." + its name. Loading from another save type merges each
// field by its own rule; a few device-bound fields (language, notification ids, cache
// generation, ...) are only ever read from the local save. The star total is kept as a list of
// increments whose sum is the total, so that a merged total is applied as a difference.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/persistence/QuorvinSave.h"
#include "game/persistence/SaveOwner.h"

namespace game {

class Options : public SaveOwner {
 public:
  static constexpr float DefaultSoundVolume = 0.65f;
  static constexpr float DefaultMusicVolume = 0.4f;
  static constexpr int32_t ResetCacheDefault = 4;
  // Above this many entries the first two entries of the star list are folded into one.
  static constexpr size_t MAX_STARS_ENTRIES = 20;

  // What the end of a local load asks of the main scene. Unset hooks mean "not there": with
  // no `loadTileset` the tile set is not applied (as when no main scene controller exists).
  struct Hooks {
    // Forces the board group list's setup when the list exists and has not set up yet.
    std::function<void()> setUpBoardGroups;
    // Loads the named tile set; returns an error message, empty on success.
    std::function<std::string(const std::string& name)> loadTileset;
    // The chosen tile set was not cached and is now downloading.
    std::function<bool()> isDownloadingTileset;
    // For a stored tile set that is not packaged: starts bringing it from the file cache or the
    // server (its arrival applies it) and answers true, also when it is not cached and there
    // is no network (nothing starts then; the next start tries again). False for the packaged
    // set and for names the game does not know. Unset: every set goes through `loadTileset`.
    std::function<bool(const std::string& name)> requestTileset;
    // Reports an error to the maker (the error reporter).
    std::function<void(const std::string& message)> crashLog;
    // Clears the platform's cache of downloaded asset bundles; returns whether it did.
    std::function<bool()> clearBundleCache;
    // Some network connection is there; unset asks the device.
    std::function<bool()> isInternetAvailable;
  };
  Hooks hooks;

  bool FirstLaunch = true;
  bool FirstCloudSync = true;
  float MusicVolume = DefaultMusicVolume;
  float SoundVolume = DefaultSoundVolume;
  bool DarkenLockedTiles = true;
  bool ShowTime = false;
  std::string Background;
  std::string Tileset;
  int32_t RateAskCount = 0;
  bool RateShow = true;
  bool TutorialUndoShown = false;
  int32_t AndroidDailyNotificationId = -1;
  int32_t AndroidWeeklyNotificationId = -1;
  int32_t AndroidWeeklyNotificationId10 = -1;
  int32_t AndroidWeeklyNotificationId14 = -1;
  std::string Language;
  bool DidRate = false;
  bool HasChangedBackgroundTileset = false;
  bool ShownReminderChangeBackground = false;
  std::string ShownUpdateMessage;
  bool QuickMatch = false;
  bool ShowMatchesLeft = false;
  bool SortOnStars = false;
  int32_t InstallDate = -1;
  bool Notifications = true;
  float LastShownInterstitialAd = 0;
  int32_t ResetCache = 0;
  bool UseGameSocial = false;
  int32_t LastUpdateCheck = -1;
  bool askedAdsConsent = false;
  bool relevantAdsConsent = true;
  // Sentences for players who cannot see the screen (focus, selection, matches, the board's
  // description), through the system's speech service. Off unless the player turns it on.
  bool SpokenFeedback = false;

  // The increments whose sum is the star total. 64-bit, so that neither the sum nor a fold can
  // overflow whatever totals a foreign save brings.
  std::vector<int64_t> ListStarsCount;
  // The sum of ListStarsCount, clamped to the 32-bit range.
  int32_t StarsCount() const;
  // Records the change to `value` as a new increment (see the class comment).
  void SetStarsCount(int32_t value);

  // Writes every field into the local map, in a fixed order.
  void Save(const QuorvinSave& save) override;
  // Reads every field (merging from `saveType` by each field's rule), then runs the cache
  // reset and, for a local load, applies the tile set.
  void Load(const QuorvinSave& save, QuorvinSave::SaveType saveType) override;

 private:
  void ResetCacheIfOld();
  void ApplyTileset();
};

}  // namespace game
