/*
 * Keeps a free list of returned nodes for each named template. Spawn takes the most recently
 * returned node first and calls the factory only when the list is empty; Despawn moves a node from
 * spawned_ back to its template's list and parks it under one inactive node.
 */
#include "engine/scene/ObjectPool.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

ObjectPool::ObjectPool(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {
  park_ = scene_.CreateNode(name_);
  park_->SetActive(false);
}

void ObjectPool::Register(const std::string& template_name, Factory factory, Reset reset) {
  templates_[template_name] = Template{std::move(factory), std::move(reset), {}};
}

Node* ObjectPool::Spawn(const std::string& template_name, Node* parent) {
  auto it = templates_.find(template_name);
  if (it == templates_.end()) {
    Log::Error("pool {}: no template named {}", name_, template_name);
    return nullptr;
  }
  Template& t = it->second;
  Node* n = nullptr;
  while (!t.free.empty() && !n) {
    n = t.free.back();
    t.free.pop_back();
    if (n->destroyed()) n = nullptr;
  }
  if (n) {
    // The reset runs after the move and before activation, so it already finds the node under its
    // new parent.
    n->SetParent(parent);
    if (t.reset) t.reset(*n);
  } else {
    n = t.factory(scene_, parent);
    if (!n) return nullptr;
  }
  n->SetActive(true);
  spawned_[n] = template_name;
  return n;
}

void ObjectPool::Despawn(Node* node) {
  if (!node) return;
  auto it = spawned_.find(node);
  if (it == spawned_.end()) {
    Log::Warn("pool {}: {} was not spawned here", name_, node->name());
    return;
  }
  // Look the template up before the erase: its name lives in the spawned_ entry that goes away
  // next.
  auto t = templates_.find(it->second);
  spawned_.erase(it);
  node->SetActive(false);
  node->SetParent(park_);
  if (t != templates_.end()) t->second.free.push_back(node);
}

bool ObjectPool::IsSpawned(const Node* node) const {
  return spawned_.count(node) > 0;
}

size_t ObjectPool::FreeCount(const std::string& template_name) const {
  auto it = templates_.find(template_name);
  return it == templates_.end() ? 0 : it->second.free.size();
}

}  // namespace engine
