#pragma once
// Base of the game's own scene components. It adds to engine::Component only what every game
// component shares: its App (through the scene), `trans`, the component's node under the
// name the game's code uses, and the two game-pause hooks, which do nothing unless a
// component overrides them (no caller in the game uses them; they exist so that screens can
// react to a game-level pause later).
//
// Kept minimal on purpose: panels (QuorvinPanel) and every screen derive from it, so anything
// added here is inherited by all of them.
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace game {

class App;

// The App that runs `component`'s scene, the owner the App sets on it; an error for a scene
// that no App owns. For the game's components that derive from engine::Component directly.
App& AppOf(const engine::Component& component);
// The same, or null for a scene that no App owns (a component that can also run loose).
App* OwningApp(const engine::Component& component);

class QuorvinComponent : public engine::Component {
 public:
  // The component's scene node, looked up on first use and then kept. The engine binds a
  // component to its node for the component's whole life, so the cached pointer cannot go
  // stale.
  engine::Node& trans() {
    if (!trans_) trans_ = &node();
    return *trans_;
  }

  // The App that runs the component's scene, handed down by the scene (its owner); an error
  // for a component in a scene that no App owns.
  App& app() const { return AppOf(*this); }

  virtual void OnGamePaused() {}
  virtual void OnGameUnpaused() {}

 private:
  engine::Node* trans_ = nullptr;
};

}  // namespace game
