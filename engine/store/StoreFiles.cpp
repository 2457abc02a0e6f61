/*
 * Carries out the store's file operations with system calls and turns failures into error texts
 * that name the path.
 */
#include "engine/store/StoreFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/store/AtomicFile.h"

namespace engine {
namespace {

// Must be called right after the failed call, before another one can change errno.
std::string Errno(const char* what, const std::string& path) {
  return fmt::format("{} {}: {}", what, path, std::strerror(errno));
}

}  // namespace

FileRead StoreFiles::Read(const std::string& path) const {
  FileRead r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // The status is still Missing, its default.
    if (errno == ENOENT) return r;
    r.status = FileRead::Status::Failed;
    r.error = Errno("cannot open", path);
    return r;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.status = FileRead::Status::Failed;
      r.error = Errno("cannot read", path);
      // Drops what was read so far, so that a partial file cannot pass for a whole one.
      r.text.clear();
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    r.text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  r.status = FileRead::Status::Read;
  return r;
}

std::string StoreFiles::Rename(const std::string& from, const std::string& to) const {
  if (::rename(from.c_str(), to.c_str()) != 0) return Errno("cannot rename", from);
  return {};
}

std::string StoreFiles::KeepCopy(const std::string& path, const std::string& copy) const {
  // A second name for the same file, moved into place by rename: the file is never copied,
  // and it is never changed afterwards because every write makes a new file.
  const std::string tmp = copy + ".tmp";
  ::unlink(tmp.c_str());
  // link fails when the target name exists, hence the unlink of a leftover from an earlier crash.
  if (::link(path.c_str(), tmp.c_str()) != 0) {
    if (errno == ENOENT) return {};
    return Errno("cannot link", tmp);
  }
  if (::rename(tmp.c_str(), copy.c_str()) != 0) {
    // The text is built before the unlink, which could overwrite errno.
    std::string e = Errno("cannot rename over", copy);
    ::unlink(tmp.c_str());
    return e;
  }
  return {};
}

std::string StoreFiles::Replace(const std::string& path, const std::string& content) const {
  return WriteFileAtomically(path, content);
}

const StoreFiles& RealStoreFiles() {
  // Created on first use and shared from then on; it has no state.
  static const StoreFiles files;
  return files;
}

}  // namespace engine
