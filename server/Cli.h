#pragma once
// The commands of tessaroon-server: init, serve, migrate, support, accounts, outbox.
#include <optional>
#include <string>
#include <vector>

namespace server {

// Runs one command line (without the program name); returns the exit status.
int RunCli(const std::vector<std::string>& args);

// A save text with every "qvracc." key removed (object or list form), scrambled again.
// Nullopt when it is not a save text.
std::optional<std::string> StripAccountKeys(const std::string& saveText);

}  // namespace server
