/*
 * Moves the player's settings between the fields of Options and the save store, and brings the
 * chosen tile set onto the board after a local load. Load fills the fields first, then lets
 * ResetCacheIfOld adjust the tile set name, and only then does ApplyTileset hand that name to the
 * hooks. Save writes the fields back under the same keys, so the key strings in the two methods
 * have to match. The star total passes through StarsCount and SetStarsCount on its way out and in,
 * because the field behind it is a list and not a number.
 */
#include "game/settings/Options.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "game/app/Globals.h"

namespace game {
namespace {

using SaveType = QuorvinSave::SaveType;
using Rule = QuorvinSave::OverwriteWith;
// Serves as the load default, the offline fallback and the replacement for an empty or failing
// name, so these cases agree on one set.
const std::string kDefaultTileset(Globals::OPTION_DEFAULT_TILESET);

// The name becomes part of the stored key: changing a literal in Save and Load leaves the value
// saved under the former key unread.
std::string Key(const char* name) {
  return std::string("s.o.") + name;
}

}  // namespace

int32_t Options::StarsCount() const {
  // The int64_t{0} start value sets the type std::accumulate adds in; a plain 0 would narrow each
  // partial sum to int.
  const int64_t sum = std::accumulate(ListStarsCount.begin(), ListStarsCount.end(), int64_t{0});
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void Options::SetStarsCount(int32_t value) {
  // The first total is split into two halves and a remainder. Division truncates toward zero, so
  // the parts add up for negative totals too: 7 gives 3, 3, 1 and -7 gives -3, -3, -1, while 0
  // gives 0, 0.
  if (ListStarsCount.empty()) {
    ListStarsCount.push_back(value / 2);
    ListStarsCount.push_back(value / 2);
    if (value % 2 != 0) ListStarsCount.push_back(value % 2);
    return;
  }
  const int64_t sum = std::accumulate(ListStarsCount.begin(), ListStarsCount.end(), int64_t{0});
  // The difference is taken from the unclamped sum, so the list adds up to exactly `value`
  // afterwards. With 3, 3, 1 stored, a new total of 10 appends 3; an unchanged total appends 0 and
  // still takes up an entry.
  ListStarsCount.push_back(int64_t{value} - sum);
  // At 21 entries the oldest is added to its neighbour before it is erased, which leaves 20
  // entries and the same sum. The addition has to come first, or the oldest increment would be
  // lost.
  if (ListStarsCount.size() > MAX_STARS_ENTRIES) {
    ListStarsCount[1] += ListStarsCount[0];
    ListStarsCount.erase(ListStarsCount.begin());
  }
}

void Options::Save(const QuorvinSave& save) {
  save.SetBool(Key("FirstLaunch"), FirstLaunch);
  save.SetBool(Key("FirstCloudSync"), FirstCloudSync);
  save.SetFloat(Key("MusicVolume"), MusicVolume);
  save.SetFloat(Key("SoundVolume"), SoundVolume);
  save.SetBool(Key("DarkenLockedTiles"), DarkenLockedTiles);
  save.SetBool(Key("ShowTime"), ShowTime);
  save.SetString(Key("Background"), Background);
  save.SetString(Key("Tileset"), Tileset);
  save.SetInt(Key("RateAskCount"), RateAskCount);
  save.SetBool(Key("RateShow"), RateShow);
  // Only the total is stored; the division into increments does not survive a restart.
  save.SetInt(Key("StarsCount"), StarsCount());
  save.SetBool(Key("TutorialUndoShown"), TutorialUndoShown);
  save.SetInt(Key("AndroidDailyNotificationId"), AndroidDailyNotificationId);
  save.SetInt(Key("AndroidWeeklyNotificationId"), AndroidWeeklyNotificationId);
  save.SetInt(Key("AndroidWeeklyNotificationId10"), AndroidWeeklyNotificationId10);
  save.SetInt(Key("AndroidWeeklyNotificationId14"), AndroidWeeklyNotificationId14);
  save.SetString(Key("Language"), Language);
  save.SetBool(Key("DidRate"), DidRate);
  save.SetBool(Key("HasChangedBackgroundTileset"), HasChangedBackgroundTileset);
  save.SetBool(Key("ShownReminderChangeBackground"), ShownReminderChangeBackground);
  save.SetString(Key("ShownUpdateMessage"), ShownUpdateMessage);
  save.SetBool(Key("QuickMatch"), QuickMatch);
  save.SetBool(Key("ShowMatchesLeft"), ShowMatchesLeft);
  save.SetBool(Key("SortOnStars"), SortOnStars);
  save.SetInt(Key("InstallDate"), InstallDate);
  save.SetBool(Key("Notifications"), Notifications);
  save.SetFloat(Key("LastShownInterstitialAd"), LastShownInterstitialAd);
  save.SetInt(Key("ResetCache"), ResetCache);
  save.SetBool(Key("UseGameSocial"), UseGameSocial);
  save.SetInt(Key("LastUpdateCheck"), LastUpdateCheck);
  save.SetBool(Key("askedAdsConsent"), askedAdsConsent);
  save.SetBool(Key("relevantAdsConsent"), relevantAdsConsent);
  save.SetBool(Key("SpokenFeedback"), SpokenFeedback);
}

// The defaults given here apply to keys the save does not hold and can differ from the member
// initialisers: Language becomes "default" and InstallDate today's date.
void Options::Load(const QuorvinSave& save, SaveType saveType) {
  const SaveType t = saveType;
  const SaveType local = SaveType::Local;
  const Rule localRule = Rule::CurrentSavetype;  // ignored for local reads
  // For a bool, Lowest lets false win, so a first launch already over in one save stays over after
  // a merge.
  FirstLaunch = save.GetBool(Key("FirstLaunch"), true, t, Rule::Lowest);
  FirstCloudSync = save.GetBool(Key("FirstCloudSync"), true, t, Rule::Lowest);
  MusicVolume = save.GetFloat(Key("MusicVolume"), DefaultMusicVolume, t, Rule::CurrentSavetype);
  SoundVolume = save.GetFloat(Key("SoundVolume"), DefaultSoundVolume, t, Rule::CurrentSavetype);
  DarkenLockedTiles = save.GetBool(Key("DarkenLockedTiles"), true, t, Rule::CurrentSavetype);
  ShowTime = save.GetBool(Key("ShowTime"), false, t, Rule::CurrentSavetype);
  Background =
      save.GetString(Key("Background"), std::string(Globals::OPTION_DEFAULT_BACKGROUND), t);
  Tileset = save.GetString(Key("Tileset"), kDefaultTileset, t);
  RateAskCount = save.GetInt(Key("RateAskCount"), 0, t, Rule::Highest);
  RateShow = save.GetBool(Key("RateShow"), true, t, Rule::Lowest);
  // On a new object this splits the total; on a filled one it appends the difference. A list of 0,
  // 0 merged with a total of 30 becomes 0, 0, 30.
  SetStarsCount(save.GetInt(Key("StarsCount"), 0, t, Rule::Highest));
  TutorialUndoShown = save.GetBool(Key("TutorialUndoShown"), false, t, Rule::Highest);
  AndroidDailyNotificationId = save.GetInt(Key("AndroidDailyNotificationId"), -1, local, localRule);
  AndroidWeeklyNotificationId =
      save.GetInt(Key("AndroidWeeklyNotificationId"), -1, local, localRule);
  AndroidWeeklyNotificationId10 =
      save.GetInt(Key("AndroidWeeklyNotificationId10"), -1, local, localRule);
  AndroidWeeklyNotificationId14 =
      save.GetInt(Key("AndroidWeeklyNotificationId14"), -1, local, localRule);
  // The word "default" is resolved to the device's language later, by SetGameLanguage.
  Language = save.GetString(Key("Language"), "default", local);
  DidRate = save.GetBool(Key("DidRate"), false, t, Rule::Highest);
  HasChangedBackgroundTileset =
      save.GetBool(Key("HasChangedBackgroundTileset"), false, t, Rule::Highest);
  ShownReminderChangeBackground =
      save.GetBool(Key("ShownReminderChangeBackground"), false, t, Rule::Highest);
  ShownUpdateMessage = save.GetString(Key("ShownUpdateMessage"), "x", local);
  QuickMatch = save.GetBool(Key("QuickMatch"), false, t, Rule::CurrentSavetype);
  ShowMatchesLeft = save.GetBool(Key("ShowMatchesLeft"), false, t, Rule::CurrentSavetype);
  SortOnStars = save.GetBool(Key("SortOnStars"), false, t, Rule::CurrentSavetype);
  InstallDate = save.GetInt(Key("InstallDate"), Globals::GetTodaysDateAsInt(), t, Rule::Lowest);
  Notifications = save.GetBool(Key("Notifications"), true, t, Rule::CurrentSavetype);
  LastShownInterstitialAd = save.GetFloat(Key("LastShownInterstitialAd"),
                                          Globals::GetDateTimeNowAsSecs(), local, localRule);
  // A missing key reads as 0, which is below ResetCacheDefault, so a first run also goes through
  // the cache reset.
  ResetCache = save.GetInt(Key("ResetCache"), 0, local, localRule);
  UseGameSocial = save.GetBool(Key("UseGameSocial"), false, local, localRule);
  LastUpdateCheck = save.GetInt(Key("LastUpdateCheck"), Globals::VERSIONCODE, local, localRule);
  askedAdsConsent = save.GetBool(Key("askedAdsConsent"), false, local, localRule);
  relevantAdsConsent = save.GetBool(Key("relevantAdsConsent"), true, t, Rule::CurrentSavetype);
  SpokenFeedback = save.GetBool(Key("SpokenFeedback"), false, t, Rule::CurrentSavetype);

  // The reset may replace the tile set name, so it has to run before the name is applied.
  ResetCacheIfOld();
  if (saveType == SaveType::Local) ApplyTileset();
}

void Options::ResetCacheIfOld() {
  // A stored 3 goes on to the reset, while 4 or a higher number returns here.
  if (ResetCache >= ResetCacheDefault) return;
  // An unset hook counts as not cleared and is logged as "False".
  const bool cleared = hooks.clearBundleCache && hooks.clearBundleCache();
  Globals::Log(std::string("Reset Cache: ") + (cleared ? "True" : "False"));
  const bool online =
      hooks.isInternetAvailable ? hooks.isInternetAvailable() : Globals::IsInternetAvailable();
  // Without a connection only the packaged tile set can be shown.
  if (!online) Tileset = kDefaultTileset;
  // Changes the field only; until Save stores it, another local load finds the old number and
  // resets again.
  ResetCache = ResetCacheDefault;
}

void Options::ApplyTileset() {
  if (!hooks.loadTileset) return;
  // An empty stored name is replaced before the hooks see it, so they are asked for a real set.
  if (Tileset.empty()) Tileset = kDefaultTileset;
  if (hooks.setUpBoardGroups) hooks.setUpBoardGroups();
  auto report = [&](const std::string& message) {
    if (hooks.crashLog) hooks.crashLog(message);
  };
  // A downloaded set is not packaged, so loading it here would fail and lose the choice: it
  // is asked for from the cache or the server, the packaged set draws the board until it
  // arrives, and the option keeps naming it.
  if (hooks.requestTileset && hooks.requestTileset(Tileset)) {
    const std::string packagedError = hooks.loadTileset(kDefaultTileset);
    if (!packagedError.empty()) report("Error Tileset 2 '" + Tileset + "': " + packagedError);
    return;
  }
  // Reached for sets that requestTileset declines, or when that hook is unset.
  const std::string error = hooks.loadTileset(Tileset);
  if (!error.empty()) {
    report("Error Tileset 1 '" + Tileset + "': " + error);
    // Once the name is replaced, a failure of the second load is reported under the packaged set's
    // name, not the chosen one.
    Tileset = kDefaultTileset;
  } else if (!(hooks.isDownloadingTileset && hooks.isDownloadingTileset())) {
    // Loaded and not downloading, so nothing else is to be drawn; an unset isDownloadingTileset
    // counts as not downloading.
    return;
  }
  // The packaged set keeps the board drawn while the chosen one downloads, or instead of it.
  const std::string fallbackError = hooks.loadTileset(kDefaultTileset);
  if (!fallbackError.empty()) report("Error Tileset 2 '" + Tileset + "': " + fallbackError);
}

}  // namespace game
