#pragma once
// A scene node: a named 2D transform (position with depth, scale, rotation about the view
// axis), a tint colour, an active flag, a hit-test layer, children and components.
//
// Nodes always belong to a Scene and are owned by their parent. The camera looks along +z:
// a smaller z is nearer to the viewer. Destroy() is deferred to the end of the frame, so a
// component may destroy its own node from inside its step.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Component;
class Node;
class Scene;

// A weak reference to a node: Get() is null once the node has been destroyed.
class NodeRef {
 public:
  NodeRef() = default;
  Node* Get() const {
    auto p = slot_.lock();
    return p ? *p : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  friend class Node;
  explicit NodeRef(std::weak_ptr<Node*> slot) : slot_(std::move(slot)) {}
  std::weak_ptr<Node*> slot_;
};

class Node {
 public:
  Node(Scene& scene, std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Scene& scene() const { return scene_; }
  NodeRef ref() const { return NodeRef(self_); }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  std::string tag;

  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees, counter-clockwise about the view axis
  Color color = Color::White();
  int layer = 0;

  bool active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  // Active and every ancestor active.
  bool ActiveInHierarchy() const;
  bool destroyed() const { return destroyed_; }

  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  Node* CreateChild(std::string name);
  // Moves this node under `new_parent` (the scene root when null), keeping its local values.
  void SetParent(Node* new_parent);
  // Moves this node under `new_parent` keeping its world position.
  void SetParentKeepWorld(Node* new_parent);
  // First node named `name` in this subtree (this node included), depth first.
  Node* Find(std::string_view name);
  // A descendant by slash-separated path of names, e.g. "Panel/Title".
  Node* FindPath(std::string_view path);
  size_t IndexInParent() const;

  // World transform (scale and rotation of ancestors applied).
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);
  Vec2 WorldScale() const;
  float WorldRotation() const;
  Vec3 LocalToWorld(Vec3 local_point) const;
  Vec3 WorldToLocal(Vec3 world_point) const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren() {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out) {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (auto& ch : children_) ch->GetComponentsInChildren(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  void RemoveComponent(Component* c);

  // Deferred: the node leaves the scene at the end of the frame.
  void Destroy();

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  std::unique_ptr<Node> DetachFromParent();
  void MarkDestroyed();

  Scene& scene_;
  std::shared_ptr<Node*> self_;
  std::string name_;
  bool active_ = true;
  bool destroyed_ = false;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
