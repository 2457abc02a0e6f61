#pragma once
// The colours of list rows: every row is white at 5 %, the current board and its group carry
// the accent, a daily board's row the daily blue.
#include "engine/core/Math.h"

namespace game::lists {

inline constexpr engine::Color ITEM_UNSELECTED_1{1, 1, 1, 0.05f};
inline constexpr engine::Color ITEM_SELECTED{186 / 255.0f, 28 / 255.0f, 42 / 255.0f, 1};
inline constexpr engine::Color ITEM_DAILY{32 / 255.0f, 91 / 255.0f, 111 / 255.0f, 1};

// The frame behind every row (a rounded rectangle, tinted by the colours above).
inline constexpr const char* kRowFrame = "list-row";

}  // namespace game::lists
