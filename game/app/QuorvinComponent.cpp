#include "game/app/QuorvinComponent.h"

#include <stdexcept>

#include "engine/scene/Scene.h"
#include "game/app/App.h"

namespace game {

App& AppOf(const engine::Component& component) {
  auto* owner = dynamic_cast<App*>(component.scene().owner());
  if (!owner) throw std::logic_error("a game component in a scene that no App owns");
  return *owner;
}

}  // namespace game
