#pragma once
// Sprite collections registered by name and art resolution ("2x", "4x").
//
// Lookups use the chosen resolution and fall back to any other resolution of the same name,
// so a collection that exists only at 2x still draws (at the same world size, since each
// collection carries its own pixels per world unit).
#include <map>
#include <memory>
#include <string>

#include "engine/render/SpriteCollection.h"

namespace engine {

class SpriteLibrary {
 public:
  void SetResolution(std::string resolution) { resolution_ = std::move(resolution); }
  const std::string& resolution() const { return resolution_; }

  void Register(const std::string& name, const std::string& resolution,
                std::shared_ptr<SpriteCollection> collection);
  void Remove(const std::string& name);
  std::shared_ptr<SpriteCollection> Get(const std::string& name) const;
  std::shared_ptr<SpriteCollection> Get(const std::string& name,
                                        const std::string& resolution) const;

 private:
  std::string resolution_ = "2x";
  std::map<std::string, std::map<std::string, std::shared_ptr<SpriteCollection>>> byName_;
};

}  // namespace engine
