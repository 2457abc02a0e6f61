/*
 * Turns a failed check into a logged assertion and returns to the caller; an empty stack is
 * replaced by a place such as "a.cpp:12".
 */
#include "engine/core/Check.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Stack.h"

namespace engine::detail {

void CheckFailed(std::string_view condition, std::string_view file, int line) {
  std::string stack = CaptureStack(2);
  if (stack.empty()) stack = std::string(file) + ":" + std::to_string(line);
  Log::Assertion("Assertion failed: " + std::string(condition), stack);
}

}  // namespace engine::detail
