#include "game/scene/SharedObjects.h"

#include "game/scene/Globals.h"

namespace game {

void CreateSharedObjects(Globals& /*globals*/) {}

}  // namespace game
