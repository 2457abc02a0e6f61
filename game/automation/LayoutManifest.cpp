/*
 * Parses manifest text line by line into a map from file to hash. A bad line is noted as an error
 * and reading goes on, so one call reports them all.
 */
#include "game/automation/LayoutManifest.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace game::automation {

LayoutManifest ReadLayoutManifest(std::string_view text) {
  LayoutManifest m;
  std::istringstream in{std::string(text)};
  std::string line;
  // Blank and comment lines count too, so numbers match the text.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string file, hash, extra;
    words >> file >> hash;
    const bool hex =
        hash.size() == 16 && hash.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (file.empty() || !hex || (words >> extra)) {
      m.errors.push_back("line " + std::to_string(number) + ": not \"<file> <16 hex digits>\"");
      continue;
    }
    // A repeated file keeps its first hash.
    if (!m.hashes.emplace(file, hash).second) {
      m.errors.push_back("line " + std::to_string(number) + ": " + file + " listed twice");
    }
  }
  return m;
}

}  // namespace game::automation
