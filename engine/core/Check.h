#pragma once
// An assertion that does not abort: a programmer error is logged as an assertion (with the
// stack, or "file:line" where there is none) and the game goes on. The expression's value is
// the condition, so a caller can skip the step that needs it:
//
//   if (!TESS_CHECK(index < size)) return;
#include <string_view>

namespace engine::detail {
void CheckFailed(std::string_view condition, std::string_view file, int line);
}  // namespace engine::detail

#define TESS_CHECK(cond) \
  ((cond) ? true : (::engine::detail::CheckFailed(#cond, __FILE__, __LINE__), false))
