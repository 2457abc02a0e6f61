#pragma once
// For tests: an App with a save manager over its in-memory preferences and a pinned clock,
// and a collector of log lines.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/persistence/QuorvinSaveManager.h"

namespace game::testing {

inline const engine::LocalDateTime kTestNow{2024, 3, 5, 10, 20, 30};

// The store of `app`'s save manager, which the test must have made.
inline QuorvinSave SaveOf(App& app) {
  return QuorvinSave::Of(app.globals().saveManager, "The test");
}

struct SaveTestApp {
  explicit SaveTestApp(std::string dataFolder = {}) {
    app.services().wallClock.Pin(kTestNow, 0);
    manager = NewManager(std::move(dataFolder));
    app.globals().saveManager = manager;
  }
  // Another manager over the same preferences, as after a restart.
  std::shared_ptr<QuorvinSaveManager> NewManager(std::string dataFolder = {}) {
    return std::make_shared<QuorvinSaveManager>(store(), std::move(dataFolder),
                                                &app.services().wallClock);
  }
  engine::PrefsStore& store() { return *app.services().store; }
  // The store of the App's current manager, as its owners are handed it.
  QuorvinSave save() { return QuorvinSave::Of(app.globals().saveManager, "The test"); }

  App app;
  std::shared_ptr<QuorvinSaveManager> manager;
};

class LogCollector {
 public:
  LogCollector() {
    engine::Log::SetEcho(false);
    id_ = engine::Log::AddSink(
        [this](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
  }
  ~LogCollector() {
    engine::Log::RemoveSink(id_);
    engine::Log::SetEcho(true);
  }
  bool Contains(std::string_view part) const {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

}  // namespace game::testing
