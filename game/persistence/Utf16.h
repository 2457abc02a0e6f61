#pragma once
// UTF-16 code units in and out of UTF-8, defined once in protocol/ with the save scramble.
#include "protocol/Utf16.h"

namespace game {
using protocol::IsValidUtf8;
using protocol::ToValidUtf8;
using protocol::Utf16ToUtf8;
using protocol::Utf8ToUtf16;
using protocol::Utf8ToUtf16Strict;
}  // namespace game
