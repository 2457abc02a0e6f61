/*
 * Reads files in binary mode, so line endings arrive unchanged, and cuts text at a separator the
 * caller chooses.
 */
#include "engine/core/TextFiles.h"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool IsReadableFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

// The views point into `text`, which must outlive them. The separator must not be empty, or the
// search would never advance. "a\n" split at "\n" gives "a" and "".
std::vector<std::string_view> SplitLines(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
}

}  // namespace engine
