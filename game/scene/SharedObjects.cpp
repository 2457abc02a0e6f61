#include "game/scene/SharedObjects.h"

#include <memory>

#include "game/scene/Globals.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"

namespace game {

void CreateSharedObjects(Globals& g) {
  if (!g.options) g.options = std::make_shared<Options>();
  if (!g.onlineOptions) g.onlineOptions = std::make_shared<OnlineOptions>();
}

}  // namespace game
