/*
 * Turns the group table into an ordered list of board files, cuts position ranges into groups, and
 * derives progress, order and display names from the records. Catalogue positions count from 1
 * while records are indexed from 0. The functions keep no state; SortOnStars alone changes its
 * argument, reordering it in place.
 */
#include "game/catalogue/BoardCatalogue.h"

#include <algorithm>
#include <cstdio>

#include "game/catalogue/BoardData.h"

namespace game::catalogue {

std::string BoardFileName(std::string_view stem, int32_t number) {
  std::string digits = std::to_string(number);
  // The guard keeps the unsigned subtraction from wrapping for four-digit numbers, which the new
  // group reaches: 1100 stays "1100".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string file(stem);
  file += digits;
  return file;
}

std::vector<CatalogueEntry> CatalogueFiles(bool didRate) {
  std::vector<CatalogueEntry> files;
  // Reserves for all 2025 boards; without the rate group 25 places stay spare.
  files.reserve(static_cast<size_t>(NUM_STANDARD + NUM_RATE + NUM_NEW + NUM_PACKS));
  for (const CatalogueGroup& g : kGroups) {
    if (g.onlyWhenRated && !didRate) continue;
    for (int32_t n = 1; n <= g.count; ++n) files.push_back({BoardFileName(g.stem, n), g.isNew});
  }
  return files;
}

std::vector<BoardGroup> SectionGroups(int32_t start, int32_t last, int32_t adjust) {
  std::vector<BoardGroup> groups;
  // For 1 to 250 this gives 1-100, 101-200 and 201-250.
  for (int32_t from = start; from <= last; from += NUM_GROUP_ITEMS) {
    groups.push_back({from, std::min(last, from + NUM_GROUP_ITEMS - 1), adjust});
  }
  return groups;
}

int32_t GroupPercentage(const Records& records, int32_t fromBoard, int32_t toBoard) {
  // Also keeps the divisor below above zero.
  if (fromBoard - 1 >= toBoard) return 0;
  int64_t stars = 0;
  for (int32_t pos = std::max(fromBoard, 1); pos <= toBoard; ++pos) {
    if (static_cast<size_t>(pos) > records.size()) break;
    stars += records[static_cast<size_t>(pos - 1)]->GetNumCompletedStars();
  }
  const int64_t all = (int64_t{toBoard} - fromBoard + 1) * 3;
  // Truncation means 100 needs every star: 299 of 300 gives 99. One of 300 gives 0, which the next
  // check lifts to 1.
  const int64_t percent = stars * 100 / all;
  if (percent == 0 && stars > 0) return 1;
  return static_cast<int32_t>(percent);
}

bool StarsOrderLess(const BoardData& a, const BoardData& b) {
  const int32_t sa = a.GetNumCompletedStars(), sb = b.GetNumCompletedStars();
  // Equal pairs compare false both ways, as sorting requires.
  if (sa != sb) return sa < sb;
  return a.BoardNumber < b.BoardNumber;
}

void SortOnStars(Records& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return StarsOrderLess(*a, *b); });
}

std::string BoardThumbnailName(std::string_view boardFile) {
  static constexpr std::string_view kPrefixes[] = {"standard/", "premium/", "pack1/", "pack2/",
                                                   "pack3/",    "daily/",   "rate/",  "new/"};
  std::string name(boardFile);
  for (std::string_view prefix : kPrefixes) {
    // Prefixes include their slash, so "pack1/pack1-005" loses only the folder and becomes
    // "pack1-005".
    for (size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix)) {
      name.erase(at, prefix.size());
    }
  }
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

std::string StarsSpriteName(const BoardData& record) {
  std::string name = "stars-";
  for (bool star : record.CompletedStars) name += star ? '1' : '0';
  return name;
}

std::string FormatBestTime(int32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

std::string GroupProgressText(int32_t percent) {
  // Blank means no star earned, given a GroupPercentage result.
  if (percent == 0) return {};
  if (percent == 100) return "^cFF0F100%";
  return std::to_string(percent) + "%";
}

}  // namespace game::catalogue
