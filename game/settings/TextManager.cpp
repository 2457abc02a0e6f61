/*
 * Keeps the text table in memory and answers lookups from it. A language name leads to a resource
 * under "text/", which is parsed into a map keyed by upper-cased ID; lookups upper-case their
 * argument the same way. Loading replaces the whole map, so a pointer from Find must not be kept
 * across a load. Replacements made in the texts live only in the map, so they have to be made
 * again after every Refresh.
 */
#include "game/settings/TextManager.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"
#include "game/app/Globals.h"
#include "game/settings/TextLanguage.h"

namespace game {
namespace {

// Every occurrence of `find` (not empty) in `text` replaced, left to right, without
// looking again at what was put in.
std::string ReplaceAll(const std::string& text, std::string_view find, std::string_view replace) {
  size_t pos = text.find(find);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // The search resumes behind the whole match: replacing "aa" by "b" in "aaa" gives "ba".
  for (; pos != std::string::npos; pos = text.find(find, from)) {
    out.append(text, from, pos - from);
    out.append(replace);
    from = pos + find.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

}  // namespace

bool TextManager::ReadFile(std::string_view fileName) {
  const std::string path = "text/" + std::string(fileName);
  std::optional<std::string> resource;
  if (resources_) resource = resources_->ReadText(path);
  if (!resource) {
    engine::Log::Error("Text table not found: {}", path);
    return false;
  }
  Load(*resource);
  return true;
}

// The parsed entries own their strings, so `resource` may go away once this returns.
void TextManager::Load(std::string_view resource) {
  TextTableParse parsed = ParseTextTable(resource);
  for (const std::string& id : parsed.duplicateIds) {
    engine::Log::Warn("Text ID appears more than once, the first text is kept: {}", id);
  }
  textList = std::move(parsed.table);
}

const TextCoreItem* TextManager::Find(std::string_view ID) const {
  // IDs are short; a longer one is upper-cased on the heap rather than rejected.
  std::array<char, 64> buffer;
  std::string heap;
  std::string_view key;
  if (ID.size() <= buffer.size()) {
    for (size_t i = 0; i < ID.size(); ++i) {
      const char c = ID[i];
      buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    key = std::string_view(buffer.data(), ID.size());
  } else {
    heap = AsciiUpper(ID);
    key = heap;
  }
  const auto it = textList.find(key);
  return it == textList.end() ? nullptr : &it->second;
}

std::string TextManager::GetText(std::string_view ID, std::string_view requireLastCharacter) const {
  const TextCoreItem* item = Find(ID);
  // Returns before the suffix is considered, so a missing ID gives "" even when " " is required.
  if (!item) {
    engine::Log::Write(engine::LogLevel::Debug, "Missing Text ID: " + std::string(ID));
    return {};
  }
  const std::string& shown = item->shown();
  if (requireLastCharacter.empty() || shown.ends_with(requireLastCharacter)) return shown;
  std::string out;
  out.reserve(shown.size() + requireLastCharacter.size());
  out.append(shown).append(requireLastCharacter);
  return out;
}

void TextManager::Refresh() {
  // The result is not needed: on failure the old table stays and the labels read from that.
  ReadFile(Globals::GetLanguageString());
  UpdateAllLocalizedText();
}

void TextManager::ReplaceOnAll(std::string_view find, std::string_view replace) {
  if (find.empty()) return;  // an empty pattern would match between every two characters
  for (auto& [id, item] : textList) {
    if (item.text().find(find) == std::string::npos) continue;
    // The raw text is searched, with colours still as "{FF0F}"; SetText then rebuilds the shown
    // form.
    item.SetText(ReplaceAll(item.text(), find, replace));
  }
}

std::string LookUpText(const Globals& globals, std::string_view ID) {
  return globals.textManager ? globals.textManager->GetText(ID) : std::string(ID);
}

}  // namespace game
