/*
 * Serves files from one folder out of memory. A name is resolved to its real path, checked to lie
 * below the root, and compared by size and time with the cached copy; only a new or changed file
 * is read. The bytes are shared with the callers, so replacing a cache entry does not disturb an
 * answer still being sent.
 */
#include "server/Content.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/Crypto.h"

namespace server {
namespace fs = std::filesystem;

std::string ContentTypeOf(const std::string& name) {
  auto ends = [&](std::string_view s) {
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".png")) return "image/png";
  if (ends(".jpg")) return "image/jpeg";
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  return "text/plain; charset=utf-8";
}

ContentFolder::ContentFolder(std::string root) : root_(std::move(root)) {
  // Get compares canonical paths with this prefix, so the root must be canonical too. A root that
  // cannot be resolved stays as given.
  std::error_code ec;
  const fs::path canonical = fs::canonical(root_, ec);
  if (!ec) root_ = canonical.string();
}

std::optional<ContentFile> ContentFolder::Get(const std::string& relative) {
  std::error_code ec;
  const fs::path resolved = fs::canonical(fs::path(root_) / relative, ec);
  if (ec) return std::nullopt;
  const std::string path = resolved.string();
  // The slash after the prefix matters: for a root /srv/content, the path /srv/content-old/a.png
  // shares the prefix but is refused.
  if (path.size() <= root_.size() || path.compare(0, root_.size(), root_) != 0 ||
      path[root_.size()] != '/')
    return std::nullopt;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Nanoseconds, so that two writes of equal size within one second can still differ.
  const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(path);
    if (it != cache_.end() && it->second.size == st.st_size && it->second.mtime == mtime)
      return it->second.file;
  }
  // Read without the lock, so a slow disk does not hold up other requests; two threads may read
  // the same file and the later one's entry stays.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  auto bytes = std::make_shared<const std::string>(text.str());
  ContentFile file{bytes, "\"" + PlainHash(*bytes).substr(0, 32) + "\"", ContentTypeOf(path)};
  std::lock_guard lock(mutex_);
  cache_[path] = Cached{file, static_cast<int64_t>(st.st_size), mtime};
  return file;
}

}  // namespace server
