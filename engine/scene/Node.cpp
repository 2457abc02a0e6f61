/*
 * Implements the scene tree: ownership, transforms, lookup and deferred destruction. A parent's
 * child list owns its nodes, so reparenting moves the owning pointer while the node's address
 * stays the same. World values are worked out on demand by walking the parent links, so a changed
 * local value needs no refresh. Destroy only marks the subtree and tells the scene, which lets
 * code still running inside the node finish.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/scene/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

Vec2 Rotate(Vec2 v, float degrees) {
  // Skipping the trigonometry keeps unrotated values exact. Otherwise (1, 0) turned by 90 degrees
  // becomes about (0, 1).
  if (degrees == 0) return v;
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Node::Node(Scene& scene, std::string name)
    : scene_(scene), self_(std::make_shared<Node*>(this)), name_(std::move(name)) {}

Node::~Node() {
  *self_ = nullptr;
  // Children first, then this node's components in reverse order of addition.
  children_.clear();
  // OnDestroy runs on all of them before the first is freed, so a component can still reach its
  // siblings here; the child nodes are already gone.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) (*it)->OnDestroy();
  while (!components_.empty()) components_.pop_back();
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_) {
    // A node under a destroyed ancestor counts as inactive at once, before it is removed.
    if (!n->active_ || n->destroyed_) return false;
  }
  return true;
}

Node* Node::CreateChild(std::string name) {
  auto child = std::make_unique<Node>(scene_, std::move(name));
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

std::unique_ptr<Node> Node::DetachFromParent() {
  assert(parent_);
  auto& siblings = parent_->children_;
  auto it =
      std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
  assert(it != siblings.end());
  // Ownership is taken out before the erase, which would otherwise delete this node.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::SetParent(Node* new_parent) {
  if (!new_parent) new_parent = &scene_.root();
  if (new_parent == parent_ || new_parent == this) return;
  // If A holds B, moving A under B walks from B up to A and stops, leaving the tree unchanged. The
  // root is an ancestor of every possible parent in its tree, so it is turned away here too,
  // before DetachFromParent asserts a parent.
  for (Node* a = new_parent; a; a = a->parent_) {
    if (a == this) return;  // would make a cycle
  }
  std::unique_ptr<Node> self = DetachFromParent();
  self->parent_ = new_parent;
  new_parent->children_.push_back(std::move(self));
}

void Node::SetParentKeepWorld(Node* new_parent) {
  // Read before the move, since localPosition means something else under the new parent. Only the
  // position is kept; scale and rotation stay local values.
  const Vec3 world = WorldPosition();
  SetParent(new_parent);
  SetWorldPosition(world);
}

Node* Node::Find(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_) {
    if (Node* n = c->Find(name)) return n;
  }
  return nullptr;
}

Node* Node::FindPath(std::string_view path) {
  Node* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    Node* next = nullptr;
    // The first child with the name is taken and there is no way back: with two children named
    // "Panel", "Panel/Title" searches only the first. An empty path gives this node.
    for (auto& c : cur->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return cur;
}

size_t Node::IndexInParent() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].get() == this) return i;
  }
  return 0;
}

Vec3 Node::LocalToWorld(Vec3 p) const {
  Vec3 v = p;
  for (const Node* n = this; n; n = n->parent_) {
    // Each level scales, then rotates, then shifts. With scale 2, rotation 90 and position (10,
    // 0), the point (1, 0) becomes (2, 0), (0, 2) and then (10, 2). Depth is only shifted.
    Vec2 xy = Rotate({v.x * n->localScale.x, v.y * n->localScale.y}, n->localRotation);
    v = {xy.x + n->localPosition.x, xy.y + n->localPosition.y, v.z + n->localPosition.z};
  }
  return v;
}

Vec3 Node::WorldToLocal(Vec3 w) const {
  // Undo the chain from the root down to this node.
  std::vector<const Node*> chain;
  for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
  Vec3 v = w;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Node* n = *it;
    // The steps of LocalToWorld in reverse: (10, 2) goes back to (0, 2), (2, 0) and (1, 0).
    Vec2 xy = Rotate({v.x - n->localPosition.x, v.y - n->localPosition.y}, -n->localRotation);
    // A zero scale can't be undone, so it is treated as 1 to avoid dividing by zero.
    const float sx = n->localScale.x == 0 ? 1 : n->localScale.x;
    const float sy = n->localScale.y == 0 ? 1 : n->localScale.y;
    v = {xy.x / sx, xy.y / sy, v.z - n->localPosition.z};
  }
  return v;
}

Vec3 Node::WorldPosition() const {
  // localPosition is in the parent's space, so this node's own scale and rotation play no part.
  return parent_ ? parent_->LocalToWorld(localPosition) : localPosition;
}

void Node::SetWorldPosition(Vec3 world) {
  localPosition = parent_ ? parent_->WorldToLocal(world) : world;
}

Vec2 Node::WorldScale() const {
  Vec2 s{1, 1};
  for (const Node* n = this; n; n = n->parent_) {
    s.x *= n->localScale.x;
    s.y *= n->localScale.y;
  }
  return s;
}

float Node::WorldRotation() const {
  float r = 0;
  for (const Node* n = this; n; n = n->parent_) r += n->localRotation;
  return r;
}

void Node::Attach(std::unique_ptr<Component> c) {
  c->node_ = this;
  Component* raw = c.get();
  // Stored before Awake runs, so Awake can already use its node and find itself there.
  components_.push_back(std::move(c));
  raw->awoken_ = true;
  raw->Awake();
}

void Node::RemoveComponent(Component* c) {
  auto it =
      std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  (*it)->OnDestroy();
  components_.erase(it);
}

void Node::MarkDestroyed() {
  destroyed_ = true;
  for (auto& c : children_) c->MarkDestroyed();
}

void Node::Destroy() {
  // The root has no parent and can't be destroyed. A node already marked, itself or through an
  // ancestor, is not reported to the scene again.
  if (destroyed_ || !parent_) return;
  MarkDestroyed();
  scene_.NoteDestroyed(this);
}

Rect BoxCollider::WorldRect() const {
  const Vec3 c = node().LocalToWorld({center.x, center.y, 0});
  const Vec2 s = node().WorldScale();
  // A mirrored node has a negative scale; fabs keeps the sides positive, so a width of 2 at scale
  // -3 gives 6.
  const float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
  return {c.x - w / 2, c.y - h / 2, w, h};
}

}  // namespace engine
