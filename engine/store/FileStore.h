#pragma once
// Preferences kept in one JSON file ({"key":"value",...}) in the data folder.
//
// Every write replaces the whole file atomically: the text goes to a temporary file in the
// same folder, which is flushed to disk and renamed over the old file, and then the folder
// itself is flushed, so a crash or power loss at any moment leaves the old file or the new
// one. Changes are written at most twice a second by Tick (so within a second of being made
// while the game runs), at every Flush and when the store is destroyed.
//
// A file that exists but cannot be read as such an object is moved aside under a dated name
// ("prefs.json.broken-20261223-101500") and the store starts empty. When even that fails, the
// store never writes, so a file it could not read is never overwritten.
#include <map>
#include <memory>
#include <string>

#include "engine/store/PrefsStore.h"

namespace engine {

class FileStore : public PrefsStore {
 public:
  // Changes are written once this many seconds of game time have passed since the last write.
  static constexpr double kWriteInterval = 0.5;

  // Reads `folder`/`file_name` (the folder is created when missing). An empty `folder` means
  // the default data folder ($XDG_DATA_HOME/tessaroon or ~/.local/share/tessaroon).
  explicit FileStore(std::string folder, std::string file_name = "prefs.json");
  ~FileStore() override;
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  std::optional<std::string> Get(const std::string& key) const override;
  void Set(const std::string& key, std::string value) override;
  bool Has(const std::string& key) const override;
  void Delete(const std::string& key) override;
  void Flush() override;
  void Tick(double now) override;
  double NextTick() const override;
  std::map<std::string, std::string> All() const override { return values_; }

  const std::string& path() const { return path_; }
  // Changes not yet on disk.
  bool dirty() const { return dirty_; }
  // False when the file on disk could not be read nor moved aside: nothing is written then.
  bool writable() const { return writable_; }
  // Where an unreadable file was moved to, or empty.
  const std::string& moved_aside_to() const { return moved_aside_to_; }

 private:
  void Load();
  void MoveAside(const std::string& why);
  bool Write();

  std::string folder_;
  std::string path_;
  std::map<std::string, std::string> values_;
  bool dirty_ = false;
  bool writable_ = true;
  bool failing_ = false;  // the last write failed; logged once per run of failures
  double last_write_ = -1e300;
  std::string moved_aside_to_;
};

// The preferences file in `folder`.
std::unique_ptr<PrefsStore> MakeFileStore(std::string folder, std::string file_name = "prefs.json");

}  // namespace engine
