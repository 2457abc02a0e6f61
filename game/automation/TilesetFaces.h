#pragma once
// How many faces each tile set has, for the tools that deal without a running game. The full
// geometry of a tile set lives with the content; dealing needs only this number.
#include <cstdint>
#include <optional>
#include <string>

namespace game::automation {

// "classic" is "classic1". Nothing for a name that is no tile set.
std::optional<int32_t> TilesetFaceCount(const std::string& name);

}  // namespace game::automation
