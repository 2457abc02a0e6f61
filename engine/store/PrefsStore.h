#pragma once
// The local key-value preferences: string keys to string values.
//
// One implementation, CachedStore (CachedStore.h): every value in memory, written as a whole
// to a sink on a schedule driven by Tick. Its sinks are a JSON file in the data folder
// (FileStore.h), a map in memory (tests, runs without a data folder) and the sink of a
// scripted run, which a scripted kill cuts off (PrefsSink.h).
#include <limits>
#include <map>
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
  // Every change made so far goes to be written now, without waiting for the schedule. The
  // write may still be under way when this returns (see Sync).
  virtual void Flush() = 0;
  // Returns once every change handed over so far is on disk, or its write has failed.
  virtual void Sync() {}
  // Called every frame with the game time; writes pending changes on the store's schedule.
  virtual void Tick(double /*now*/) {}
  // The time (as given to Tick) at which Tick next has work; infinity when it has none.
  virtual double NextTick() const { return std::numeric_limits<double>::infinity(); }
  // Every key and value, sorted by key.
  virtual std::map<std::string, std::string> All() const = 0;
  // For a caller that found the value of `key` damaged: its value in the backup (the
  // preferences as they were before their last write), if the store keeps one. The file that
  // holds the damaged value then never becomes the backup.
  virtual std::optional<std::string> ValueFromBackup(const std::string& /*key*/) {
    return std::nullopt;
  }
};

// A store over a map in memory that keeps nothing beyond its own life.
std::unique_ptr<PrefsStore> MakeMemoryStore();

}  // namespace engine
