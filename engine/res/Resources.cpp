#include "engine/res/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

Resources::Resources(std::string root) : root_(std::move(root)) {}

std::optional<std::string> Resources::ReadText(const std::string& path) const {
  std::ifstream in(root_ + "/" + path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace engine
