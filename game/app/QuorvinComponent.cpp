/*
 * Finds the App behind a component through its scene's owner, with one form that returns null and
 * one that throws.
 */
#include "game/app/QuorvinComponent.h"

#include <stdexcept>

#include "engine/scene/Scene.h"
#include "game/app/App.h"

namespace game {

App* OwningApp(const engine::Component& component) {
  // The cast gives null both for a scene without an owner and for an owner that is not an App.
  return dynamic_cast<App*>(component.scene().owner());
}

App& AppOf(const engine::Component& component) {
  App* owner = OwningApp(component);
  if (!owner) throw std::logic_error("a game component in a scene that no App owns");
  return *owner;
}

}  // namespace game
