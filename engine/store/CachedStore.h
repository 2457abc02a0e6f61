#pragma once
// The preferences store: every value in memory, read from the sink once at the start, and
// written back to it as a whole.
//
// Changes are written at most twice a second by Tick (so within a second of being made while
// the game runs), at every Flush and when the store is destroyed. A write takes a snapshot of
// the values in the caller and hands it to the writer. The writer is one thread of the
// store's own, which writes only the newest snapshot it has been handed (a snapshot that a
// newer one overtakes before its write starts is never written); a game's frame never waits
// for the disk. Destroying the store hands over the last changes and waits for the writer to
// put them on disk, so quitting in the middle of a write loses nothing. In scripted runs the
// writes run in the caller instead (Writes::InCaller), so that a scripted crash finds exactly
// what was written by then. A write that fails leaves the changes pending: the schedule tries
// again.
#include <memory>

#include "engine/store/PrefsSink.h"
#include "engine/store/PrefsStore.h"

namespace engine {

class CachedStore : public PrefsStore {
 public:
  // Changes are written once this many seconds of game time have passed since the last write.
  static constexpr double kWriteInterval = 0.5;
  enum class Writes { OnThread, InCaller };

  explicit CachedStore(std::unique_ptr<PrefsSink> sink, Writes writes = Writes::OnThread);
  ~CachedStore() override;
  CachedStore(const CachedStore&) = delete;
  CachedStore& operator=(const CachedStore&) = delete;

  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, std::string value) override;
  bool Has(const std::string& key) const override;
  void Delete(const std::string& key) override;
  void Flush() override;
  void Sync() override;
  void Tick(double now) override;
  double NextTick() const override;
  std::map<std::string, std::string> All() const override { return values_; }
  std::optional<std::string> ValueFromBackup(const std::string& key) override;

  // Changes not yet handed to the writer, or whose write failed.
  bool dirty() const;
  PrefsSink& sink() { return *sink_; }
  const PrefsSink& sink() const { return *sink_; }

 private:
  class Writer;
  void HandOver();

  std::unique_ptr<PrefsSink> sink_;
  std::unique_ptr<Writer> writer_;
  PrefsValues values_;
  bool dirty_ = false;
  double last_write_ = -1e300;
};

}  // namespace engine
