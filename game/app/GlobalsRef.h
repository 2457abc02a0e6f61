#pragma once
// A non-owning reference to a scene component that reads null once the component is gone,
// for the slots and registries of Globals that point into the scene.
//
// The component is found again through a weak reference to its node: Get() is non-null only
// while that node still exists and still carries this very component (same address and same
// dynamic type), so neither a destroyed node nor a removed component leaves a dangling
// pointer. T may be incomplete where the reference is declared; it must be complete where one
// is made from a pointer.
#include <typeinfo>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace game {

namespace detail {
// True when `node_ref` still names a node that carries `component` of dynamic type `type`.
bool ComponentStillAttached(const engine::NodeRef& node_ref, const engine::Component* component,
                            const std::type_info* type);
}  // namespace detail

template <typename T>
class ComponentRef {
 public:
  ComponentRef() = default;
  // Null, or a component already attached to a node.
  explicit ComponentRef(T* component) {
    if (!component) return;
    const engine::Component* base = component;
    typed_ = component;
    base_ = base;
    type_ = &typeid(*base);
    node_ = base->node().ref();
  }

  T* Get() const { return Alive() ? typed_ : nullptr; }
  bool Alive() const { return base_ && detail::ComponentStillAttached(node_, base_, type_); }
  explicit operator bool() const { return Alive(); }
  void Reset() { *this = ComponentRef(); }

 private:
  T* typed_ = nullptr;
  const engine::Component* base_ = nullptr;
  const std::type_info* type_ = nullptr;
  engine::NodeRef node_;
};

}  // namespace game
