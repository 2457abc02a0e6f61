/*
 * Keeps entries in insertion order in items_, while index_ maps each key to its position there.
 * Every change has to keep the two in step.
 */
#include "game/persistence/SaveItemMap.h"

namespace game {

void SaveItemMap::Set(const std::string& key, engine::Json value) {
  auto [it, inserted] = index_.try_emplace(key, items_.size());
  if (inserted) {
    items_.push_back({key, std::move(value)});
  } else if (!(items_[it->second].Value == value)) {
    items_[it->second].Value = std::move(value);
  }
}

void SaveItemMap::Set(std::string&& key, engine::Json value) {
  // Copies the key into the index, so it is still whole when moved into items_ below.
  auto [it, inserted] = index_.try_emplace(key, items_.size());
  if (inserted) {
    items_.push_back({std::move(key), std::move(value)});
  } else if (!(items_[it->second].Value == value)) {
    items_[it->second].Value = std::move(value);
  }
}

void SaveItemMap::Reserve(size_t count) {
  items_.reserve(count);
  index_.reserve(count);
}

void SaveItemMap::Merge(SaveItemMap&& other) {
  if (items_.empty()) {
    *this = std::move(other);
    return;
  }
  // Keys already here keep their place and take the other map's value; new ones go to the end.
  for (SavegameItem& item : other.items_) Set(std::move(item.ID), std::move(item.Value));
  other.Clear();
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
  // Later entries have moved down by one: after erasing b from a, b, c, the position of c goes
  // from 2 to 1.
  for (size_t i = pos; i < items_.size(); ++i) index_[items_[i].ID] = i;
  return true;
}

void SaveItemMap::Clear() {
  items_.clear();
  index_.clear();
}

}  // namespace game
