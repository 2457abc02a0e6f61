#pragma once
// The preferences of a scripted run. The game sees an ordinary store; behind it sits the
// "disk" (the file store of the data folder, or a memory store that outlives the runs), which
// receives every change on the file store's own schedule: at most every half second of game
// time, at every Flush and when the store goes. DropPending is the crash: whatever has not
// reached the disk by then is lost, exactly as a killed process loses the file store's
// pending writes. The disk is never left holding changes of its own, so destroying it writes
// nothing behind the run's back.
#include <map>
#include <memory>
#include <string>

#include "engine/store/PrefsStore.h"

namespace game::automation {

class ScriptStore : public engine::PrefsStore {
 public:
  explicit ScriptStore(std::shared_ptr<engine::PrefsStore> disk);
  ~ScriptStore() override;

  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, std::string value) override;
  bool Has(const std::string& key) const override;
  void Delete(const std::string& key) override;
  void Flush() override;
  void Tick(double now) override;
  std::map<std::string, std::string> All() const override { return values_; }
  std::optional<std::string> ValueFromBackup(const std::string& key) override {
    return disk_->ValueFromBackup(key);
  }

  // Forgets every change not yet on disk; nothing more is written.
  void DropPending();
  bool dirty() const { return dirty_; }

 private:
  void WriteThrough();

  std::shared_ptr<engine::PrefsStore> disk_;
  std::map<std::string, std::string> values_;
  bool dirty_ = false;
  bool dropped_ = false;
  double last_write_ = -1e300;
};

}  // namespace game::automation
