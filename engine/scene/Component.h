#pragma once
// Base of everything that lives on a node and takes part in the frame loop.
//
// Lifecycle: Awake when added, Start before its first Update (only while its node is active
// in the hierarchy and it is enabled), Update once per frame, OnPause/OnResume when the app
// loses and regains focus, OnQuit once at the end of the run, OnDestroy before it goes.
// Routines and delayed calls started through a component are owned by it and end with it.
#include "engine/time/Routine.h"

namespace engine {

class Node;
class Scene;
struct Services;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node& node() const { return *node_; }
  Scene& scene() const;
  Services& services() const;
  // Asks for another frame soon: a component that changes what is drawn outside tweens and
  // routines (a glide, particles, a fading label) calls it each frame it does, so that a
  // window which sleeps while nothing moves keeps drawing it.
  void RequestFrame() const;

  bool enabled = true;
  bool started() const { return started_; }
  // Node active in hierarchy and component enabled.
  bool IsActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void OnPause() {}
  virtual void OnResume() {}
  virtual void OnQuit() {}
  virtual void OnDestroy() {}

  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  void Invoke(double seconds, std::function<void()> call);
  void CancelInvoke();

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool started_ = false;
  bool awoken_ = false;
};

}  // namespace engine
