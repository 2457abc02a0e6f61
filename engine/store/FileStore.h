#pragma once
// Preferences kept in one JSON file ({"key":"value",...}) in the data folder.
//
// Every write replaces the whole file atomically: the text goes to a temporary file in the
// same folder, which is flushed to disk and renamed over the old file, and then the folder
// itself is flushed, so a crash or power loss at any moment leaves the old file or the new
// one. Just before, the old file (when it is known to be good) becomes the backup
// ("prefs.json.bak") by a rename of its own. The temporary file's name is fixed: one store's
// writer writes at a time, and one game runs per data folder (FolderLock.h). When the store
// writes is CachedStore's to say.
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
#include <string_view>
#include <vector>

#include "engine/store/CachedStore.h"
#include "engine/store/PrefsSink.h"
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
// The same for a file's text (Read or Damaged).
PrefsFileRead DecodePrefsText(std::string_view text);
// The file's text for `values`: one JSON object, members sorted by key, no blanks.
std::string EncodePrefsText(const PrefsValues& values);

// The preferences file of a folder, as a sink. Its accessors answer from the main thread
// (what the start found); everything else on disk is the writer's.
class FileSink : public PrefsSink {
 public:
  // `folder`/`file_name`; the folder is created when missing. An empty `folder` means the
  // default data folder ($XDG_DATA_HOME/tessaroon or ~/.local/share/tessaroon).
  explicit FileSink(std::string folder, std::string file_name = "prefs.json",
                    const StoreFiles& files = RealStoreFiles());

  Loaded Load() override;
  bool Write(const PrefsValues& values) override;
  std::optional<std::string> ValueFromBackup(const std::string& key) override;

  const std::string& path() const { return path_; }
  const std::string& backup_path() const { return backup_path_; }
  // False when the file on disk could not be read, or was damaged and could not be moved
  // aside: nothing is written then.
  bool writable() const { return writable_; }
  // Where a damaged file was moved to, or empty.
  const std::string& moved_aside_to() const { return moved_aside_to_; }

 private:
  bool MoveAside(const std::string& why);

  const StoreFiles& files_;
  std::string folder_;
  std::string path_;
  std::string backup_path_;
  // The backup as it was when the store started (a later write may replace it on disk).
  FileRead backup_text_;
  bool writable_ = true;
  // The file on disk may become the backup: it was read whole or written by this sink, and
  // no caller has found a damaged value in it.
  bool current_is_good_ = false;
  bool failing_ = false;  // the last write failed; logged once per run of failures
  bool backup_failing_ = false;
  std::string moved_aside_to_;
};

// The store of the preferences file in a folder (see FileSink).
class FileStore : public CachedStore {
 public:
  explicit FileStore(std::string folder, std::string file_name = "prefs.json",
                     const StoreFiles& files = RealStoreFiles(), Writes writes = Writes::OnThread);

  const std::string& path() const { return file_.path(); }
  const std::string& backup_path() const { return file_.backup_path(); }
  bool writable() const { return file_.writable(); }
  const std::string& moved_aside_to() const { return file_.moved_aside_to(); }

 private:
  const FileSink& file_;
};

// The preferences file in `folder`.
std::unique_ptr<PrefsStore> MakeFileStore(std::string folder, std::string file_name = "prefs.json");

}  // namespace engine
