/*
 * Draws an integer from the current App's random source, or gives the minimum where there is no
 * App.
 */
#include "game/ui/qTools.h"

#include <cassert>

#include "game/app/App.h"

namespace game {

int32_t qTools::Random(int32_t minInclusive, int32_t maxInclusive) {
  App* app = App::Current();
  assert(app && "qTools::Random needs a current App");
  if (!app) return minInclusive;
  return app->services().random.Range(minInclusive, maxInclusive);
}

}  // namespace game
