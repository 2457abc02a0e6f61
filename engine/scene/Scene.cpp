/*
 * Runs the node tree once a frame and answers point queries over it. Work that may change the tree
 * goes in two steps: Update, Sweep and the broadcasts first gather pointers into a list, then act
 * on that list. Destroying a node only marks it through pending_destroy_; Sweep frees it later,
 * which keeps the gathered pointers usable during Update.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Services.h"

namespace engine {

Scene::Scene(Services& services)
    : services_(services), root_(std::make_unique<Node>(*this, "root")) {}

Scene::~Scene() {
  // Components may reach the scene while they go; tear the tree down while it still exists.
  root_.reset();
}

Node* Scene::CreateNode(std::string name, Node* parent) {
  return (parent ? parent : root_.get())->CreateChild(std::move(name));
}

namespace {

void CollectActive(Node& n, std::vector<Component*>& out) {
  // Returning here leaves out the whole subtree, so children of an inactive node get neither Start
  // nor Update.
  if (!n.active() || n.destroyed()) return;
  for (auto& c : n.components()) {
    if (c->enabled) out.push_back(c.get());
  }
  for (auto& ch : n.children()) CollectActive(*ch, out);
}

}  // namespace

void Scene::Update(float dt) {
  // A snapshot: components added by a Start or an Update below are not in it and wait for the next
  // call.
  std::vector<Component*> list;
  CollectActive(*root_, list);
  // Components may be destroyed only at Sweep, so the pointers stay valid for this pass;
  // a component disabled by an earlier one in this pass is skipped.
  for (Component* c : list) {
    if (!c->started_ && c->IsActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }
  for (Component* c : list) {
    if (c->started_ && c->IsActiveAndEnabled()) c->Update(dt);
  }
}

namespace {

// Detaches and returns every destroyed node of the subtree.
void Collect(Node& n, std::vector<Node*>& out) {
  for (auto& ch : n.children()) {
    if (ch->destroyed()) {
      // Its descendants are not listed, as they are freed together with it.
      out.push_back(ch.get());
    } else {
      Collect(*ch, out);
    }
  }
}

}  // namespace

void Scene::Sweep() {
  if (!pending_destroy_) return;
  // Cleared before the teardown, so that a node marked while others are being freed sets it again
  // for the next Sweep.
  pending_destroy_ = false;
  std::vector<Node*> doomed;
  Collect(*root_, doomed);
  for (Node* n : doomed) {
    std::unique_ptr<Node> owned = n->DetachFromParent();
    owned.reset();
  }
}

void Scene::BroadcastPause(bool paused) {
  std::vector<Component*> list;
  // Unlike Update, this also reaches components that are disabled or on inactive nodes.
  Visit([&](Node& n) {
    for (auto& c : n.components()) list.push_back(c.get());
  });
  for (Component* c : list) {
    if (paused) {
      c->OnPause();
    } else {
      c->OnResume();
    }
  }
}

void Scene::BroadcastQuit() {
  std::vector<Component*> list;
  Visit([&](Node& n) {
    for (auto& c : n.components()) list.push_back(c.get());
  });
  for (Component* c : list) c->OnQuit();
}

void Scene::Visit(const std::function<void(Node&)>& visitor) {
  std::function<void(Node&)> walk = [&](Node& n) {
    visitor(n);
    for (size_t i = 0; i < n.children().size(); ++i) walk(*n.children()[i]);
  };
  walk(*root_);
}

std::vector<Hit> Scene::HitTest(Vec2 p, int layer) {
  std::vector<Hit> hits;
  std::function<void(Node&)> walk = [&](Node& n) {
    if (!n.active() || n.destroyed()) return;
    // A different layer rules out only this node's own colliders; its children are still searched
    // below.
    if (n.layer == layer) {
      for (auto& c : n.components()) {
        auto* box = dynamic_cast<BoxCollider*>(c.get());
        if (box && box->enabled && box->WorldRect().Contains(p)) {
          hits.push_back({box, &n, n.WorldPosition().z});
        }
      }
    }
    for (auto& ch : n.children()) walk(*ch);
  };
  walk(*root_);
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.z < b.z; });
  return hits;
}

}  // namespace engine
