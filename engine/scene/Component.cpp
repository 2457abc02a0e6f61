/*
 * Links a component to the services of the scene its node belongs to. Routines and delayed calls
 * are registered under the component's own address, which lets the destructor end them all. The
 * accessors need node_, so they can't be used before the component is attached, for instance in a
 * constructor.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"

namespace engine {

Component::~Component() {
  // A component that was never attached has no scene to reach.
  if (node_) {
    Services& s = node_->scene().services();
    s.routines.StopAll(this);
    s.delayed.Cancel(this);
  }
}

Scene& Component::scene() const {
  return node_->scene();
}
Services& Component::services() const {
  return node_->scene().services();
}

void Component::RequestFrame() const {
  services().frameRequests.Now();
}

bool Component::IsActiveAndEnabled() const {
  return enabled && node_ && node_->ActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
  return services().routines.Start(std::move(routine), this);
}
void Component::StopRoutine(RoutineId id) {
  services().routines.Stop(id);
}
void Component::StopAllRoutines() {
  services().routines.StopAll(this);
}
void Component::Invoke(double seconds, std::function<void()> call) {
  services().delayed.Invoke(this, seconds, std::move(call));
}
void Component::CancelInvoke() {
  services().delayed.Cancel(this);
}

}  // namespace engine
