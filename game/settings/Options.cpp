#include "game/settings/Options.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "game/app/Globals.h"

namespace game {
namespace {

using SaveType = QuorvinSave::SaveType;
using Rule = QuorvinSave::OverwriteWith;
const std::string kDefaultTileset(Globals::OPTION_DEFAULT_TILESET);

std::string Key(const char* name) {
  return std::string("s.o.") + name;
}

}  // namespace

int32_t Options::StarsCount() const {
  const int64_t sum = std::accumulate(ListStarsCount.begin(), ListStarsCount.end(), int64_t{0});
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void Options::SetStarsCount(int32_t value) {
  if (ListStarsCount.empty()) {
    ListStarsCount.push_back(value / 2);
    ListStarsCount.push_back(value / 2);
    if (value % 2 != 0) ListStarsCount.push_back(value % 2);
    return;
  }
  const int64_t sum = std::accumulate(ListStarsCount.begin(), ListStarsCount.end(), int64_t{0});
  ListStarsCount.push_back(int64_t{value} - sum);
  if (ListStarsCount.size() > MAX_STARS_ENTRIES) {
    ListStarsCount[1] += ListStarsCount[0];
    ListStarsCount.erase(ListStarsCount.begin());
  }
}

void Options::Save() {
  QuorvinSave::SetBool(Key("FirstLaunch"), FirstLaunch);
  QuorvinSave::SetBool(Key("FirstCloudSync"), FirstCloudSync);
  QuorvinSave::SetFloat(Key("MusicVolume"), MusicVolume);
  QuorvinSave::SetFloat(Key("SoundVolume"), SoundVolume);
  QuorvinSave::SetBool(Key("DarkenLockedTiles"), DarkenLockedTiles);
  QuorvinSave::SetBool(Key("ShowTime"), ShowTime);
  QuorvinSave::SetString(Key("Background"), Background);
  QuorvinSave::SetString(Key("Tileset"), Tileset);
  QuorvinSave::SetInt(Key("RateAskCount"), RateAskCount);
  QuorvinSave::SetBool(Key("RateShow"), RateShow);
  QuorvinSave::SetInt(Key("StarsCount"), StarsCount());
  QuorvinSave::SetBool(Key("TutorialUndoShown"), TutorialUndoShown);
  QuorvinSave::SetInt(Key("AndroidDailyNotificationId"), AndroidDailyNotificationId);
  QuorvinSave::SetInt(Key("AndroidWeeklyNotificationId"), AndroidWeeklyNotificationId);
  QuorvinSave::SetInt(Key("AndroidWeeklyNotificationId10"), AndroidWeeklyNotificationId10);
  QuorvinSave::SetInt(Key("AndroidWeeklyNotificationId14"), AndroidWeeklyNotificationId14);
  QuorvinSave::SetString(Key("Language"), Language);
  QuorvinSave::SetBool(Key("DidRate"), DidRate);
  QuorvinSave::SetBool(Key("HasChangedBackgroundTileset"), HasChangedBackgroundTileset);
  QuorvinSave::SetBool(Key("ShownReminderChangeBackground"), ShownReminderChangeBackground);
  QuorvinSave::SetString(Key("ShownUpdateMessage"), ShownUpdateMessage);
  QuorvinSave::SetBool(Key("QuickMatch"), QuickMatch);
  QuorvinSave::SetBool(Key("ShowMatchesLeft"), ShowMatchesLeft);
  QuorvinSave::SetBool(Key("SortOnStars"), SortOnStars);
  QuorvinSave::SetInt(Key("InstallDate"), InstallDate);
  QuorvinSave::SetBool(Key("Notifications"), Notifications);
  QuorvinSave::SetFloat(Key("LastShownInterstitialAd"), LastShownInterstitialAd);
  QuorvinSave::SetInt(Key("ResetCache"), ResetCache);
  QuorvinSave::SetBool(Key("UseGameSocial"), UseGameSocial);
  QuorvinSave::SetInt(Key("LastUpdateCheck"), LastUpdateCheck);
  QuorvinSave::SetBool(Key("askedAdsConsent"), askedAdsConsent);
  QuorvinSave::SetBool(Key("relevantAdsConsent"), relevantAdsConsent);
  QuorvinSave::SetBool(Key("SpokenFeedback"), SpokenFeedback);
}

void Options::Load(SaveType saveType) {
  using Q = QuorvinSave;
  const SaveType t = saveType;
  const SaveType local = SaveType::Local;
  const Rule localRule = Rule::CurrentSavetype;  // ignored for local reads
  FirstLaunch = Q::GetBool(Key("FirstLaunch"), true, t, Rule::Lowest);
  FirstCloudSync = Q::GetBool(Key("FirstCloudSync"), true, t, Rule::Lowest);
  MusicVolume = Q::GetFloat(Key("MusicVolume"), DefaultMusicVolume, t, Rule::CurrentSavetype);
  SoundVolume = Q::GetFloat(Key("SoundVolume"), DefaultSoundVolume, t, Rule::CurrentSavetype);
  DarkenLockedTiles = Q::GetBool(Key("DarkenLockedTiles"), true, t, Rule::CurrentSavetype);
  ShowTime = Q::GetBool(Key("ShowTime"), false, t, Rule::CurrentSavetype);
  Background = Q::GetString(Key("Background"), std::string(Globals::OPTION_DEFAULT_BACKGROUND), t);
  Tileset = Q::GetString(Key("Tileset"), kDefaultTileset, t);
  RateAskCount = Q::GetInt(Key("RateAskCount"), 0, t, Rule::Highest);
  RateShow = Q::GetBool(Key("RateShow"), true, t, Rule::Lowest);
  SetStarsCount(Q::GetInt(Key("StarsCount"), 0, t, Rule::Highest));
  TutorialUndoShown = Q::GetBool(Key("TutorialUndoShown"), false, t, Rule::Highest);
  AndroidDailyNotificationId = Q::GetInt(Key("AndroidDailyNotificationId"), -1, local, localRule);
  AndroidWeeklyNotificationId = Q::GetInt(Key("AndroidWeeklyNotificationId"), -1, local, localRule);
  AndroidWeeklyNotificationId10 =
      Q::GetInt(Key("AndroidWeeklyNotificationId10"), -1, local, localRule);
  AndroidWeeklyNotificationId14 =
      Q::GetInt(Key("AndroidWeeklyNotificationId14"), -1, local, localRule);
  Language = Q::GetString(Key("Language"), "default", local);
  DidRate = Q::GetBool(Key("DidRate"), false, t, Rule::Highest);
  HasChangedBackgroundTileset =
      Q::GetBool(Key("HasChangedBackgroundTileset"), false, t, Rule::Highest);
  ShownReminderChangeBackground =
      Q::GetBool(Key("ShownReminderChangeBackground"), false, t, Rule::Highest);
  ShownUpdateMessage = Q::GetString(Key("ShownUpdateMessage"), "x", local);
  QuickMatch = Q::GetBool(Key("QuickMatch"), false, t, Rule::CurrentSavetype);
  ShowMatchesLeft = Q::GetBool(Key("ShowMatchesLeft"), false, t, Rule::CurrentSavetype);
  SortOnStars = Q::GetBool(Key("SortOnStars"), false, t, Rule::CurrentSavetype);
  InstallDate = Q::GetInt(Key("InstallDate"), Globals::GetTodaysDateAsInt(), t, Rule::Lowest);
  Notifications = Q::GetBool(Key("Notifications"), true, t, Rule::CurrentSavetype);
  LastShownInterstitialAd = Q::GetFloat(Key("LastShownInterstitialAd"),
                                        Globals::GetDateTimeNowAsSecs(), local, localRule);
  ResetCache = Q::GetInt(Key("ResetCache"), 0, local, localRule);
  UseGameSocial = Q::GetBool(Key("UseGameSocial"), false, local, localRule);
  LastUpdateCheck = Q::GetInt(Key("LastUpdateCheck"), Globals::VERSIONCODE, local, localRule);
  askedAdsConsent = Q::GetBool(Key("askedAdsConsent"), false, local, localRule);
  relevantAdsConsent = Q::GetBool(Key("relevantAdsConsent"), true, t, Rule::CurrentSavetype);
  SpokenFeedback = Q::GetBool(Key("SpokenFeedback"), false, t, Rule::CurrentSavetype);

  ResetCacheIfOld();
  if (saveType == SaveType::Local) ApplyTileset();
}

void Options::ResetCacheIfOld() {
  if (ResetCache >= ResetCacheDefault) return;
  const bool cleared = hooks.clearBundleCache && hooks.clearBundleCache();
  Globals::Log(std::string("Reset Cache: ") + (cleared ? "True" : "False"));
  const bool online =
      hooks.isInternetAvailable ? hooks.isInternetAvailable() : Globals::IsInternetAvailable();
  // Without a connection only the packaged tile set can be shown.
  if (!online) Tileset = kDefaultTileset;
  ResetCache = ResetCacheDefault;
}

void Options::ApplyTileset() {
  if (!hooks.loadTileset) return;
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
  const std::string error = hooks.loadTileset(Tileset);
  if (!error.empty()) {
    report("Error Tileset 1 '" + Tileset + "': " + error);
    Tileset = kDefaultTileset;
  } else if (!(hooks.isDownloadingTileset && hooks.isDownloadingTileset())) {
    return;
  }
  // The packaged set keeps the board drawn while the chosen one downloads, or instead of it.
  const std::string fallbackError = hooks.loadTileset(kDefaultTileset);
  if (!fallbackError.empty()) report("Error Tileset 2 '" + Tileset + "': " + fallbackError);
}

}  // namespace game
