#pragma once
// Files served by plain GETs (tile sets, backgrounds, the feed, site pages), confined to
// their folder and kept in memory once read.
//
// A name is first matched by the caller's strict pattern (no '/', no ".."); the file is then
// resolved with every symlink followed and served only when it still lies inside the folder,
// so a link cannot lead out of it. A changed file (size or time) is read again.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace server {

struct ContentFile {
  std::shared_ptr<const std::string> bytes;
  std::string etag;  // a strong tag, quoted
  std::string contentType;
};

class ContentFolder {
 public:
  explicit ContentFolder(std::string root);
  // `relative` names a file below the root ("tilesets/sctileset-food-2x.png"); nullopt when
  // it is missing, not a regular file, or leads outside the root.
  std::optional<ContentFile> Get(const std::string& relative);

 private:
  struct Cached {
    ContentFile file;
    int64_t size = -1;
    int64_t mtime = 0;
  };
  std::string root_;
  std::mutex mutex_;
  std::map<std::string, Cached> cache_;
};

std::string ContentTypeOf(const std::string& name);

}  // namespace server
