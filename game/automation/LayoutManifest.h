#pragma once
// The committed manifest of published layouts: one line "<file> <hash>" per layout, '#'
// comment lines. A layout is a player's progress key, so its shape must never change once
// published; the hash pins the shape. Its canonical form is the one the manifest's header
// states: 64-bit FNV-1a over the anchors sorted by (layer, row, column), each written as
// "L,R,C;" in decimal, as 16 lower-case hex digits.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/rules/LayoutReader.h"

namespace game::automation {

// A layout's entry in the manifest is rules::LayoutHashHex of its anchors.
struct LayoutManifest {
  std::map<std::string, std::string> hashes;  // file -> hash
  std::vector<std::string> errors;            // "line N: ..." for lines that do not read
};

LayoutManifest ReadLayoutManifest(std::string_view text);

}  // namespace game::automation
