#pragma once
// The object pool: named templates that hand out copies, reusing returned ones. The game
// registers one pool, "PoolMain", with its tiles, list items and sparkles.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Node;
class Scene;

class ObjectPool {
 public:
  // Builds a fresh copy of a template under `parent`.
  using Factory = std::function<Node*(Scene&, Node* parent)>;
  // Brings a reused copy back to its template state; may be empty.
  using Reset = std::function<void(Node&)>;

  ObjectPool(Scene& scene, std::string name);
  const std::string& name() const { return name_; }

  void Register(const std::string& template_name, Factory factory, Reset reset = {});
  bool Has(const std::string& template_name) const { return templates_.count(template_name) > 0; }
  // A copy of the template, active, under `parent`; null for an unknown template.
  Node* Spawn(const std::string& template_name, Node* parent);
  // Returns a spawned copy: it is deactivated and parked until spawned again.
  void Despawn(Node* node);
  bool IsSpawned(const Node* node) const;
  size_t FreeCount(const std::string& template_name) const;

 private:
  struct Template {
    Factory factory;
    Reset reset;
    std::vector<Node*> free;
  };
  Scene& scene_;
  std::string name_;
  Node* park_ = nullptr;
  std::map<std::string, Template> templates_;
  std::map<const Node*, std::string> spawned_;
};

}  // namespace engine
