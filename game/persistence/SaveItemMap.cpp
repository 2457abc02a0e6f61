#include "game/persistence/SaveItemMap.h"

namespace game {

void SaveItemMap::Set(const std::string& key, engine::Json value) {
  auto [it, inserted] = index_.try_emplace(key, items_.size());
  if (inserted) {
    items_.push_back({key, std::move(value)});
  } else {
    items_[it->second].Value = std::move(value);
  }
}

const engine::Json* SaveItemMap::Find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &items_[it->second].Value;
}

bool SaveItemMap::Erase(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  const size_t pos = it->second;
  index_.erase(it);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
  for (size_t i = pos; i < items_.size(); ++i) index_[items_[i].ID] = i;
  return true;
}

void SaveItemMap::Clear() {
  items_.clear();
  index_.clear();
}

}  // namespace game
