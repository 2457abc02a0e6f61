/*
 * Turns a relative resource path into a file by trying a list of root folders in order, so a file
 * in an earlier root hides one of the same path in a later root. Reading and existence checks
 * share one lookup, FullPath, which checks the path before it touches the disk; List applies the
 * same check but merges the roots instead. The root list is settled on construction and no result
 * is cached, so a call sees the folders as they are at that moment.
 */
#include "engine/res/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string ProgramFolder() {
  // The link names the running executable whatever the current directory is. When it can't be
  // read, the error code turns into an empty string rather than an exception, and the caller then
  // offers no packaged roots.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::vector<std::string> PackagedResourceRoots() {
  const std::string program = ProgramFolder();
  if (program.empty()) return {};
  std::vector<std::string> roots{program + "/../resources"};
#ifdef TESS_RESOURCES_FROM_BIN
  roots.push_back(program + "/" TESS_RESOURCES_FROM_BIN);
#endif
  return roots;
}

Resources::Resources(std::string root) {
  if (!root.empty()) roots_.push_back(std::move(root));
  for (std::string& packaged : PackagedResourceRoots()) roots_.push_back(std::move(packaged));
  // Keeps roots_ from being empty, which root() relies on because it calls front().
  if (roots_.empty()) roots_.push_back("resources");
}

Resources Resources::WithRoots(std::vector<std::string> roots) {
  Resources r(ExactRoots{}, std::move(roots));
  if (r.roots_.empty()) r.roots_.push_back("resources");
  return r;
}

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    return false;
  }
  while (!path.empty()) {
    std::string_view part = path.substr(0, path.find('/'));
    if (part.empty() || part == "." || part == "..") return false;
    // The extra 1 drops the slash, and min stops the last part from running past the end.
    // "boards/../x" yields "boards", then "..", and is refused there.
    path.remove_prefix(std::min(path.size(), part.size() + 1));
  }
  return true;
}

std::string Resources::FullPath(const std::string& path) const {
  if (!IsSafePath(path)) return {};
  for (const std::string& root : roots_) {
    fs::path p = fs::path(root) / path;
    std::error_code ec;
    // A folder or a missing file in one root doesn't end the search; the next root is tried.
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

bool Resources::Exists(const std::string& path) const {
  return !FullPath(path).empty();
}

std::optional<std::string> Resources::ReadText(const std::string& path) const {
  std::string full = FullPath(path);
  if (full.empty()) return std::nullopt;
  std::ifstream in(full, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::vector<uint8_t>> Resources::ReadBytes(const std::string& path) const {
  auto text = ReadText(path);
  if (!text) return std::nullopt;
  return std::vector<uint8_t>(text->begin(), text->end());
}

std::vector<std::string> Resources::List(const std::string& folder, bool recursive) const {
  std::set<std::string> names;
  if (!folder.empty() && !IsSafePath(folder)) return {};
  for (const std::string& root : roots_) {
    fs::path base = folder.empty() ? fs::path(root) : fs::path(root) / folder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) continue;
    auto add = [&](const fs::directory_entry& e) {
      std::error_code fec;
      if (e.is_regular_file(fec)) names.insert(e.path().lexically_relative(base).generic_string());
    };
    if (recursive) {
      // An error while walking ends the walk of this root only; names already gathered stay in the
      // set.
      for (auto it = fs::recursive_directory_iterator(base, ec);
           !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        add(*it);
      }
    } else {
      for (auto it = fs::directory_iterator(base, ec); !ec && it != fs::directory_iterator();
           it.increment(ec)) {
        add(*it);
      }
    }
  }
  return {names.begin(), names.end()};
}

}  // namespace engine
