#pragma once
// The text table of the current language and the lookups every screen makes through it.
//
// The table is keyed by the upper-cased ID and every entry keeps its text already converted
// for display, so GetText is one hash probe and one copy: the key is upper-cased into a small
// stack buffer rather than a new string. ReadFile replaces the table as a whole; a resource
// that cannot be found leaves the current table in place (a screen full of empty labels helps
// nobody), and the failure is logged.
#include <string>
#include <string_view>

#include "game/settings/TextCoreItem.h"
#include "game/settings/TextTable.h"

namespace engine {
class Resources;
}

namespace game {

class Globals;

class TextManager {
 public:
  static constexpr std::string_view NEWLINE = "\r\n";

  // The packaged texts are read from `resources` (not owned; the App's). Without them (a table
  // made with Load alone) ReadFile finds nothing and says so.
  explicit TextManager(const engine::Resources* resources = nullptr) : resources_(resources) {}

  // Upper-cased ID -> entry; replaced as a whole by ReadFile and Load.
  TextTableMap textList;

  // Loads the packaged resource "text/" + `fileName` through the resources handed in.
  // Returns false (and keeps the table) when the resource is missing.
  bool ReadFile(std::string_view fileName);
  // Builds the table from a resource's bytes.
  void Load(std::string_view resource);

  // The display text of `ID` (any letter case), with `requireLastCharacter` appended unless
  // the text already ends with it. A missing ID logs "Missing Text ID: " + ID and gives "".
  std::string GetText(std::string_view ID, std::string_view requireLastCharacter = {}) const;
  // The entry of `ID` (any letter case), or null; no log line.
  const TextCoreItem* Find(std::string_view ID) const;

  // ReadFile of the current language, then every localised label takes its text again.
  void Refresh();
  // Replaces every `find` by `replace` in the text of every entry.
  void ReplaceOnAll(std::string_view find, std::string_view replace);

 private:
  const engine::Resources* resources_;
};

// The text of `ID` from the text manager that `globals` holds (GetText: an ID its table lacks
// gives ""). While there is no text manager yet (early start, tests, tools), the ID itself, so
// that whatever shows then is at least readable. The one lookup for code outside the text
// manager.
std::string LookUpText(const Globals& globals, std::string_view ID);

}  // namespace game
