#pragma once
// An on-screen button: a touch box on the interface layer, the name of the button command it
// runs ("SceneMain.ButtonHint") and a short pressed look (the node dips to 92 % and springs
// back). Taps reach buttons through FindInterfaceTap, which asks the interface camera's hit
// test what lies under the pixel.
//
// Decision: any interface collider that is not a button (a panel's backing) still takes the
// tap, so a tap on a menu bar's empty space never falls through to the tiles under it.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class BoxCollider;
class InterfaceCamera;
class Node;
class Scene;
}  // namespace engine

namespace game {

class ButtonBehaviour : public engine::Component {
 public:
  ButtonBehaviour() = default;
  explicit ButtonBehaviour(std::string commandName) : command(std::move(commandName)) {}

  std::string command;
  // Presses counted for tests and scripts.
  int presses = 0;

  // Runs the command (through the App's command registry) and plays the pressed look.
  // False when the command is not registered.
  bool Press();
  void Awake() override;

 private:
  engine::BoxCollider* collider_ = nullptr;
};

struct InterfaceTap {
  // The nearest interface collider under the pixel, or null.
  engine::Node* node = nullptr;
  // Its button, when it is one.
  ButtonBehaviour* button = nullptr;
  bool consumed() const { return node != nullptr; }
};

// What the interface layer holds under screen pixel `pixel`.
InterfaceTap FindInterfaceTap(engine::Scene& scene, const engine::InterfaceCamera& camera,
                              engine::Vec2 pixel);

}  // namespace game
