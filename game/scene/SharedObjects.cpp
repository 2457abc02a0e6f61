/*
 * Fills the app's Globals with its long-lived objects: the text manager is made afresh on each
 * call, while the options, goal manager and platform are kept if present.
 */
#include "game/scene/SharedObjects.h"

#include <memory>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/goals/GoalManager.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextLanguage.h"
#include "game/settings/TextManager.h"

namespace game {

void CreateSharedObjects(App& app, const std::string& serverBase) {
  Globals& g = app.globals();
  // The options are not loaded yet, so this reads the English table.
  g.textManager = std::make_shared<TextManager>(app.services().resources.get());
  g.textManager->Refresh();
  ReplacePcBuildText();
  if (!g.options) g.options = std::make_shared<Options>();
  // A record that already exists keeps its server, even when a later call passes another
  // `serverBase`.
  if (!g.onlineOptions) {
    g.onlineOptions = std::make_shared<OnlineOptions>();
    g.onlineOptions->UseServer(serverBase);
  }
  if (!g.goalManager) g.goalManager = std::make_shared<GoalManager>(app);
  QuorvinPlatform::CreateIfMissing(app);
}

}  // namespace game
