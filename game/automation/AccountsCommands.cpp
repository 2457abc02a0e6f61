// The accounts panel in scripts: `focus NAME` gives a text field the focus, `type TEXT` types
// into the focused field as the keyboard would, `wait-requests [SECONDS]` steps the game in
// real time until no accounts request is in flight and the waiting overlay has gone, and the
// "accounts" dump field shows the client's state and the screen shown. `cloud-save FILE` hands
// the game a save as a cloud store would.
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/TextFiles.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/runtime/Services.h"
#include "game/accounts/QuorvinAccountsBehavior.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"
#include "game/scene/SceneMain.h"
#include "game/ui/TextFieldBehaviour.h"

namespace game::automation {

namespace {

using engine::Json;
using Args = std::vector<std::string>;

const char* ScreenName(QuorvinAccountsBehavior::Screen screen) {
  switch (screen) {
    case QuorvinAccountsBehavior::Screen::Register:
      return "register";
    case QuorvinAccountsBehavior::Screen::Login:
      return "login";
    case QuorvinAccountsBehavior::Screen::Manage:
      return "manage";
    case QuorvinAccountsBehavior::Screen::None:
      break;
  }
  return "none";
}

QuorvinAccountsBehavior* Accounts(ScriptSession& s) {
  return s.app().globals().quorvinAccountsBehavior.Get();
}

Json AccountsJson(QuorvinAccountsBehavior& a) {
  Json o = Json::MakeObject();
  o.Set("hasAccount", Json(a.hasAccount));
  o.Set("email", Json(a.email));
  o.Set("id", Json(a.id));
  o.Set("did2", Json(a.did2));
  o.Set("savenumber", Json(a.savenumber));
  o.Set("screen", Json(ScreenName(a.ScreenShown())));
  o.Set("waiting", Json(a.IsWaitingShown()));
  o.Set("requestInFlight", Json(a.www.active()));
  o.Set("lastRequestSent", Json(std::string(protocol::RequestTypeName(a.lastRequestSent))));
  o.Set("requestsSent", Json(a.requestsSent));
  o.Set("retrieveDialog", Json(a.IsRetrieveShown()));
  o.Set("deleteDialog", Json(a.IsDeleteShown()));
  o.Set("notice", Json(a.IsNoticeShown()));
  o.Set("ScheduledCloudLoad", Json(Globals::Get().ScheduledCloudLoad));
  std::string focused;
  Json fields = Json::MakeObject();
  for (const char* name :
       {"inputRegisterEmail", "inputLoginEmail", "inputLoginPassword", "inputRetrievePwdEmail"}) {
    if (TextFieldBehaviour* f = a.Field(name)) {
      // What the field shows: a password only as its mask.
      fields.Set(name, Json(f->field.DisplayText()));
      if (f == a.Focused()) focused = name;
    }
  }
  o.Set("fields", std::move(fields));
  o.Set("focused", Json(focused));
  return o;
}

}  // namespace

void RegisterAccountsCommands(ScriptRegistry& r) {
  r.AddCommand({"focus", "focus NAME", [](ScriptSession& s, const Args& a) {
                  if (a.size() != 1) throw ScriptError("usage: focus NAME");
                  QuorvinAccountsBehavior* accounts = Accounts(s);
                  TextFieldBehaviour* field = accounts ? accounts->Field(a[0]) : nullptr;
                  if (!field) throw ScriptError("no text field named '" + a[0] + "'");
                  accounts->Focus(field);
                  s.Frames(1);
                }});
  r.AddCommand({"type", "type TEXT", [](ScriptSession& s, const Args& a) {
                  std::string text;
                  for (size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + a[i];
                  s.app().services().input->Push(engine::TextEvent{text});
                  s.Frames(2);
                }});
  r.AddCommand({"wait-requests", "wait-requests [SECONDS]", [](ScriptSession& s, const Args& a) {
                  if (a.size() > 1) throw ScriptError("usage: wait-requests [SECONDS]");
                  const double limit = a.empty() ? 30 : ParseNumber(a[0]);
                  const auto end = std::chrono::steady_clock::now() +
                                   std::chrono::milliseconds(static_cast<int64_t>(limit * 1000));
                  // A few frames first, so that a request a press started is under way.
                  s.Frames(2);
                  while (!s.ended() && std::chrono::steady_clock::now() < end) {
                    QuorvinAccountsBehavior* accounts = Accounts(s);
                    if (!accounts || (!accounts->www.active() && !accounts->IsWaitingShown())) {
                      break;
                    }
                    s.Frames(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(4));
                  }
                  s.Frames(30);  // the answer's messages and fades settle
                }});
  // The platform's cloud store bringing the save text of FILE (a desktop build has no such
  // store; scripts and tests stand in for it).
  r.AddCommand({"cloud-save", "cloud-save FILE", [](ScriptSession& s, const Args& a) {
                  if (a.size() != 1) throw ScriptError("usage: cloud-save FILE");
                  const std::optional<std::string> text = engine::ReadFile(a[0]);
                  if (!text) throw ScriptError("cannot read '" + a[0] + "'");
                  s.app();
                  SceneMain* main = SceneMain::Instance();
                  if (!main) throw ScriptError("there is no main scene");
                  main->ReceiveCloudSave(*text);
                  s.Frames(2);
                }});
  r.AddDumpField("accounts", [](ScriptSession& s) {
    QuorvinAccountsBehavior* accounts = Accounts(s);
    return accounts ? AccountsJson(*accounts) : Json();
  });
}

}  // namespace game::automation
