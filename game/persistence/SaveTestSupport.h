#pragma once
// For tests: an App with a save manager over its in-memory preferences and a pinned clock,
// a collector of log lines, and the save text as it was always made and read (the scramble in
// three steps over the whole text, the object read through a JSON document), which the fast
// paths must match.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/persistence/Base64.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/Utf16.h"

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

inline std::string EncryptInSteps(std::string_view text, uint16_t key) {
  if (text.empty()) return {};
  std::u16string units = Utf8ToUtf16(text);
  for (char16_t& u : units) u = static_cast<char16_t>(u + key);
  return Base64Encode(Utf16ToUtf8(units));
}

inline std::optional<std::string> DecryptInSteps(std::string_view text, uint16_t key) {
  if (text.empty()) return std::string();
  std::optional<std::string> bytes = Base64Decode(text);
  if (!bytes) return std::nullopt;
  std::optional<std::u16string> units = Utf8ToUtf16Strict(*bytes);
  if (!units) return std::nullopt;
  for (char16_t& u : *units) u = static_cast<char16_t>(u - key);
  return Utf16ToUtf8(*units);
}

// The members of a JSON object added in order, each key and text made valid UTF-8; nullopt
// when the text is not an object.
inline std::optional<SaveItemMap> ReadWithDocument(std::string_view text) {
  engine::Json::ParseResult parsed = engine::Json::Parse(text);
  if (!parsed || !parsed.value->IsObject()) return std::nullopt;
  SaveItemMap map;
  for (auto& [name, value] : *parsed.value->AsObject()) {
    if (const std::string* s = value.AsString()) value = engine::Json(ToValidUtf8(*s));
    map.Set(ToValidUtf8(name), std::move(value));
  }
  return map;
}

inline bool SameMap(const SaveItemMap& a, const SaveItemMap& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a.items()[i].ID != b.items()[i].ID || !(a.items()[i].Value == b.items()[i].Value)) {
      return false;
    }
  }
  return true;
}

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
