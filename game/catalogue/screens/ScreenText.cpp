#include "game/catalogue/screens/ScreenText.h"

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/TextManager.h"

namespace game::lists {

std::string Text(std::string_view id) {
  if (!App::Current()) return {};
  const auto& texts = Globals::Get().textManager;
  return texts ? texts->GetText(id) : std::string();
}

}  // namespace game::lists
