#pragma once
// The dealing stream lives with the board's rules; automation keeps its old names for it.
#include "game/board/rules/DealingRandom.h"

namespace game::automation {

using rules::DealingRandom;
using rules::DealingSeed;

}  // namespace game::automation
