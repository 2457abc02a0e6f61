#pragma once
// The call stack of the calling thread as text, one frame a line, for error reports.
#include <string>

namespace engine {

// Up to `max_frames` frames, leaving out the innermost `skip` (this function included);
// empty when the platform gives none.
std::string CaptureStack(int skip = 1, int max_frames = 32);

}  // namespace engine
