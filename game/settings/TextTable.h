#pragma once
// The text resource format: a table of "[ID]" lines, each followed by the lines of its text,
// with "\r\n" line ends only. The reader is a pure function over the resource's bytes so that
// tests and the fuzz target can drive it without an App.
//
// A resource is outside input (a damaged or hand-edited file): the reader never fails. A
// repeated ID keeps its first text and is reported, so one copy-paste slip cannot silently
// replace a finished text with a later draft.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/settings/TextCoreItem.h"

namespace game {

// Hash and equality that accept std::string_view, so lookups need no std::string.
struct TextIdHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextTableMap = std::unordered_map<std::string, TextCoreItem, TextIdHash, std::equal_to<>>;

struct TextTableParse {
  TextTableMap table;
  std::vector<std::string> duplicateIds;  // upper-cased, in the order met
};

// Reads a whole resource (see the file comment for the rules).
TextTableParse ParseTextTable(std::string_view resource);

// "{" becomes "^c", "}" is dropped: "{FF0F}" -> "^cFF0F".
std::string ConvertColorBraces(std::string_view text);
// ASCII letters upper-cased, every other byte kept (IDs are ASCII by convention).
std::string AsciiUpper(std::string_view s);

}  // namespace game
