#pragma once
// For the catalogue's tests: an App with a save manager and options, and a board group list
// over it, with today pinned; `played` counts the boards the board list opens.
#include <memory>

#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/PlayedBoards.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/settings/Options.h"

namespace game::testing {

struct CatalogueTestApp {
  explicit CatalogueTestApp(const engine::LocalDateTime& today = kTestNow) {
    Pin(today);
    t.app.globals().options = options;
  }
  void Pin(const engine::LocalDateTime& today) { t.app.services().wallClock.Pin(today, 0); }
  // A fresh list loaded from the local save, as after a restart.
  std::unique_ptr<BoardGroupList> Loaded() {
    auto list = std::make_unique<BoardGroupList>(t.app);
    list->boardList.SetPlayedBoards(&played);
    list->Load(t.save(), QuorvinSave::SaveType::Local);
    return list;
  }

  SaveTestApp t;
  std::shared_ptr<Options> options = std::make_shared<Options>();
  struct Counter : PlayedBoards {
    void SetPlayedBoard() override { ++count; }
    int count = 0;
  } played;
};

}  // namespace game::testing
