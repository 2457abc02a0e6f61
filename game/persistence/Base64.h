#pragma once
// Base64 of the save texts, defined once in protocol/ with the scramble it carries.
#include "protocol/Base64.h"

namespace game {
using protocol::Base64Decode;
using protocol::Base64Encode;
}  // namespace game
