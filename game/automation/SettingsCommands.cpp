// The settings' part of `dump`: every option by its name, the online options and the
// language in use.
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/json/Json.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/Script.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"

namespace game::automation {
namespace {

using engine::Json;

// A float as the shortest decimal that reads back to it (0.4, not 0.4000000059604645).
Json Number(float v) {
  // The text has to be made while the value is still a float: widened to double first, 0.4 would
  // print with all its extra digits.
  return Json(std::stod(fmt::format("{}", v)));
}

// The list is written out by hand, so a new option shows up in the dump only once it has a line
// here. The keys are the names a reader of the dump sees; renaming one changes the output even if
// the option itself stays the same.
Json OptionsJson(const Options& o) {
  Json j = Json::MakeObject();
  j.Set("FirstLaunch", o.FirstLaunch);
  j.Set("FirstCloudSync", o.FirstCloudSync);
  j.Set("MusicVolume", Number(o.MusicVolume));
  j.Set("SoundVolume", Number(o.SoundVolume));
  j.Set("DarkenLockedTiles", o.DarkenLockedTiles);
  j.Set("ShowTime", o.ShowTime);
  j.Set("Background", o.Background);
  j.Set("Tileset", o.Tileset);
  j.Set("RateAskCount", o.RateAskCount);
  j.Set("RateShow", o.RateShow);
  j.Set("TutorialUndoShown", o.TutorialUndoShown);
  j.Set("AndroidDailyNotificationId", o.AndroidDailyNotificationId);
  j.Set("AndroidWeeklyNotificationId", o.AndroidWeeklyNotificationId);
  j.Set("AndroidWeeklyNotificationId10", o.AndroidWeeklyNotificationId10);
  j.Set("AndroidWeeklyNotificationId14", o.AndroidWeeklyNotificationId14);
  j.Set("Language", o.Language);
  j.Set("DidRate", o.DidRate);
  j.Set("HasChangedBackgroundTileset", o.HasChangedBackgroundTileset);
  j.Set("ShownReminderChangeBackground", o.ShownReminderChangeBackground);
  j.Set("ShownUpdateMessage", o.ShownUpdateMessage);
  j.Set("QuickMatch", o.QuickMatch);
  j.Set("ShowMatchesLeft", o.ShowMatchesLeft);
  j.Set("SortOnStars", o.SortOnStars);
  j.Set("InstallDate", o.InstallDate);
  j.Set("Notifications", o.Notifications);
  // Goes through Number like the two volumes, so it is shown with the digits of a float and not
  // those of a double.
  j.Set("LastShownInterstitialAd", Number(o.LastShownInterstitialAd));
  j.Set("ResetCache", o.ResetCache);
  j.Set("UseGameSocial", o.UseGameSocial);
  j.Set("LastUpdateCheck", o.LastUpdateCheck);
  j.Set("askedAdsConsent", o.askedAdsConsent);
  j.Set("relevantAdsConsent", o.relevantAdsConsent);
  j.Set("SpokenFeedback", o.SpokenFeedback);
  // A call, where the other entries read a field. The list follows under its own key, so both can
  // be seen in one dump.
  j.Set("StarsCount", o.StarsCount());
  Json list = Json::MakeArray();
  // Keeps the order of the list; with no entries the key is still there and holds an empty array.
  for (int64_t v : o.ListStarsCount) list.Push(Json(v));
  j.Set("ListStarsCount", std::move(list));
  return j;
}

// Written out by hand like OptionsJson, with the values passed on as they stand. A float added
// here would need Number, or the dump would show its widened digits.
Json OnlineOptionsJson(const OnlineOptions& o) {
  Json j = Json::MakeObject();
  j.Set("showad1", o.showad1);
  j.Set("showad2", o.showad2);
  j.Set("showad3", o.showad3);
  j.Set("showad4", o.showad4);
  j.Set("numboardsad4", o.numboardsad4);
  j.Set("showrating", o.showrating);
  j.Set("interstitialsetup", o.interstitialsetup);
  j.Set("interstitialsetup2", o.interstitialsetup2);
  j.Set("typead4", o.typead4);
  j.Set("assetbundleurl", o.assetbundleurl);
  j.Set("feedurl", o.feedurl);
  j.Set("code", o.code);
  j.Set("codemessage", o.codemessage);
  j.Set("updatecheck", o.updatecheck);
  j.Set("showadnewgame", o.showadnewgame);
  j.Set("numsecsadnewgame", o.numsecsadnewgame);
  j.Set("numgamesadnewgame", o.numgamesadnewgame);
  j.Set("qvraccaddress", o.qvraccaddress);
  j.Set("qvraccenabled", o.qvraccenabled);
  return j;
}

}  // namespace

// Adds dump fields only, no commands. The callbacks capture nothing and ask the session for its
// App each time, so they stay valid across `relaunch` and `kill` and show the values of the
// moment. Asking for the App starts the game when none is running and throws a ScriptError once it
// has quit.
void RegisterSettingsCommands(ScriptRegistry& registry) {
  registry.AddDumpField("options", [](ScriptSession& s) {
    // The options may not be there yet, so the pointer is tested before use. The field then gives
    // a default Json, and its key stays in the dump either way.
    const auto& o = s.app().globals().options;
    return o ? OptionsJson(*o) : Json();
  });
  registry.AddDumpField("onlineOptions", [](ScriptSession& s) {
    // Tested separately from the options above: either of the two can be missing without affecting
    // the other's field.
    const auto& o = s.app().globals().onlineOptions;
    return o ? OnlineOptionsJson(*o) : Json();
  });
  registry.AddDumpField("language", [](ScriptSession& s) {
    // Reads the language held in the globals, not the `Language` entry of the options, so a dump
    // shows both side by side. It is turned into its string form and needs no null test, as it is
    // not held behind a pointer.
    return Json(Globals::GetLanguageString(s.app().globals().gameLanguage));
  });
}

}  // namespace game::automation
