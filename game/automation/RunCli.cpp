#include <fstream>
#include <iostream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/store/FolderLock.h"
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
  std::string tracePath;
  try {
    CliArgs args = ParseCliArgs(words, {"--data-dir", "--size", "--trace", "--server", "--ca-file"},
                                {"--speech"});
    // Spoken feedback on for the run; what it says is recorded and shown by `dump`.
    options.speech = args.Switch("--speech");
    if (args.positional.size() != 1) throw ScriptError("one SCRIPT (a file, or - for stdin)");
    scriptPath = args.positional[0];
    if (auto dir = args.Flag("--data-dir")) {
      if (dir->empty()) throw ScriptError("--data-dir needs a folder");
      options.dataDir = *dir;
    }
    // A run against a server of its own (a local tessaroon-server) speaks to the network.
    if (auto server = args.Flag("--server")) {
      if (server->empty()) throw ScriptError("--server needs an address");
      options.serverBase = *server;
      options.network = true;
    }
    if (auto ca = args.Flag("--ca-file")) options.caFile = *ca;
    if (auto size = args.Flag("--size")) ParseSize(*size, options.width, options.height);
    if (auto trace = args.Flag("--trace")) {
      if (trace->empty()) throw ScriptError("--trace needs a file");
      tracePath = *trace;
    }
  } catch (const ScriptError& e) {
    err << "run: " << e.what() << '\n'
        << "usage: run SCRIPT|- [--data-dir DIR] [--size WxH] [--trace FILE] [--speech] "
           "[--server URL [--ca-file FILE]]\n";
    return 2;
  }
  // A game that already runs on this folder would have its saves overwritten by this run.
  std::optional<engine::FolderLock> lock;
  if (!options.dataDir.empty()) {
    lock.emplace(options.dataDir);
    if (lock->busy()) {
      err << "run: the data folder " << options.dataDir
          << " is in use by another copy of the game; close it or give another --data-dir\n";
      return 2;
    }
    if (lock->status() == engine::FolderLock::Status::Failed) {
      err << "run: the data folder cannot be locked: " << lock->error() << '\n';
    }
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
  std::ofstream trace;
  if (!tracePath.empty()) {
    trace.open(tracePath);
    if (!trace) {
      err << "run: cannot write " << tracePath << '\n';
      return 2;
    }
  }
  // The game log goes into `dump`; standard error keeps only the runner's own messages.
  engine::Log::SetEcho(false);
  int code = 0;
  {
    const ScriptRegistry registry = BuildScriptRegistry();
    ScriptSession session(options, out);
    code = RunScript(*script, registry, session, err, trace.is_open() ? &trace : nullptr);
  }
  engine::Log::SetEcho(true);
  return code;
}

}  // namespace game::automation
