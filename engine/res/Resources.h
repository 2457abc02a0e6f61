#pragma once
// Packaged resources by path ("boards/standard/001", "text/english", images, sounds).
#include <optional>
#include <string>

namespace engine {

class Resources {
 public:
  explicit Resources(std::string root = {});
  const std::string& root() const { return root_; }
  // The whole resource as bytes, or nothing when it does not exist.
  std::optional<std::string> ReadText(const std::string& path) const;

 private:
  std::string root_;
};

}  // namespace engine
