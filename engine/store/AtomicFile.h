#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new content.
#include <string>

namespace engine {

// Writes `content` to a temporary file beside `path`, flushes it to disk, renames it over
// `path` and flushes the folder. Returns an error text, empty on success.
std::string WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace engine
