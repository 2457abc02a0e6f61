// tessaroon-server: content, feed, accounts, support and error reports over HTTPS.
#include <malloc.h>

#include <string>
#include <vector>

#include "server/Cli.h"

int main(int argc, char** argv) {
  // Each save passes through buffers of a few hundred KB on many threads: kept in the heap
  // rather than mapped and unmapped (and faulted in again) for every request.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  return server::RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
