#pragma once
// The subcommands of tessaroon-cli that live in the game library, so that tests call them as
// functions. `args` are the words after the subcommand's name; the result is the exit code.
#include <iosfwd>
#include <string>
#include <vector>

namespace game::automation {

// deal FILE [--tileset NAME] [--seed N]: one JSON object of the deal. Exit 2 for an unknown
// tile set, a layout that does not exist or is malformed, or bad arguments.
int RunDealCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// verify-layouts [--deals K] [--seed N] [--boards DIR] [--manifest FILE]: every layout of the
// package (or of DIR) read, checked against the manifest and dealt K times. Exit 0 when all
// pass, 1 when any fails, 2 for bad arguments.
int RunVerifyLayoutsCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// run SCRIPT|- [--data-dir DIR] [--size WxH]: the script runner. Exit 0, 1 (an `expect`
// failed) or 2 (a script error).
int RunScriptCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);

}  // namespace game::automation
