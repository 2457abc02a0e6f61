#pragma once
// Packaged resources by path ("boards/standard/001", "text/english", "images/...",
// "sounds/...", "fonts/...").
//
// A path is looked up in a list of roots, first match wins: the folder given explicitly,
// then the packaged folders found from the running program's folder (PackagedResourceRoots).
// Paths may come from outside input, so absolute paths and ".." are refused rather than
// resolved.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The packaged resource folders beside the running program, in the order searched:
// <program folder>/../resources (the build tree), then the installed folder the build names
// relative to the program's folder (<prefix>/share/... for a program in <prefix>/bin).
std::vector<std::string> PackagedResourceRoots();

class Resources {
 public:
  // `root` empty: only the packaged roots.
  explicit Resources(std::string root = {});
  // Exactly these roots, in this order (tests).
  static Resources WithRoots(std::vector<std::string> roots);

  // The first root (the explicit one when given).
  const std::string& root() const { return roots_.front(); }
  const std::vector<std::string>& roots() const { return roots_; }

  // The whole resource, or nothing when it does not exist or the path is refused.
  std::optional<std::string> ReadText(const std::string& path) const;
  std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) const;
  bool Exists(const std::string& path) const;
  // The file's name on disk (for libraries that open files themselves), or empty.
  std::string FullPath(const std::string& path) const;
  // File names under `folder`, relative to it, sorted, merged over all roots (a name found
  // in several roots is listed once); with `recursive`, names of nested files include their
  // sub-folders ("standard/001").
  std::vector<std::string> List(const std::string& folder, bool recursive = false) const;

  // Relative, no "..", no empty or "." parts, no NUL or backslash.
  static bool IsSafePath(std::string_view path);

 private:
  struct ExactRoots {};
  Resources(ExactRoots, std::vector<std::string> roots) : roots_(std::move(roots)) {}
  std::vector<std::string> roots_;
};

}  // namespace engine
