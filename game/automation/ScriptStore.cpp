/*
 * Keeps a run's preferences in a map copied from the disk store at construction. Set and Delete
 * change only the map and mark it dirty; Tick, Flush and the destructor bring the disk level with
 * it through WriteThrough. After DropPending none of them writes again, though the map can still
 * be read and changed.
 */
#include "game/automation/ScriptStore.h"

#include "engine/store/FileStore.h"

namespace game::automation {

ScriptStore::ScriptStore(std::shared_ptr<engine::PrefsStore> disk)
    : disk_(std::move(disk)), values_(disk_->All()) {}

ScriptStore::~ScriptStore() {
  if (dirty_ && !dropped_) WriteThrough();
}

std::optional<std::string> ScriptStore::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void ScriptStore::Set(const std::string& key, std::string value) {
  auto it = values_.find(key);
  // Setting the value already held causes no write.
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

bool ScriptStore::Has(const std::string& key) const {
  return values_.count(key) > 0;
}

void ScriptStore::Delete(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
}

void ScriptStore::Flush() {
  if (dirty_ && !dropped_) WriteThrough();
}

void ScriptStore::Tick(double now) {
  // Same schedule as the file store, so a script sees the same window of loss on a crash.
  const double interval = engine::FileStore::kWriteInterval;
  // Time can start again from zero; without this step back, writes would wait until it passed the
  // old mark.
  if (now < last_write_) last_write_ = now - interval;
  if (!dirty_ || dropped_ || now - last_write_ < interval) return;
  WriteThrough();
  last_write_ = now;
}

void ScriptStore::DropPending() {
  dropped_ = true;
  dirty_ = false;
}

void ScriptStore::WriteThrough() {
  // All() returns a copy, so deleting from the disk during the loop is fine.
  for (const auto& [key, value] : disk_->All()) {
    if (!values_.count(key)) disk_->Delete(key);
  }
  for (const auto& [key, value] : values_) disk_->Set(key, value);
  disk_->Flush();
  dirty_ = false;
}

}  // namespace game::automation
