/*
 * Handles a tap on an on-screen button, from finding what lies under the pixel to running the
 * button's named command. FindInterfaceTap takes the front hit on the interface layer and looks
 * for a button on it. Press claims the tap, starts the pressed animation and then runs the command
 * through the owning App, so the animation plays even when the command is unknown.
 */
#include "game/ui/panels/ButtonBehaviour.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/QuorvinComponent.h"

namespace game {
namespace {
constexpr float kPressedScale = 0.92f;
constexpr float kPressedTime = 0.06f;
}  // namespace

void ButtonBehaviour::Awake() {
  collider_ = node().GetComponent<engine::BoxCollider>();
}

bool ButtonBehaviour::Press() {
  ++presses;
  // The tap is the button's: a screen that this tap opens does not take its press as well.
  services().input->TakePress(this);
  engine::Node& n = node();
  engine::TweenManager& tweens = *services().tweens;
  // A quick second press would otherwise leave two scale tweens on one node. The scale restarts
  // from 1, so a button's node has to rest at scale 1.
  tweens.StopAll(&n);
  const engine::Vec3 rest{1, 1, 1};
  n.localScale = rest;
  auto down =
      engine::TweenConfig::ScaleTo({kPressedScale, kPressedScale, 1}, engine::Ease::QuadOut);
  // The node may be gone when the dip ends, so the callback goes through a reference and checks
  // it.
  engine::NodeRef ref = n.ref();
  down.OnComplete([ref, rest] {
    if (engine::Node* p = ref.Get()) {
      p->scene().services().tweens->Start(
          p, kPressedTime * 2, engine::TweenConfig::ScaleTo(rest, engine::Ease::BackOut));
    }
  });
  tweens.Start(&n, kPressedTime, std::move(down));
  App* app = OwnerAppOf(*this);
  if (!app || !app->commands().Invoke(command)) {
    engine::Log::Warn("button {}: no command {}", n.name(), command);
    return false;
  }
  return true;
}

InterfaceTap FindInterfaceTap(engine::Scene& scene, const engine::InterfaceCamera& camera,
                              engine::Vec2 pixel) {
  InterfaceTap tap;
  const auto hits = scene.HitTest(camera.ScreenToWorld(pixel).xy(), engine::kLayerInterface);
  if (hits.empty()) return tap;
  tap.node = hits.front().node;
  tap.button = tap.node->GetComponent<ButtonBehaviour>();
  return tap;
}

}  // namespace game
