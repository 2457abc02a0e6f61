#pragma once
// The two remote texts of the content server, read as plain data: the feed (sections of
// options and house-ad texts) and the code file (corrections of two counters). Pure
// functions over the text, so that every worst case is a table row and a fuzz input.
//
// Both texts are outside input: they may be truncated, binary or not UTF-8. Nothing here
// fails; what cannot be read is left out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The largest feed or code file taken from the server.
inline constexpr size_t MAX_REMOTE_TEXT_BYTES = 64u << 10;

// "\n\n" becomes "\n" (one pass), then "\r\n" and "\r" become "\n"; the result split at "\n"
// with empty lines kept.
std::vector<std::string> SplitRemoteLines(std::string_view body);

struct FeedSections {
  std::string optionsText;
  std::string interstitialText;
  std::string bannerText;
};

// Line 0 is skipped; a line that begins with "[" opens a section up to the next such line.
// Its name, lower-cased, is tested for "options", "interstitial" and "banner" independently;
// a later section of a name replaces an earlier one.
FeedSections ParseFeedSections(std::string_view body);

// What a code file asks for. A value that does not parse as a 32-bit number, or lies outside
// 0 to 1,000,000, is left out (the counter keeps its value).
struct CodeFileValues {
  std::optional<int32_t> stars;
  std::optional<int32_t> completedBoards;
  bool Any() const { return stars || completedBoards; }
};
inline constexpr int32_t MAX_CODE_FILE_VALUE = 1000000;
CodeFileValues ParseCodeFile(std::string_view body);

// A feed or code file answer that may be processed: not empty and not a server's error page
// ("internal server error" in any letter case).
bool IsUsableRemoteText(std::string_view body);

}  // namespace game
