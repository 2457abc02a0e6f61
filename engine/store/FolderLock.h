#pragma once
// An advisory lock (flock) on a data folder, held while the object lives. Two copies of the
// game on one folder would write the same temporary file and the last writer would win, so a
// program that keeps files there takes the lock before it opens anything and stops when
// another copy holds it. The lock belongs to the open folder, so it goes with the process
// that held it, however that process ends.
#include <string>

namespace engine {

class FolderLock {
 public:
  enum class Status { Held, Busy, Failed };

  // Creates the folder when it is missing, then tries the lock without waiting.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  Status status() const { return status_; }
  bool busy() const { return status_ == Status::Busy; }
  // Why the lock could not be tried (Failed), e.g. the folder cannot be opened.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  Status status_ = Status::Failed;
  std::string error_;
};

}  // namespace engine
