/*
 * Looks a tile set's name up in a fixed table built on the first call; the match is exact and
 * case-sensitive, so "Classic" or "classic7" gives nullopt, not a default.
 */
#include "game/automation/TilesetFaces.h"

#include <map>

namespace game::automation {

std::optional<int32_t> TilesetFaceCount(const std::string& name) {
  static const std::map<std::string, int32_t> faces = {
      {"classic", 42},  {"classic1", 42}, {"classic2", 42}, {"classic3", 42}, {"classic4", 42},
      {"classic5", 42}, {"classic6", 42}, {"images", 42},   {"images2", 42},  {"food", 42},
      {"cards", 52},    {"alphabet", 35}, {"flags", 42},    {"colors", 42},
  };
  auto it = faces.find(name);
  if (it == faces.end()) return std::nullopt;
  return it->second;
}

}  // namespace game::automation
