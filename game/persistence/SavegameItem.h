#pragma once
// One entry of a save map: a key and its value. The value is the JSON value the entry is
// written as: a bool, an integer, a text, and after a save text was read back also a 64-bit
// integer, a double or null (a foreign save may even bring arrays or objects, which are kept
// and written back as they came).
#include <string>

#include "engine/json/Json.h"

namespace game {

struct SavegameItem {
  std::string ID;
  engine::Json Value;
};

}  // namespace game
