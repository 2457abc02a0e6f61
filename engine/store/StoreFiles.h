#pragma once
// The file operations under the preferences store. The store goes through this class rather
// than the file system directly so that a test can make any one of them fail, also when it
// runs as root (who may read and rename in folders that forbid it to others).
#include <string>

namespace engine {

struct FileRead {
  enum class Status { Read, Missing, Failed };
  Status status = Status::Missing;
  std::string text;   // the whole file, when read
  std::string error;  // why it could not be read, when failed
};

class StoreFiles {
 public:
  virtual ~StoreFiles() = default;

  // The whole file. A file that does not exist is Missing; any other error is Failed.
  virtual FileRead Read(const std::string& path) const;
  // Each returns an error text, empty on success.
  virtual std::string Rename(const std::string& from, const std::string& to) const;
  // Makes `copy` name the file that `path` names now, in one rename: a crash leaves the old
  // `copy` or the new one. Nothing happens (and no error) when `path` does not exist.
  virtual std::string KeepCopy(const std::string& path, const std::string& copy) const;
  // Replaces `path` by `content` atomically (see AtomicFile.h).
  virtual std::string Replace(const std::string& path, const std::string& content) const;
};

// The real file system.
const StoreFiles& RealStoreFiles();

}  // namespace engine
