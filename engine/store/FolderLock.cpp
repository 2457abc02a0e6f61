/*
 * Opens the folder itself and places an exclusive flock on that descriptor, which stays open only
 * when the lock is held.
 */
#include "engine/store/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace engine {

FolderLock::FolderLock(const std::string& folder) {
  std::error_code ec;
  // An error here is not checked, because the open below then fails and gives the reason.
  std::filesystem::create_directories(folder, ec);
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and the lock.
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = fmt::format("cannot open {}: {}", folder, std::strerror(errno));
    return;
  }
  int r;
  do {
    r = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    status_ = Status::Held;
    return;
  }
  if (errno == EWOULDBLOCK) {
    // Busy is an expected answer, so error_ stays empty.
    status_ = Status::Busy;
  } else {
    error_ = fmt::format("cannot lock {}: {}", folder, std::strerror(errno));
  }
  ::close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the folder releases the lock
}

}  // namespace engine
