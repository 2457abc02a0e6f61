#include "game/settings/TextTable.h"

#include "engine/core/TextFiles.h"

namespace game {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsIdLine(std::string_view line) {
  return !line.empty() && line.front() == '[';
}

// The line without its first and last character; lines too short for that give "".
std::string IdOf(std::string_view line) {
  return line.size() < 2 ? std::string() : AsciiUpper(line.substr(1, line.size() - 2));
}

// Joins the text lines of one entry: leading empty lines vanish, trailing line-end
// characters are stripped after joining.
std::string JoinText(const std::vector<std::string_view>& lines, size_t first, size_t last) {
  while (first < last && lines[first].empty()) ++first;
  std::string text;
  for (size_t i = first; i < last; ++i) {
    if (i > first) text.append(kLineEnd);
    text.append(lines[i]);
  }
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

}  // namespace

void TextCoreItem::SetText(std::string raw_text) {
  text_ = std::move(raw_text);
  shown_ = ConvertColorBraces(text_);
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ConvertColorBraces(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '{') {
      out.append("^c");
    } else if (c != '}') {
      out.push_back(c);
    }
  }
  return out;
}

TextTableParse ParseTextTable(std::string_view resource) {
  TextTableParse result;
  const std::vector<std::string_view> lines = engine::SplitLines(resource, kLineEnd);
  // Line 0 is an ID line whatever it starts with; later ID lines start with "[".
  size_t id_line = 0;
  while (id_line < lines.size()) {
    size_t next = id_line + 1;
    while (next < lines.size() && !IsIdLine(lines[next])) ++next;
    // An ID line with nothing after it, not even a line end, is not an entry.
    if (id_line + 1 < lines.size()) {
      std::string id = IdOf(lines[id_line]);
      if (result.table.find(id) != result.table.end()) {
        result.duplicateIds.push_back(std::move(id));
      } else {
        TextCoreItem item(id, JoinText(lines, id_line + 1, next));
        result.table.emplace(std::move(id), std::move(item));
      }
    }
    id_line = next;
  }
  return result;
}

}  // namespace game
