/*
 * Keeps preferences in a plain map behind the PrefsStore interface, with each change in effect at
 * once and nothing written anywhere.
 */
#include <map>

#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

class MemoryStore : public PrefsStore {
 public:
  std::optional<std::string> Get(const std::string& key) const override {
    // find, unlike the index operator, adds no empty entry for a missing key.
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void Set(const std::string& key, std::string value) override { values_[key] = std::move(value); }
  bool Has(const std::string& key) const override { return values_.count(key) > 0; }
  void Delete(const std::string& key) override { values_.erase(key); }
  // There is no later write to bring forward, so Flush has nothing to do.
  void Flush() override {}
  std::map<std::string, std::string> All() const override { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryStore() {
  return std::make_unique<MemoryStore>();
}

}  // namespace engine
