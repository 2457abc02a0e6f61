// The options screen in scripts: `slide NAME VALUE` moves a volume slider as a drag would,
// and the `optionsScreen` dump field shows the screen's unsaved toggles, the sliders, the
// language label and both lists. Its buttons and entries are `press` commands
// ("press OptionsBehaviour.ButtonLanguage", "press TilesetItem.flags").
#include <string>

#include <fmt/format.h>

#include "engine/json/Json.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/TextLabel.h"
#include "game/app/App.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"
#include "game/scene/SceneMain.h"
#include "game/ui/options/OptionsBehaviour.h"

namespace game::automation {
namespace {

using engine::Json;

// Goes through the shortest decimal text that reads back as the same float: 0.3f gives 0.3, where
// a plain cast to double would give 0.30000001192092896. Checks in scripts can then use the short
// number.
Json Number(float v) {
  return Json(std::stod(fmt::format("{}", v)));
}

// Asks for the app before the scene, since that call starts the game if none runs yet. Returns
// null when there is no main scene or its options screen is not an OptionsBehaviour, so callers
// must test the result.
OptionsBehaviour* Screen(ScriptSession& s) {
  s.app();
  SceneMain* main = SceneMain::Instance();
  return main ? dynamic_cast<OptionsBehaviour*>(main->TheOptionsScreen) : nullptr;
}

// Lists the items in their own order, marking as current the one whose address equals the given
// pointer; a null pointer marks none. Items themselves must not be null.
template <typename Item>
Json ListJson(const std::vector<Item*>& items, const ContentItem* current) {
  Json list = Json::MakeArray();
  for (const Item* item : items) {
    Json e = Json::MakeObject();
    e.Set("name", item->Name());
    e.Set("IsDownloadable", item->IsDownloadable);
    e.Set("cached", item->IsFileCached());
    e.Set("current", item == current);
    // An item without a download sprite reports false.
    e.Set("downloadMark", item->SpriteDownload && item->SpriteDownload->active());
    list.Push(std::move(e));
  }
  return list;
}

Json ScreenJson(const OptionsBehaviour& o) {
  Json j = Json::MakeObject();
  Json toggles = Json::MakeObject();
  for (const OptionsToggle* t :
       {&o.ToggleShadows, &o.ToggleTime, &o.ToggleSortOnStars, &o.ToggleQuickMatch,
        &o.ToggleMatchesLeft, &o.ToggleNotifications, &o.ToggleRelevantAdsConsent,
        &o.ToggleFullscreen, &o.ToggleGameCenter}) {
    // A row removed at creation is not on the screen.
    if (t->row) toggles.Set(t->name, t->value);
  }
  j.Set("toggles", std::move(toggles));
  j.Set("ScollBarMusic", Number(o.ScollBarMusic.value));
  j.Set("ScollBarSound", Number(o.ScollBarSound.value));
  // A missing label reads as empty text, and a missing scroll area below as length 0, so the keys
  // are there in either case.
  j.Set("LabelButtonLanguage",
        o.LabelButtonLanguage ? o.LabelButtonLanguage->text() : std::string());
  j.Set("accountsEntry", o.GoQuorvinAccounts && o.GoQuorvinAccounts->active());
  j.Set("numSortItems", o.numSortItems);
  j.Set("contentLength", Number(o.ScrollableArea ? o.ScrollableArea->contentLength : 0));
  j.Set("askedChangeLanguage", o.askedChangeLanguage);
  j.Set("backgrounds", ListJson(o.ListBackgroundItems, o.CurrentBackgroundItem));
  j.Set("tilesets", ListJson(o.ListTilesetItems, o.CurrentTilesetItem));
  j.Set("IsDownloadingBackground", o.IsDownloadingBackground);
  j.Set("IsDownloadingTileset", o.IsDownloadingTileset);
  return j;
}

}  // namespace

void RegisterOptionsCommands(ScriptRegistry& r) {
  r.AddCommand({"slide", "slide ScollBarMusic|ScollBarSound VALUE",
                [](ScriptSession& s, const std::vector<std::string>& a) {
                  // This command is built without a wrapper that counts arguments, so it must
                  // check them before reading a[0] and a[1].
                  ExpectArgs(a, 2, 2, "slide ScollBarMusic|ScollBarSound VALUE");
                  OptionsBehaviour* o = Screen(s);
                  if (!o) throw ScriptError("there is no options screen");
                  const float value = ParseNumber(a[1]);
                  // Both ends are allowed. The value is checked before the name, so an unknown
                  // slider with the value 2 reports the range.
                  if (value < 0 || value > 1) throw ScriptError("a slider runs from 0 to 1");
                  if (a[0] == "ScollBarMusic") {
                    // Calls the screen's scroll handler instead of writing the slider's value
                    // directly.
                    o->MusicOnScroll(value);
                  } else if (a[0] == "ScollBarSound") {
                    o->SoundOnScroll(value);
                  } else {
                    throw ScriptError("no slider named '" + a[0] + "'");
                  }
                }});
  r.AddDumpField("optionsScreen", [](ScriptSession& s) {
    OptionsBehaviour* o = Screen(s);
    return o ? ScreenJson(*o) : Json();
  });
}

}  // namespace game::automation
