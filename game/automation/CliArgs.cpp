/*
 * Sorts a subcommand's words in one pass from left to right and throws at the first bad one, so a
 * caller gets a complete CliArgs or none; lookups then take names with their dashes, as in
 * "--seed".
 */
#include "game/automation/CliArgs.h"

#include <algorithm>

#include "game/automation/Script.h"

namespace game::automation {

std::optional<std::string> CliArgs::Flag(const std::string& name) const {
  auto it = flags.find(name);
  if (it == flags.end()) return std::nullopt;
  return it->second;
}

bool CliArgs::Switch(const std::string& name) const {
  return std::find(switches.begin(), switches.end(), name) != switches.end();
}

CliArgs ParseCliArgs(const std::vector<std::string>& words, const std::vector<std::string>& known,
                     const std::vector<std::string>& knownSwitches) {
  CliArgs args;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Two leading dashes make an option, so "-5" and an empty word are positional too.
    if (w.size() < 2 || w.compare(0, 2, "--") != 0) {
      args.positional.push_back(w);
      continue;
    }
    if (std::find(knownSwitches.begin(), knownSwitches.end(), w) != knownSwitches.end()) {
      if (args.Switch(w)) throw ScriptError(w + " given twice");
      args.switches.push_back(w);
      continue;
    }
    if (std::find(known.begin(), known.end(), w) == known.end()) {
      throw ScriptError("unknown option " + w);
    }
    if (i + 1 >= words.size()) throw ScriptError(w + " needs a value");
    if (!args.flags.emplace(w, words[i + 1]).second) throw ScriptError(w + " given twice");
    // Steps over the value just stored: in `--seed 7 x` the index goes from 0 to 1, and the loop
    // resumes at `x`.
    ++i;
  }
  return args;
}

}  // namespace game::automation
