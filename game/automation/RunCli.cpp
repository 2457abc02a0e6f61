#include <fstream>
#include <iostream>

#include "engine/core/Log.h"
#include "game/automation/CliArgs.h"
#include "game/automation/CliCommands.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"

namespace game::automation {

int RunScriptCli(const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  RunOptions options;
  options.display = RunOptions::Display::Offscreen;
  options.sound = false;
  options.network = false;
  std::string scriptPath;
  try {
    CliArgs args = ParseCliArgs(words, {"--data-dir", "--size"}, {"--speech"});
    // Spoken feedback on for the run; what it says is recorded and shown by `dump`.
    options.speech = args.Switch("--speech");
    if (args.positional.size() != 1) throw ScriptError("one SCRIPT (a file, or - for stdin)");
    scriptPath = args.positional[0];
    if (auto dir = args.Flag("--data-dir")) {
      if (dir->empty()) throw ScriptError("--data-dir needs a folder");
      options.dataDir = *dir;
    }
    if (auto size = args.Flag("--size")) ParseSize(*size, options.width, options.height);
  } catch (const ScriptError& e) {
    err << "run: " << e.what() << '\n'
        << "usage: run SCRIPT|- [--data-dir DIR] [--size WxH] [--speech]\n";
    return 2;
  }
  std::ifstream file;
  std::istream* script = &in;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      err << "run: cannot read " << scriptPath << '\n';
      return 2;
    }
    script = &file;
  }
  // The game log goes into `dump`; standard error keeps only the runner's own messages.
  engine::Log::SetEcho(false);
  int code = 0;
  {
    const ScriptRegistry registry = BuildScriptRegistry();
    ScriptSession session(options, out);
    code = RunScript(*script, registry, session, err);
  }
  engine::Log::SetEcho(true);
  return code;
}

}  // namespace game::automation
