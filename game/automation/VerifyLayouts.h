#pragma once
// `verify-layouts`: every packaged layout must read without an issue, have an even number of
// anchors, keep the shape its manifest line pins, and deal K times into boards that clear.
// Deal k of a layout uses the dealing stream of seed N + k, so a failing deal is replayed by
// `deal FILE --seed <N + k>`.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace game::automation {

// Where the layouts come from: names ("standard/001") and their texts.
struct LayoutSource {
  std::function<std::vector<std::string>()> list;
  std::function<std::optional<std::string>(const std::string& name)> read;
  std::optional<std::string> manifest;  // the manifest's text, when there is one
};

// The packaged layouts and boards/manifest.txt.
LayoutSource PackagedLayouts();
// Every file under `dir` but `manifest.txt`; the manifest from `manifestPath`.
LayoutSource FolderLayouts(const std::string& dir, const std::string& manifestPath);

struct VerifyOptions {
  int32_t deals = 1;
  uint64_t seed = 1;
  std::string tileset = "classic6";
  int32_t jobs = 0;  // threads dealing at once; 0 for one per core
};

struct VerifyTotals {
  int64_t layouts = 0, deals = 0, restarts = 0, fallbacks = 0, failed = 0;
  // Problems that belong to no layout: a missing manifest or one of its lines, no layouts.
  int64_t otherErrors = 0;
  bool ok() const { return failed == 0 && otherErrors == 0; }
};

// Each problem goes to `report` as one line, layouts in the order of the source's list
// whatever the number of threads; a progress line goes to `progress` every few hundred layouts.
VerifyTotals VerifyLayouts(const LayoutSource& source, const VerifyOptions& options,
                           std::ostream& report, std::ostream& progress);

// "layouts: N, deals: M, restarts: R, fallbacks: F, failed: X"
std::string VerifySummary(const VerifyTotals& totals);

}  // namespace game::automation
