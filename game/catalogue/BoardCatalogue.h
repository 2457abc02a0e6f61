#pragma once
// The catalogue's rules as pure functions over plain data: the board files of each group, the
// cut into groups of 100, the group percentage, the order on stars, and the texts and sprite
// names the list screens show for a record.
//
// The catalogue is 300 standard, 1100 new and 3 x 200 pack boards (2000), with the 25 rate
// boards after the standard group when the player has rated (2025). Save keys follow the board
// file, so the shift of positions when the rate group joins never moves anyone's progress.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class BoardData;

// A group item's numbers: catalogue positions FromBoard..ToBoard (1-based, inclusive), shown
// as position - AdjustNumber.
struct BoardGroup {
  int32_t FromBoard = -1;
  int32_t ToBoard = -1;
  int32_t AdjustNumber = -1;
};

namespace catalogue {

inline constexpr int32_t NUM_STANDARD = 300;
inline constexpr int32_t NUM_RATE = 25;
inline constexpr int32_t NUM_NEW = 1100;
inline constexpr int32_t NUM_PACK1 = 200;
inline constexpr int32_t NUM_PACK2 = 200;
inline constexpr int32_t NUM_PACK3 = 200;
inline constexpr int32_t NUM_GROUP_ITEMS = 100;
inline constexpr int32_t NUM_PACKS = NUM_PACK1 + NUM_PACK2 + NUM_PACK3;
inline constexpr std::string_view TUTORIAL_BOARD = "standard/tutorial";

struct CatalogueGroup {
  std::string_view stem;
  int32_t count;
  bool isNew;
  bool onlyWhenRated;
};
// The groups in catalogue order.
inline constexpr CatalogueGroup kGroups[] = {
    {"standard/", NUM_STANDARD, false, false}, {"rate/rate-", NUM_RATE, true, true},
    {"new/new-", NUM_NEW, false, false},       {"pack1/pack1-", NUM_PACK1, true, false},
    {"pack2/pack2-", NUM_PACK2, true, false},  {"pack3/pack3-", NUM_PACK3, true, false},
};

// Stem + number padded with '0' to at least 3 digits: ("new/new-", 17) -> "new/new-017".
std::string BoardFileName(std::string_view stem, int32_t number);

struct CatalogueEntry {
  std::string file;
  bool isNew;
};
// Every catalogue board in order; the rate group only when `didRate`.
std::vector<CatalogueEntry> CatalogueFiles(bool didRate);

// The groups of one section: from `start` in steps of 100 up to `last`, the last group holding
// the remaining 1 to 100 boards. Empty when last < start.
std::vector<BoardGroup> SectionGroups(int32_t start, int32_t last, int32_t adjust);

using Records = std::vector<std::shared_ptr<BoardData>>;

// Progress of catalogue positions fromBoard..toBoard in percent of all stars, truncated, at
// least 1 when any star is earned; 0 for an empty range. Positions outside `records` count
// towards the range but add no stars.
int32_t GroupPercentage(const Records& records, int32_t fromBoard, int32_t toBoard);

// Fewest stars first, then lowest BoardNumber (a stable order on the pair).
void SortOnStars(Records& records);
bool StarsOrderLess(const BoardData& a, const BoardData& b);

// Texts and sprite names of the list screens ----------------------------------------------
// The board's thumbnail sprite: the file without its folder prefix, other '/' turned into
// '-': "standard/001" -> "001", "new/new-017" -> "new-017".
std::string BoardThumbnailName(std::string_view boardFile);
// "stars-" + the three stars of index 0, 1, 2 as digits ("stars-110").
std::string StarsSpriteName(const BoardData& record);
// "{0:00}:{1:00}" of minutes and seconds; minutes keep all their digits (6000 s -> "100:00").
std::string FormatBestTime(int32_t seconds);
// A group's progress label: empty for 0, yellow for 100, else "P%".
std::string GroupProgressText(int32_t percent);

}  // namespace catalogue
}  // namespace game
