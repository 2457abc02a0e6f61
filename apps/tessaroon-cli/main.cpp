// tessaroon-cli: the game without a window. Each subcommand is one entry of the table below;
// its implementation lives in the game library so that tests can call it directly.
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "game/app/Globals.h"
#include "game/automation/CliCommands.h"
#include "game/persistence/SaveCli.h"

namespace {

using Args = std::vector<std::string>;

// A command is its typed name, the help text that follows the program name, and the function to
// run. What run returns becomes the exit status of the process.
struct Subcommand {
  const char* name;
  const char* usage;
  std::function<int(const Args&)> run;
};

int Version(const Args&) {
  std::cout << game::Globals::GAMENAME << ' ' << game::Globals::VERSION << " ("
            << game::Globals::VERSIONCODE << ")\n";
  return 0;
}

const std::vector<Subcommand>& Subcommands() {
  namespace a = game::automation;
  // Built on the first call and shared by main and Usage, so a new entry is both dispatched and
  // listed in the help. The lambdas bind the standard streams here, because the implementations
  // take their streams as parameters.
  static const std::vector<Subcommand> table = {
      {"--version", "--version", Version},
      {"run",
       "run SCRIPT|- [--data-dir DIR] [--size WxH] [--trace FILE] [--speech] [--server URL] "
       "[--ca-file FILE]",
       [](const Args& args) { return a::RunScriptCli(args, std::cin, std::cout, std::cerr); }},
      {"deal", "deal FILE [--tileset NAME] [--seed N]",
       [](const Args& args) { return a::RunDealCli(args, std::cout, std::cerr); }},
      {"verify-layouts", "verify-layouts [--deals K] [--seed N] [--boards DIR [--manifest FILE]]",
       [](const Args& args) { return a::RunVerifyLayoutsCli(args, std::cout, std::cerr); }},
      {"save", "save decode [--data-dir DIR] [--slot save|c.save|k.save] [--backup] | save encode",
       [](const Args& args) { return game::RunSaveCommand(args, std::cin, std::cout, std::cerr); }},
  };
  return table;
}

// Serves both a missing and an unknown command; main returns its 2 as the exit status.
int Usage() {
  std::cerr << "usage:\n";
  for (const Subcommand& s : Subcommands()) std::cerr << "  tessaroon-cli " << s.usage << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before argv is read further: with argc 1, argv + 2 would lie beyond argv + argc and
  // the range for args would run backwards.
  if (argc < 2) return Usage();
  const std::string name = argv[1];
  // The handler sees neither the program nor the command name: "save decode --backup" gives
  // {"decode", "--backup"}.
  Args args(argv + 2, argv + argc);
  for (const Subcommand& s : Subcommands()) {
    if (name == s.name) return s.run(args);
  }
  std::cerr << "tessaroon-cli: unknown command '" << name << "'\n";
  return Usage();
}
