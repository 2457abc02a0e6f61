/*
 * Looks up a screen's text through the app that owns it, giving an empty string when there is
 * none.
 */
#include "game/catalogue/screens/ScreenText.h"

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/settings/TextManager.h"

namespace game::lists {

std::string Text(const engine::Component& screen, std::string_view id) {
  App* app = OwnerAppOf(screen);
  if (!app) return {};
  return LookUpText(app->globals(), id);
}

}  // namespace game::lists
