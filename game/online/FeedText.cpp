/*
 * Turns the two server texts into plain structures, with SplitRemoteLines as the shared first
 * step. Unreadable parts are skipped, so callers get empty strings or unset optionals instead of
 * an error.
 */
#include "game/online/FeedText.h"

#include <algorithm>

#include "game/app/Globals.h"
#include "game/online/PlainText.h"
#include "game/persistence/Utf16.h"

namespace game {

std::vector<std::string> SplitRemoteLines(std::string_view body) {
  std::string text = ReplaceAll(body, "\n\n", "\n");
  text = ReplaceAll(std::move(text), "\r\n", "\n");
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs one step past the end to emit the last line, so an empty text still gives one empty line.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.emplace_back(text, start, i - start);
      start = i + 1;
    }
  }
  return lines;
}

FeedSections ParseFeedSections(std::string_view body) {
  // Not UTF-8 bytes become U+FFFD, as the save would store the options they carry.
  const std::vector<std::string> lines = SplitRemoteLines(ToValidUtf8(body));
  FeedSections out;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (!lines[i].starts_with('[')) continue;
    std::string content;
    size_t j = i + 1;
    for (; j < lines.size() && !lines[j].starts_with('['); ++j) {
      // Puts line breaks between content lines only, so the first line gets none before it.
      if (j > i + 1) content += '\n';
      content += lines[j];
    }
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
      content.pop_back();
    }
    const std::string name = LowerAscii(lines[i]);
    // These tests are not exclusive: "[options banner]" fills both fields. An empty section also
    // replaces an earlier one.
    if (name.find("options") != std::string::npos) out.optionsText = content;
    if (name.find("interstitial") != std::string::npos) out.interstitialText = content;
    if (name.find("banner") != std::string::npos) out.bannerText = content;
    // The loop's own increment then lands on the next header instead of stepping over it.
    i = j - 1;
  }
  return out;
}

CodeFileValues ParseCodeFile(std::string_view body) {
  CodeFileValues out;
  for (const std::string& line : SplitRemoteLines(body)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = LowerAscii(std::string_view(line).substr(0, eq));
    std::string_view value = std::string_view(line).substr(eq + 1);
    value = value.substr(0, value.find('='));  // further parts are ignored
    // A failed parse gives a negative number, so the range check below rejects it too.
    constexpr int32_t kBad = -1;
    const int32_t number = Globals::TryParseInt(value, kBad);
    if (number < 0 || number > MAX_CODE_FILE_VALUE) continue;
    // When a key repeats, the last valid value wins; a bad one leaves the earlier value in place.
    if (key == "stars") out.stars = number;
    if (key == "completedboards") out.completedBoards = number;
  }
  return out;
}

bool IsUsableRemoteText(std::string_view body) {
  return !body.empty() && LowerAscii(body).find("internal server error") == std::string::npos;
}

}  // namespace game
