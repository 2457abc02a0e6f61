#pragma once
// For the tests of the online parts and the downloads: the run's objects they read (the English
// texts with the desktop wording, the options, the online options and the goal manager), made
// as the loading scene makes them, without the scene.
#include <memory>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/GoalManager.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextLanguage.h"
#include "game/settings/TextManager.h"

namespace game::testing {

inline void MakeOnlineObjects(App& app) {
  Globals& g = app.globals();
  g.textManager = std::make_shared<TextManager>(app.services().resources.get());
  g.textManager->Refresh();
  ReplacePcBuildText();
  g.options = std::make_shared<Options>();
  g.onlineOptions = std::make_shared<OnlineOptions>();
  g.onlineOptions->UseServer(app.options().serverBase);
  g.goalManager = std::make_shared<GoalManager>(app);
}

}  // namespace game::testing
