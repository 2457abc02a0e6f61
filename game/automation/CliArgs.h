#pragma once
// The words after a subcommand of tessaroon-cli: positional words, "--name VALUE" flags from
// a fixed list and "--name" switches (no value) from another. An unknown flag, a flag without its
// value or a repeated flag is a ScriptError, which the subcommands turn into exit code 2.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game::automation {

struct CliArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> flags;
  std::vector<std::string> switches;

  std::optional<std::string> Flag(const std::string& name) const;
  bool Switch(const std::string& name) const;
};

// A lone "-" is positional (standard input).
CliArgs ParseCliArgs(const std::vector<std::string>& words, const std::vector<std::string>& known,
                     const std::vector<std::string>& knownSwitches = {});

}  // namespace game::automation
