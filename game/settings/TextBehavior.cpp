#include "game/settings/TextBehavior.h"

#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/settings/TextManager.h"

namespace game {

void TextBehavior::Awake() {
  if (App* app = OwnerAppOf(*this)) app->globals().ListLocalizeText.emplace_back(this);
}

engine::TextLabel* TextBehavior::label() const {
  return node().GetComponent<engine::TextLabel>();
}

void TextBehavior::SetLocalizedText() {
  App* app = OwnerAppOf(*this);
  if (!app) return;
  tempText = LookUpText(app->globals(), TextID);
  // The label lays out its text afresh when the text changes, so there is no capacity to
  // reserve and nothing to commit.
  if (engine::TextLabel* l = label()) l->SetText(tempText);
}

}  // namespace game
