#pragma once
// For the catalogue's tests: an App with a save manager, options and a goal manager, and a
// board group list over it, with today pinned.
#include <memory>

#include "game/catalogue/BoardGroupList.h"
#include "game/goals/GoalManager.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/settings/Options.h"

namespace game::testing {

struct CatalogueTestApp {
  explicit CatalogueTestApp(const engine::LocalDateTime& today = kTestNow) {
    Pin(today);
    t.app.globals().options = options;
    t.app.globals().goalManager = goals;
  }
  void Pin(const engine::LocalDateTime& today) { t.app.services().wallClock.Pin(today, 0); }
  // A fresh list loaded from the local save, as after a restart.
  std::unique_ptr<BoardGroupList> Loaded() {
    auto list = std::make_unique<BoardGroupList>();
    list->Load(QuorvinSave::SaveType::Local);
    return list;
  }

  SaveTestApp t;
  std::shared_ptr<Options> options = std::make_shared<Options>();
  std::shared_ptr<GoalManager> goals = std::make_shared<GoalManager>();
};

}  // namespace game::testing
