/*
 * Replaces a file by way of a temporary sibling; a failure up to and including the rename returns
 * an error text and leaves the old file untouched.
 */
#include "engine/store/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace engine {
namespace {

std::string Errno(const char* what, const std::string& path) {
  return fmt::format("{} {}: {}", what, path, std::strerror(errno));
}

bool WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    // A write may take fewer bytes than asked: of 10 bytes with 4 taken, the next call starts at
    // offset 4 with 6 left.
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& content) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Errno("cannot create", tmp);
  if (!WriteAll(fd, content)) {
    // The text is built before close and unlink, since either may change errno.
    std::string e = Errno("cannot write", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return e;
  }
  // Must come before the rename, or a crash could leave `path` naming content that never reached
  // the disk.
  if (::fsync(fd) != 0) {
    std::string e = Errno("cannot flush", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return e;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string e = Errno("cannot rename over", path);
    ::unlink(tmp.c_str());
    return e;
  }
  // The rename itself is only durable once the folder's entry is on disk.
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare "prefs.json" has an empty parent path.
  if (folder.empty()) folder.assign(1, '.');  // assign: g++ 12 warns falsely on = "."
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace engine
