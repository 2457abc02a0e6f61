#pragma once
// The scene: a tree of nodes under one root, and the per-frame walk over their components.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace engine {

class BoxCollider;
struct Services;

// The layer of interface elements, hit-tested by the interface camera.
inline constexpr int kLayerInterface = 8;

struct Hit {
  BoxCollider* collider = nullptr;
  Node* node = nullptr;
  float z = 0;  // world depth; hits come nearest first
};

// What owns a scene and runs it (for the game, its App). The engine never looks inside; the
// layer above reads it back as its own type.
class SceneOwner {
 public:
  virtual ~SceneOwner() = default;
};

class Scene {
 public:
  explicit Scene(Services& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Services& services() const { return services_; }
  SceneOwner* owner() const { return owner_; }
  void SetOwner(SceneOwner* owner) { owner_ = owner; }
  Node& root() { return *root_; }
  // A new node under `parent` (the root when null).
  Node* CreateNode(std::string name, Node* parent = nullptr);
  Node* Find(std::string_view name) { return root_->Find(name); }

  // Frame steps, called by the runtime in this order: Update (Start first for components
  // that have not started), then, after routines, tweens and delayed calls, Sweep.
  void Update(float dt);
  void Sweep();
  void BroadcastPause(bool paused);
  void BroadcastQuit();

  // Every active collider on `layer` whose world box contains the point (x, y), nearest
  // first (smallest z), ties in tree order.
  std::vector<Hit> HitTest(Vec2 world_point, int layer);

  // Visits every node of the tree depth first, parents before children.
  void Visit(const std::function<void(Node&)>& visitor);

 private:
  friend class Node;
  void NoteDestroyed(Node* n) {
    pending_destroy_ = true;
    (void)n;
  }

  Services& services_;
  SceneOwner* owner_ = nullptr;
  std::unique_ptr<Node> root_;
  bool pending_destroy_ = false;
};

}  // namespace engine
