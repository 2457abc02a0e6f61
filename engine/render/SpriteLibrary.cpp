/*
 * Keeps shared collections in a map from name to resolution. Registering an existing pair replaces
 * it, a null collection is ignored, and a lookup without a match returns null.
 */
#include "engine/render/SpriteLibrary.h"

namespace engine {

void SpriteLibrary::Register(const std::string& name, const std::string& resolution,
                             std::shared_ptr<SpriteCollection> collection) {
  if (!collection) return;
  byName_[name][resolution] = std::move(collection);
}

void SpriteLibrary::Remove(const std::string& name) {
  byName_.erase(name);
}

std::shared_ptr<SpriteCollection> SpriteLibrary::Get(const std::string& name,
                                                     const std::string& resolution) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  auto r = it->second.find(resolution);
  return r == it->second.end() ? nullptr : r->second;
}

std::shared_ptr<SpriteCollection> SpriteLibrary::Get(const std::string& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end() || it->second.empty()) return nullptr;
  auto r = it->second.find(resolution_);
  // The fallback is the first key in string order, so "2x" wins over "4x", but "10x" would win
  // over both.
  return r != it->second.end() ? r->second : it->second.begin()->second;
}

}  // namespace engine
