// The screens' part of `dump`: every panel with its state, the current panel of each kind,
// the message box with its buttons, the popup queue, the star counter, the undo strip and the
// menu buttons and counters of the board's screen. Each is null while the main scene does not
// exist. "shown" always means drawn: the node and all its ancestors are active (and a panel
// is not parked far off screen).
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/json/Json.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/Script.h"
#include "game/board/UndoSlide.h"
#include "game/credits/CreditsBehaviour.h"
#include "game/scene/SceneMain.h"
#include "game/settings/Options.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/panels/StartupBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"

namespace game::automation {

namespace {

using engine::Json;

bool Shown(const engine::Node* node) {
  return node && node->ActiveInHierarchy();
}

// Drawn and not waiting at the parking height before its first show.
bool PanelShown(const QuorvinPanel& panel) {
  const engine::Node& n = panel.node();
  return Shown(&n) && std::trunc(n.localPosition.y) != QuorvinPanel::HIDDEN_Y;
}

// The panels by their class names, in the order of the screen flow's table.
std::vector<std::pair<const char*, const QuorvinPanel*>> Panels(const SceneMain& m) {
  return {{"GameMenuBehaviour", m.TheGameMenuBehaviour},
          {"PuzzleMenuBehaviour", m.ThePuzzleMenuBehaviour},
          {"StartupBehaviour", m.TheStartupBehaviour},
          {"BoardGroupList", m.TheBoardGroupList},
          {"BoardList", m.TheBoardList},
          {"DailyScreenBehaviour", m.TheDailyScreenBehaviour},
          {"GoalList", m.TheGoalList},
          {"OptionsBehaviour", m.TheOptionsBehaviour},
          {"QuorvinAccountsBehavior", m.TheQuorvinAccountsBehavior},
          {"HelpBehaviour", m.TheHelpBehaviour},
          {"CreditsBehaviour", m.TheCreditsBehaviour}};
}

const char* TypeName(QuorvinPanel::PANEL_TYPE type) {
  switch (type) {
    case QuorvinPanel::PANEL_TYPE::BAR:
      return "BAR";
    case QuorvinPanel::PANEL_TYPE::MAIN:
      return "MAIN";
    case QuorvinPanel::PANEL_TYPE::EXTRA_BAR:
      return "EXTRA_BAR";
  }
  return "NONE";
}

Json PanelsJson(const SceneMain& m) {
  Json panels = Json::MakeObject();
  for (const auto& [name, panel] : Panels(m)) {
    if (!panel) continue;
    Json o = Json::MakeObject();
    o.Set("shown", Json(PanelShown(*panel)));
    o.Set("PanelState", Json(panel->IsShowing() ? "SHOWING" : "HIDING"));
    o.Set("IsActive", Json(panel->IsActive));
    o.Set("type", Json(TypeName(panel->GetPanelType())));
    panels.Set(name, std::move(o));
  }
  return panels;
}

// The class name of the current panel, or null.
Json CurrentPanelJson(const SceneMain& m, const QuorvinPanel* current) {
  if (!current) return Json();
  for (const auto& [name, panel] : Panels(m)) {
    if (panel == current) return Json(name);
  }
  return Json("unknown");
}

// The first label in a button's subtree: what the player reads on it.
std::string ButtonLabel(engine::Node& button) {
  const auto* label = button.GetComponentInChildren<engine::TextLabel>();
  return label ? label->text() : std::string();
}

Json MessageBoxJson(const MessageBoxBehaviour& box) {
  const bool shown = box.CurrentItem && Shown(&box.TransformPanelMessageBox());
  Json o = Json::MakeObject();
  o.Set("shown", Json(shown));
  o.Set("text", shown && box.TextMessage && Shown(&box.TextMessage->node())
                    ? Json(box.TextMessage->text())
                    : Json());
  Json buttons = Json::MakeArray();
  const std::pair<const char*, engine::Node*> parts[] = {
      {"Ok", box.GoButtonOk},     {"Confirm", box.GoButtonConfirm}, {"Cancel", box.GoButtonCancel},
      {"RateYes", box.GoRateYes}, {"RateNo", box.GoRateNo},         {"RateMaybe", box.GoRateMaybe}};
  for (const auto& [name, button] : parts) {
    if (!shown || !Shown(button)) continue;
    Json b = Json::MakeObject();
    b.Set("name", Json(name));
    b.Set("label", Json(ButtonLabel(*button)));
    buttons.Push(std::move(b));
  }
  o.Set("buttons", std::move(buttons));
  o.Set("queued", Json(static_cast<int64_t>(box.ListItems.size())));
  return o;
}

// The first entry of the queue is the popup on screen, while the popup's node is up.
Json PopupsJson(PopupMessageBehaviour& popups) {
  Json queue = Json::MakeArray();
  for (const PopupMessageItem& item : popups.ListQueuedMessages) queue.Push(Json(item.Message));
  const bool showing = !popups.ListQueuedMessages.empty() && Shown(&popups.node());
  Json o = Json::MakeObject();
  o.Set("showing", showing ? Json(popups.ListQueuedMessages.front().Message) : Json());
  o.Set("queue", std::move(queue));
  return o;
}

// The counter as the player reads it, and the total the options hold (and the save stores).
Json StarsJson(StarsBehaviour& stars) {
  const auto& options = Globals::Get().options;
  const bool shown = Shown(&stars.node());
  Json o = Json::MakeObject();
  o.Set("shown", Json(shown));
  o.Set("text", shown && stars.LabelStars ? Json(stars.LabelStars->text()) : Json());
  o.Set("stored", options ? Json(options->StarsCount()) : Json());
  o.Set("queued", Json(static_cast<int64_t>(stars.ListQueuedPopups.size())));
  return o;
}

// A field of the main scene, null while there is none.
void AddSceneField(ScriptRegistry& r, const char* name, std::function<Json(SceneMain&)> field) {
  r.AddDumpField(name, [field](ScriptSession& s) {
    s.app();
    SceneMain* main = SceneMain::Instance();
    return main ? field(*main) : Json();
  });
}

}  // namespace

void RegisterScreenCommands(ScriptRegistry& r) {
  AddSceneField(r, "panels", [](SceneMain& m) { return PanelsJson(m); });
  AddSceneField(r, "CurrentMainPanel",
                [](SceneMain& m) { return CurrentPanelJson(m, m.CurrentMainPanel); });
  AddSceneField(r, "CurrentBarPanel",
                [](SceneMain& m) { return CurrentPanelJson(m, m.CurrentBarPanel); });
  AddSceneField(r, "messageBox", [](SceneMain& m) {
    return m.TheMessageBoxBehaviour ? MessageBoxJson(*m.TheMessageBoxBehaviour) : Json();
  });
  AddSceneField(r, "popups", [](SceneMain& m) {
    return m.ThePopupMessageBehaviour ? PopupsJson(*m.ThePopupMessageBehaviour) : Json();
  });
  AddSceneField(r, "stars", [](SceneMain& m) {
    return m.TheStarsBehaviour ? StarsJson(*m.TheStarsBehaviour) : Json();
  });
  AddSceneField(r, "credits", [](SceneMain& m) {
    if (!m.TheCreditsPage) return Json();
    const CreditsBehaviour& c = *m.TheCreditsPage;
    Json o = Json::MakeObject();
    o.Set("version", Json(c.LabelVersion ? c.LabelVersion->text() : std::string()));
    o.Set("codeCounter", Json(c.codeCounter));
    o.Set("isEnteringCode", Json(c.isEnteringCode));
    o.Set("pendingRequests", Json(static_cast<int64_t>(m.TheCreditsPage->codes().pending())));
    return o;
  });
  AddSceneField(r, "IsShowingUndoList", [](SceneMain& m) {
    return Json(m.TheUndoSlide && m.TheUndoSlide->IsShowingUndoList);
  });
  AddSceneField(r, "GoButtonMenu", [](SceneMain& m) { return Json(Shown(m.GoButtonMenu)); });
  AddSceneField(r, "GoButtonPuzzleMenu",
                [](SceneMain& m) { return Json(Shown(m.GoButtonPuzzleMenu)); });
  AddSceneField(r, "TextTime",
                [](SceneMain& m) { return Json(m.TextTime && Shown(&m.TextTime->node())); });
  AddSceneField(r, "TextMatchesLeft", [](SceneMain& m) {
    return Json(m.TextMatchesLeft && Shown(&m.TextMatchesLeft->node()));
  });
  // The volume the music plays at now: the options' volume once applied (lower while a fade
  // runs).
  r.AddDumpField("musicVolume", [](ScriptSession& s) {
    const auto& audio = s.app().services().audio;
    return audio ? Json(std::round(audio->Music().volume() * 1000.0) / 1000.0) : Json();
  });
  // The keyboard focus of the screen in front: whether it holds the keys, the focused
  // target's node, its place and the number of targets, the ring, and the message box's
  // focused button while a box is open.
  AddSceneField(r, "screenFocus", [](SceneMain& m) {
    const ScreenFocus& f = m.TheScreenFocus();
    Json j = Json::MakeObject();
    j.Set("keys", Json(m.ScreenHasKeyFocus()));
    const FocusItem* item = f.Focused();
    j.Set("focused", item ? Json(item->node->name()) : Json());
    j.Set("index", item ? Json(static_cast<int64_t>(f.FocusedIndex())) : Json());
    j.Set("targets", Json(static_cast<int64_t>(f.Ordered().size())));
    j.Set("ring", Json(f.RingShown()));
    engine::Node* button =
        m.TheMessageBoxBehaviour ? m.TheMessageBoxBehaviour->FocusedButton() : nullptr;
    j.Set("boxButton", button ? Json(button->name()) : Json());
    return j;
  });
  // The routing table's entry that holds the keyboard focus; null while none does.
  AddSceneField(r, "keyFocus", [](SceneMain& m) {
    const std::string_view focus = m.Router().Focus();
    return focus.empty() ? Json() : Json(std::string(focus));
  });
}

}  // namespace game::automation
