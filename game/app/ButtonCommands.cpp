/*
 * Keeps the commands in one flat list and resolves a name by scanning all of it. Register keeps
 * each pair of class and method unique, so only a bare method name can come out ambiguous. Invoke
 * goes through Find and therefore follows the same rules.
 */
#include "game/app/ButtonCommands.h"

#include <algorithm>

namespace game {

// The owner plays no part in the replacement: a pair registered again by another owner moves to
// that owner, and the first owner's RemoveAll then leaves it alone.
void ButtonCommands::Register(const void* owner, std::string className, std::string method,
                              std::function<void()> command) {
  // A class registers each method once; a newer registration replaces the old one.
  std::erase_if(entries_,
                [&](const Entry& e) { return e.className == className && e.method == method; });
  entries_.push_back({owner, std::move(className), std::move(method), std::move(command)});
}

void ButtonCommands::RemoveAll(const void* owner) {
  std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

ButtonCommands::Lookup ButtonCommands::Find(const std::string& name,
                                            std::function<void()>* command) const {
  const size_t dot = name.find('.');
  const Entry* found = nullptr;
  int matches = 0;
  for (const Entry& e : entries_) {
    // The split is at the first dot: in "SceneMain.ButtonHint" it is at index 9, so the class is
    // the first 9 characters and the method starts at 10.
    const bool hit = dot == std::string::npos
                         ? e.method == name
                         : e.className == name.substr(0, dot) && e.method == name.substr(dot + 1);
    if (hit) {
      found = &e;
      ++matches;
    }
  }
  if (matches == 0) return Lookup::Unknown;
  if (matches > 1) return Lookup::Ambiguous;
  if (command) *command = found->command;
  return Lookup::Found;
}

bool ButtonCommands::Invoke(const std::string& name) const {
  // Find copies the function out, so a command may register or remove entries while it runs
  // without destroying itself. An entry with an empty function does nothing but still counts as
  // invoked.
  std::function<void()> command;
  if (Find(name, &command) != Lookup::Found) return false;
  if (command) command();
  return true;
}

std::vector<std::string> ButtonCommands::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) names.push_back(e.className + "." + e.method);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace game
