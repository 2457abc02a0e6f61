#pragma once
// A map from key to value that remembers the order of insertion, which is the order the save
// text is written in. Lookups are hashed; removal is linear, since it is rare (one key per
// support code or reset) while lookups run for every value on every load.
#include <string>
#include <unordered_map>
#include <vector>

#include "game/persistence/SavegameItem.h"

namespace game {

class SaveItemMap {
 public:
  // Adds the key at the end, or replaces the value in place when the key is present.
  void Set(const std::string& key, engine::Json value);
  void Set(std::string&& key, engine::Json value);
  // Room for `count` entries without growing.
  void Reserve(size_t count);
  const engine::Json* Find(const std::string& key) const;
  bool Contains(const std::string& key) const { return index_.count(key) != 0; }
  // Sets every entry of `other` in its order (all of it at once when this map is empty).
  void Merge(SaveItemMap&& other);
  // Returns whether the key was present.
  bool Erase(const std::string& key);
  void Clear();
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::vector<SavegameItem>& items() const { return items_; }

 private:
  std::vector<SavegameItem> items_;
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace game
