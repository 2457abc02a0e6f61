/*
 * Walks the stack with glibc's backtrace and joins the symbol texts with newlines.
 */
#include "engine/core/Stack.h"

#include <execinfo.h>

#include <cstdlib>
#include <vector>

namespace engine {

std::string CaptureStack(int skip, int max_frames) {
  // Room for the skipped frames as well, so that max_frames can remain after they are dropped.
  std::vector<void*> frames(static_cast<size_t>(max_frames + skip));
  const int n = backtrace(frames.data(), static_cast<int>(frames.size()));
  if (n <= skip) return {};
  char** names = backtrace_symbols(frames.data() + skip, n - skip);
  if (!names) return {};
  std::string out;
  for (int i = 0; i < n - skip; ++i) {
    if (i) out += '\n';
    out += names[i];
  }
  // The names lie in one malloc block, so a single free releases them all.
  std::free(names);
  return out;
}

}  // namespace engine
