#pragma once
// The local key-value preferences.
#include <memory>
#include <optional>
#include <string>

namespace engine {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual std::optional<std::string> Get(const std::string& key) const = 0;
  virtual void Set(const std::string& key, std::string value) = 0;
  virtual bool Has(const std::string& key) const = 0;
  virtual void Delete(const std::string& key) = 0;
  virtual void Flush() = 0;
  // Called every frame with the game time; writes pending changes on the store's schedule.
  virtual void Tick(double /*now*/) {}
};

std::unique_ptr<PrefsStore> MakeMemoryStore();

}  // namespace engine
