// Script lines, their arguments and the layout manifest come from files a user writes: none
// of their readers may crash, whatever the bytes. Bad input is reported as a ScriptError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/automation/LayoutManifest.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  game::automation::ReadLayoutManifest(text);
  for (const std::string& word : game::automation::SplitScriptLine(text)) {
    try {
      game::automation::ParseLocalDateTime(word);
    } catch (const game::automation::ScriptError&) {
    }
    try {
      game::automation::ParseKeyName(word);
    } catch (const game::automation::ScriptError&) {
    }
  }
  return 0;
}
