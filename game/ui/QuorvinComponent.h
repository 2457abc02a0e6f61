#pragma once
// Base of the game's own scene components. It adds to engine::Component only what every game
// component shares: `trans`, the component's node under the name the game's code uses, and
// the two game-pause hooks, which do nothing unless a component overrides them.
//
// Kept minimal on purpose: panels (QuorvinPanel) and every screen derive from it, so anything
// added here is inherited by all of them.
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace game {

class QuorvinComponent : public engine::Component {
 public:
  // The component's scene node. The engine binds it when the component is added, so there is
  // nothing to look up or cache.
  engine::Node& trans() const { return node(); }

  virtual void OnGamePaused() {}
  virtual void OnGameUnpaused() {}
};

}  // namespace game
