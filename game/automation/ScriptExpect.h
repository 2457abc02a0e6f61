#pragma once
// `expect FIELD CHECK`: the check a scenario script makes of the state that `dump` would
// print, so that a script is its own test. FIELD is a path into the dump object whose steps
// are joined by '.', where a member name may hold dots itself ("prefs.s.o.Tileset" is the
// member "s.o.Tileset" of "prefs"), and a number indexes an array ("log.0"). CHECK is
//   absent | present | contains TEXT | JSON
// where TEXT is matched inside a string, or inside any string of an array, and JSON is
// compared as a value (a preference value is a string: write "1", not 1).
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace game::automation {

// The value at `path`, or null when there is none.
const engine::Json* FindDumpPath(const engine::Json& dump, const std::string& path);

// Throws ExpectationFailed (or ScriptError for a malformed check) unless `dump` passes.
void CheckExpectation(const engine::Json& dump, const std::vector<std::string>& args);

}  // namespace game::automation
