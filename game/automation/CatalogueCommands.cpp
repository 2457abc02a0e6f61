// The catalogue's, the goals' and the tutorial's dump fields: the current board's record, the
// catalogue's size and groups, every record with progress, the daily window, the goals, the
// player's statistics and the tutorial's flags. Each is null while the main scene (or the
// goal manager) does not exist.
#include <cstdio>
#include <string>

#include "engine/json/Json.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/Script.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/goals/GoalManager.h"
#include "game/scene/SceneMain.h"
#include "game/tutorial/Tutorial.h"

namespace game::automation {

namespace {

using engine::Json;

std::string DateText(const daily::Date& d) {
  // Month and day are zero-padded, so year 2024, month 3, day 7 gives "2024-03-07": ten characters
  // and the terminator, within the 16 bytes. snprintf would cut a longer text short, not overrun
  // the buffer.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

Json RecordJson(const BoardData& r) {
  Json stars = Json::MakeArray();
  for (bool star : r.CompletedStars) stars.Push(Json(star));
  Json o = Json::MakeObject();
  o.Set("BoardFile", Json(r.BoardFile));
  o.Set("BoardNumber", Json(r.BoardNumber));
  o.Set("Completed", Json(r.Completed));
  o.Set("CompletedStars", std::move(stars));
  o.Set("CompletedTime", Json(r.CompletedTime));
  o.Set("IsDailyExclusive", Json(r.IsDailyExclusive));
  return o;
}

const BoardGroupList* Groups(ScriptSession& s) {
  // The result is dropped: the call goes through the session's App before the scene's singleton is
  // read, and has to stay ahead of Instance(). The tutorial field below does the same.
  s.app();
  const SceneMain* main = SceneMain::Instance();
  // The scene keeps ownership of the groups; the pointer is for use within one dump field and must
  // not be deleted or stored.
  return main ? main->TheBoardGroups.get() : nullptr;
}

// The goal manager hangs off the App's globals, not the main scene, so `goals` and `stats` do not
// depend on SceneMain::Instance() as the other fields do.
const GoalManager* Goals(ScriptSession& s) {
  return s.app().globals().goalManager.get();
}

Json CatalogueJson(const BoardGroupList& g) {
  Json groups = Json::MakeArray();
  // Main groups come first and pack groups after them in one flat array of [FromBoard, ToBoard]
  // pairs. Nothing in the output marks where the packs begin, so a script that compares the array
  // relies on this order.
  for (const auto* list : {&g.MainGroups(), &g.PackGroups()}) {
    for (const auto& group : *list) {
      Json pair = Json::MakeArray();
      pair.Push(Json(group->FromBoard));
      pair.Push(Json(group->ToBoard));
      groups.Push(std::move(pair));
    }
  }
  Json o = Json::MakeObject();
  // Counts ListAllBoardDataItems alone; the entries of ListAllDailyBoardDataItems add nothing to
  // it.
  o.Set("count", Json(static_cast<int64_t>(g.ListAllBoardDataItems.size())));
  o.Set("rateBoardNum", Json(g.rateBoardNum));
  o.Set("groups", std::move(groups));
  return o;
}

// Catalogue records first, in catalogue order, then the daily records by file.
Json RecordsJson(const BoardGroupList& g) {
  // Records that are not completed are skipped in both loops, so a player without completed boards
  // gets an empty array, while null means that there are no board groups at all.
  Json list = Json::MakeArray();
  for (const auto& r : g.ListAllBoardDataItems) {
    if (r->Completed) list.Push(RecordJson(*r));
  }
  for (const auto& [file, r] : g.ListAllDailyBoardDataItems) {
    if (r->Completed) list.Push(RecordJson(*r));
  }
  return list;
}

Json DailyJson(const BoardGroupList& g) {
  // The date is taken once and used for both the path and the window, so the three values agree
  // even if the day changes during the dump. `today` is a board path, whereas `first` and `last`
  // are plain dates.
  const daily::Date today = g.Today();
  const daily::Window window = daily::DailyWindow(today);
  Json o = Json::MakeObject();
  o.Set("today", Json(BoardGroupList::GetDailyBoardPath(today)));
  o.Set("first", Json(DateText(window.first)));
  o.Set("last", Json(DateText(window.last)));
  return o;
}

Json GoalsJson(const GoalManager& goals) {
  // Goals not yet obtained are listed too, in ListGoals order, so a script can check that a goal
  // is still open.
  Json list = Json::MakeArray();
  for (const auto& goal : goals.ListGoals) {
    Json o = Json::MakeObject();
    o.Set("ID", Json(goal->ID));
    o.Set("Obtained", Json(goal->Obtained));
    list.Push(std::move(o));
  }
  return list;
}

Json StatsJson(const GoalManager& goals) {
  Json o = Json::MakeObject();
  o.Set("NumCompletedBoards", Json(goals.NumCompletedBoards));
  o.Set("NumDailyExclusiveCompletedBoards", Json(goals.NumDailyExclusiveCompletedBoards));
  o.Set("FastestTimeOnAnyBoard", Json(goals.FastestTimeOnAnyBoard));
  o.Set("NumPlayedBoards", Json(goals.NumPlayedBoards));
  return o;
}

Json TutorialJson(const Tutorial& t) {
  // The message flags are the tutorial's raw state, while the two overlay values ask whether the
  // overlay can be seen. A flag may therefore be true while its overlay reads false.
  Json o = Json::MakeObject();
  o.Set("IsActive", Json(t.IsActive));
  o.Set("TutorialTouchMessage", Json(t.TutorialTouchMessage));
  o.Set("TutorialMatchMessage", Json(t.TutorialMatchMessage));
  o.Set("TutorialLastMessage", Json(t.TutorialLastMessage));
  o.Set("TutorialUndoMessage", Json(t.TutorialUndoMessage));
  // On screen: shown, and not under a full screen.
  o.Set("MessageOverlay", Json(t.IsOverlayVisible(t.MessageOverlay)));
  o.Set("UndoOverlay", Json(t.IsOverlayVisible(t.UndoOverlay)));
  return o;
}

}  // namespace

void RegisterCatalogueCommands(ScriptRegistry& r) {
  // The lambdas look up the scene or the goal manager anew at each dump, so registration can come
  // before either exists.
  r.AddDumpField("CurrentBoardData", [](ScriptSession& s) {
    const BoardGroupList* g = Groups(s);
    // Without groups the conditional gives a null pointer of the record's own pointer type. Its
    // result is a temporary, which the const reference keeps alive to the end of the lambda. Null
    // in the dump thus means either no groups or no current board.
    const auto& current = g ? g->boardList.CurrentBoardData : nullptr;
    return current ? RecordJson(*current) : Json();
  });
  r.AddDumpField("catalogue", [](ScriptSession& s) {
    const BoardGroupList* g = Groups(s);
    return g ? CatalogueJson(*g) : Json();
  });
  r.AddDumpField("records", [](ScriptSession& s) {
    const BoardGroupList* g = Groups(s);
    return g ? RecordsJson(*g) : Json();
  });
  r.AddDumpField("daily", [](ScriptSession& s) {
    const BoardGroupList* g = Groups(s);
    return g ? DailyJson(*g) : Json();
  });
  r.AddDumpField("goals", [](ScriptSession& s) {
    const GoalManager* g = Goals(s);
    return g ? GoalsJson(*g) : Json();
  });
  r.AddDumpField("stats", [](ScriptSession& s) {
    const GoalManager* g = Goals(s);
    return g ? StatsJson(*g) : Json();
  });
  r.AddDumpField("tutorial", [](ScriptSession& s) {
    s.app();
    const SceneMain* main = SceneMain::Instance();
    return main && main->TheTutorial ? TutorialJson(*main->TheTutorial) : Json();
  });
}

}  // namespace game::automation
