#include "engine/store/PrefsSink.h"

#include "engine/store/CachedStore.h"

namespace engine {

PrefsSink::Loaded MemorySink::Load() {
  std::lock_guard lock(mutex_);
  return {values_, false};
}

bool MemorySink::Write(const PrefsValues& values) {
  std::lock_guard lock(mutex_);
  values_ = values;
  return true;
}

PrefsValues MemorySink::values() const {
  std::lock_guard lock(mutex_);
  return values_;
}

bool ScriptSink::Write(const PrefsValues& values) {
  // Held through the write, so that a write under way when the run is cut still lands whole
  // and none starts after.
  std::lock_guard lock(mutex_);
  if (cut_) return true;  // lost, as by a killed process: nothing to try again
  return disk_->Write(values);
}

void ScriptSink::Cut() {
  std::lock_guard lock(mutex_);
  cut_ = true;
}

bool ScriptSink::cut() const {
  std::lock_guard lock(mutex_);
  return cut_;
}

std::unique_ptr<PrefsStore> MakeMemoryStore() {
  // Nothing to wait for: a memory write is a copy, done in the caller.
  return std::make_unique<CachedStore>(std::make_unique<MemorySink>(),
                                       CachedStore::Writes::InCaller);
}

}  // namespace engine
