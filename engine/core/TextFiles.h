#pragma once
// Reading a whole file and splitting text into lines: the one copy that every reader of
// packaged data, layouts, text tables and certificates uses.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The file's bytes, or nothing when it cannot be opened.
std::optional<std::string> ReadFile(const std::string& path);
// The file opens for reading (nothing is read).
bool IsReadableFile(const std::string& path);

// The lines of `text` between the separators; the part after the last separator is the last
// line (empty when the text ends in one), so "" is one empty line.
std::vector<std::string_view> SplitLines(std::string_view text, std::string_view separator);

}  // namespace engine
