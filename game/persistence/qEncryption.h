#pragma once
// The save scramble is part of the wire format shared with the server; it is defined once in
// protocol/ and used here under the game's namespace.
#include "protocol/qEncryption.h"

namespace game {
using protocol::qEncryption;
}  // namespace game
