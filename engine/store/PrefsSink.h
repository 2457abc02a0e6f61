#pragma once
// Where a cached store's values live between runs: read once when the store starts, then
// replaced as a whole by each write.
//
// A store writes from one writer (a thread of its own in the game), one write at a time:
// Write never runs twice at once for one store, and nothing else is called on the sink while
// a write is under way except from the writer.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

using PrefsValues = std::map<std::string, std::string>;

class PrefsSink {
 public:
  struct Loaded {
    PrefsValues values;
    // What the sink holds is not `values` (they came from a backup): write them at once.
    bool rewrite = false;
  };

  virtual ~PrefsSink() = default;
  virtual Loaded Load() = 0;
  // Replaces what the sink holds by `values`; false when it could not (the store tries again
  // on its schedule), and the sink has said why in the log.
  virtual bool Write(const PrefsValues& values) = 0;
  // See PrefsStore::ValueFromBackup. Called only while no write is under way.
  virtual std::optional<std::string> ValueFromBackup(const std::string& /*key*/) {
    return std::nullopt;
  }
};

// Values kept in memory: what the last write put there. A memory sink may outlive the stores
// over it, as the disk of scripted runs without a data folder does.
class MemorySink : public PrefsSink {
 public:
  MemorySink() = default;
  explicit MemorySink(PrefsValues values) : values_(std::move(values)) {}
  Loaded Load() override;
  bool Write(const PrefsValues& values) override;
  PrefsValues values() const;

 private:
  mutable std::mutex mutex_;
  PrefsValues values_;
};

// The sink of a scripted run: it passes everything on to the run's disk (a file sink of the
// data folder, or a memory sink that outlives the runs) until Cut, the scripted crash, after
// which nothing more reaches the disk, exactly as a killed process loses what it had not
// written yet.
class ScriptSink : public PrefsSink {
 public:
  explicit ScriptSink(std::shared_ptr<PrefsSink> disk) : disk_(std::move(disk)) {}
  Loaded Load() override { return disk_->Load(); }
  bool Write(const PrefsValues& values) override;
  std::optional<std::string> ValueFromBackup(const std::string& key) override {
    return disk_->ValueFromBackup(key);
  }
  void Cut();
  bool cut() const;

 private:
  std::shared_ptr<PrefsSink> disk_;
  mutable std::mutex mutex_;
  bool cut_ = false;
};

}  // namespace engine
