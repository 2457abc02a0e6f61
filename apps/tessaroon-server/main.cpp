// tessaroon-server: content, feed, accounts, support and error reports over HTTPS.
#include <string>
#include <vector>

#include "server/Cli.h"

int main(int argc, char** argv) {
  return server::RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
