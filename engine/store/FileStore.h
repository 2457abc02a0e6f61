#pragma once
// Preferences kept in one JSON file ({"key":"value",...}) in the data folder.
//
// Every write replaces the whole file atomically: the text goes to a temporary file in the
// same folder, which is flushed to disk and renamed over the old file, and then the folder
// itself is flushed, so a crash or power loss at any moment leaves the old file or the new
// one. Just before, the old file (when it is known to be good) becomes the backup
// ("prefs.json.bak") by a rename of its own. Changes are written at most twice a second by
// Tick (so within a second of being made while the game runs), at every Flush and when the
// store is destroyed.
//
// A file whose content is not such an object is moved aside under a dated name
// ("prefs.json.broken-20261223-101500") and the store starts from the backup, or empty when
// the backup is no better. A member whose value is not a string is skipped and logged; the
// rest of the file counts. A file that cannot be opened or read (permissions, I/O errors) is
// not damaged: it stays as it is and the store writes nothing in that run, as it does when a
// damaged file cannot be moved aside, so a file it could not read is never overwritten.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/PrefsStore.h"
#include "engine/store/StoreFiles.h"

namespace engine {

// What a preferences file holds, read without changing anything on disk.
struct PrefsFileRead {
  enum class Status { Read, Missing, Unreadable, Damaged };
  Status status = Status::Missing;
  std::map<std::string, std::string> values;
  std::vector<std::string> skipped;  // members whose value is not a string
  std::string error;                 // why it is unreadable or damaged
};
PrefsFileRead ReadPrefsFile(const std::string& path, const StoreFiles& files = RealStoreFiles());

class FileStore : public PrefsStore {
 public:
  // Changes are written once this many seconds of game time have passed since the last write.
  static constexpr double kWriteInterval = 0.5;

  // Reads `folder`/`file_name` (the folder is created when missing). An empty `folder` means
  // the default data folder ($XDG_DATA_HOME/tessaroon or ~/.local/share/tessaroon).
  explicit FileStore(std::string folder, std::string file_name = "prefs.json",
                     const StoreFiles& files = RealStoreFiles());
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
  std::optional<std::string> ValueFromBackup(const std::string& key) override;

  const std::string& path() const { return path_; }
  const std::string& backup_path() const { return backup_path_; }
  // Changes not yet on disk.
  bool dirty() const { return dirty_; }
  // False when the file on disk could not be read, or was damaged and could not be moved
  // aside: nothing is written then.
  bool writable() const { return writable_; }
  // Where a damaged file was moved to, or empty.
  const std::string& moved_aside_to() const { return moved_aside_to_; }

 private:
  void Load();
  bool MoveAside(const std::string& why);
  bool Write();

  const StoreFiles& files_;
  std::string folder_;
  std::string path_;
  std::string backup_path_;
  std::map<std::string, std::string> values_;
  // The backup as it was when the store started (a later write may replace it on disk).
  FileRead backup_text_;
  bool dirty_ = false;
  bool writable_ = true;
  // The file on disk may become the backup: it was read whole or written by this store, and
  // no caller has found a damaged value in it.
  bool current_is_good_ = false;
  bool failing_ = false;  // the last write failed; logged once per run of failures
  bool backup_failing_ = false;
  double last_write_ = -1e300;
  std::string moved_aside_to_;
};

// The preferences file in `folder`.
std::unique_ptr<PrefsStore> MakeFileStore(std::string folder, std::string file_name = "prefs.json");

}  // namespace engine
