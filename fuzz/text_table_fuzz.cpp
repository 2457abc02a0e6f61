// Any bytes as a text table (the tables are packaged files, but a damaged install or a
// hand-edited table must not take the game down): the reader never crashes and keeps its
// rules, and lookups and the desktop word swap work on whatever it built.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/settings/TextCase.h"
#include "game/settings/TextManager.h"
#include "game/settings/TextTable.h"

using game::TextManager;

static void CheckEntry(const std::string& id, const game::TextCoreItem& item) {
  if (item.ID != id) std::abort();
  for (char c : id) {
    if (c >= 'a' && c <= 'z') std::abort();  // keys are upper-cased
  }
  const std::string& text = item.text();
  if (!text.empty() && (text.back() == '\r' || text.back() == '\n')) std::abort();
  // No text line may begin with "[": such a line would have been an ID line.
  if (text.starts_with("[") || text.find("\r\n[") != std::string::npos) std::abort();
  if (item.shown().find_first_of("{}") != std::string::npos) std::abort();
  if (item.shown() != game::ConvertColorBraces(text)) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TextManager texts;
  texts.Load(bytes);
  if (texts.textList.size() > bytes.size()) std::abort();
  for (const auto& [id, item] : texts.textList) {
    CheckEntry(id, item);
    // Lookups in lower case find the same entry, and the required last character holds.
    std::string lower = id;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (texts.Find(lower) != &item) std::abort();
    if (!texts.GetText(lower, "!").ends_with("!")) std::abort();
  }
  // The first bytes as a word to swap everywhere, as the desktop build does.
  const std::string_view find = bytes.substr(0, size % 7);
  const std::string lower = game::Utf8ToLower(find);
  texts.ReplaceOnAll(find, "x{1}");
  texts.ReplaceOnAll(lower, "");
  for (const auto& [id, item] : texts.textList) {
    if (item.shown() != game::ConvertColorBraces(item.text())) std::abort();
  }
  return 0;
}
