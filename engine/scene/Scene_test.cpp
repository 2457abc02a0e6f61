/*
 * Tests the node tree, the frame order and the object pool through a real Runtime, made anew in
 * each test. Scene tests step the runtime and then read what the components left behind: Recorder
 * writes its lifecycle calls into a string log, so the order of calls becomes a plain vector
 * comparison. The node and pool tests mostly check state directly after a call, without running a
 * frame.
 */
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectPool.h"

namespace engine {
namespace {

constexpr double kDt = 1.0 / 60;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(NodeTest, LocalAndWorldRoundTripWithScaleAndRotation) {
  Runtime rt;
  Node* a = rt.scene().CreateNode("a");
  a->localPosition = {10, 0, 5};
  a->localScale = {2, 2, 1};
  a->localRotation = 90;
  // A known point: (1, 0) scaled to (2, 0), turned a quarter to (0, 2), moved by (10, 0).
  ExpectNear(a->LocalToWorld({1, 0, 1}), {10, 2, 6});

  Node* b = a->CreateChild("b");
  b->localPosition = {-3, 4, 1};
  b->localScale = {0.5f, 3, 1};
  b->localRotation = -37.5f;
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1.5f, -2, 3}, Vec3{-100, 250, -7}}) {
    // Going through two rotated and scaled parents with coordinates up to 250 costs float
    // precision, hence the wider tolerance.
    ExpectNear(b->WorldToLocal(b->LocalToWorld(p)), p, 1e-3f);
    ExpectNear(b->LocalToWorld(b->WorldToLocal(p)), p, 1e-3f);
  }
  ExpectNear(b->WorldPosition(), a->LocalToWorld(b->localPosition));
  // Rotations add up along the parents: 90 + (-37.5) = 52.5.
  EXPECT_FLOAT_EQ(b->WorldRotation(), 52.5f);
  // Scales multiply per axis, with no regard to rotation: 2 * 0.5 = 1 and 2 * 3 = 6.
  EXPECT_EQ(b->WorldScale(), (Vec2{1, 6}));
}

TEST(NodeTest, SetParentKeepWorldKeepsTheWorldPosition) {
  Runtime rt;
  Node* from = rt.scene().CreateNode("from");
  from->localPosition = {5, 5, 0};
  from->localRotation = 30;
  Node* to = rt.scene().CreateNode("to");
  to->localPosition = {-20, 7, 2};
  to->localScale = {4, 0.5f, 1};
  to->localRotation = -120;
  Node* n = from->CreateChild("n");
  n->localPosition = {3, -1, 1};
  // Taken before the move as the reference. Only the position is compared, not the rotation or
  // scale.
  const Vec3 world = n->WorldPosition();
  n->SetParentKeepWorld(to);
  EXPECT_EQ(n->parent(), to);
  ExpectNear(n->WorldPosition(), world, 1e-3f);
  // SetParent keeps the local values instead.
  const Vec3 local = n->localPosition;
  // A null parent stands for the scene's root.
  n->SetParent(nullptr);
  EXPECT_EQ(n->parent(), &rt.scene().root());
  EXPECT_EQ(n->localPosition, local);
  // A node cannot move under its own child.
  Node* child = n->CreateChild("child");
  // The call is refused and leaves the parent as it was; accepting it would cut a cycle loose from
  // the root.
  n->SetParent(child);
  EXPECT_EQ(n->parent(), &rt.scene().root());
}

// Writes its lifecycle calls into a shared log.
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::string name;
  // Optional hook that runs after the update is logged, letting a test act in the middle of a
  // frame.
  std::function<void(Recorder&)> onUpdate;
  void Start() override { log->push_back(name + " start"); }
  void Update(float) override {
    log->push_back(name + " update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDestroy() override { log->push_back(name + " destroy"); }
};

// The log and name are filled in after AddComponent, which is early enough because Start comes
// only with a later Scene::Update. The log must be set by then, since the callbacks use it
// unchecked.
Recorder* AddRecorder(Node* n, std::vector<std::string>& log, std::string name) {
  auto* r = n->AddComponent<Recorder>();
  r->log = &log;
  r->name = std::move(name);
  return r;
}

TEST(SceneTest, StartRunsBeforeTheFirstUpdateOfEveryComponent) {
  std::vector<std::string> log;  // outlives the runtime: components log as they go
  Runtime rt;
  Node* n = rt.scene().CreateNode("n");
  Recorder* a = AddRecorder(n, log, "a");
  AddRecorder(n, log, "b");
  bool added = false;
  a->onUpdate = [&](Recorder& self) {
    // Without this guard the second frame would add another "late".
    if (added) return;
    added = true;
    AddRecorder(&self.node(), log, "late");  // added during a frame: starts next frame
  };
  Node* off = rt.scene().CreateNode("off");
  off->SetActive(false);
  AddRecorder(off, log, "off");  // never starts while its node is inactive
  rt.Run(2, kDt);
  // Both starts come before either update, because Update makes two passes over its list. "late"
  // joins during the first frame's second pass, so its start opens the second frame, ahead of that
  // frame's updates.
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "b start", "a update", "b update",
                                           "late start", "a update", "b update", "late update"}));
}

TEST(SceneTest, DestroyIsDeferredToTheEndOfTheFrame) {
  std::vector<std::string> log;  // outlives the runtime: components log as they go
  Runtime rt;
  Node* victim = rt.scene().CreateNode("victim");
  Node* child = victim->CreateChild("child");
  AddRecorder(child, log, "child");
  NodeRef ref = victim->ref();
  NodeRef childRef = child->ref();
  Node* killer = rt.scene().CreateNode("killer");
  bool sawItStill = false;
  AddRecorder(killer, log, "killer")->onUpdate = [&](Recorder&) {
    // By the second step the victim is gone and the reference is empty, so there is nothing left
    // to destroy.
    if (!ref) return;
    ref.Get()->Destroy();
    // Still there for the rest of the frame, marked as going.
    sawItStill = rt.scene().Find("victim") != nullptr && ref.Get()->destroyed();
  };
  rt.Step(kDt);
  EXPECT_TRUE(sawItStill);
  EXPECT_FALSE(ref);
  // The child was never destroyed by name; it went with its parent.
  EXPECT_FALSE(childRef);
  EXPECT_EQ(rt.scene().Find("child"), nullptr);
  EXPECT_EQ(log.back(), "child destroy");
  rt.Step(kDt);  // a destroyed node's components never update again
  // The one update is from the first step: "victim" precedes "killer" in the tree, so its child
  // had already run when Destroy was called.
  EXPECT_EQ(std::count(log.begin(), log.end(), "child update"), 1);
}

TEST(SceneTest, HitTestReturnsTheNearestFirstOnTheAskedLayerOnly) {
  Runtime rt;
  auto box = [&](const char* name, float z, int layer, Node* parent = nullptr) {
    Node* n = rt.scene().CreateNode(name, parent);
    n->localPosition = {0, 0, z};
    n->layer = layer;
    n->AddComponent<BoxCollider>()->size = {10, 10};
    return n;
  };
  box("far", 5, 0);
  box("near", -2, 0);
  // Nearer than "near", so it would lead the layer 0 results if the layer were ignored.
  box("ui", -50, kLayerInterface);
  box("tie", 5, 0);  // same depth as "far": tree order decides
  // The smallest z of all: it would come first if inactive nodes were hit.
  Node* hidden = box("hidden", -100, 0);
  hidden->SetActive(false);
  Node* parent = rt.scene().CreateNode("moved");
  parent->localPosition = {0, 0, 1};
  box("nested", 0, 0, parent);  // world z 1
  // In front of "near" as well, but moved aside on the next line, so that only its box keeps it
  // out of the first query.
  Node* away = box("away", -10, 0);
  away->localPosition.x = 100;

  auto names = [&](Vec2 p, int layer) {
    std::vector<std::string> out;
    for (const Hit& h : rt.scene().HitTest(p, layer)) out.push_back(h.node->name());
    return out;
  };
  // World depths in order: -2, 1, 5, 5. "nested" has local z 0 and sorts by its parent's 1, and
  // "far" was created before "tie".
  EXPECT_EQ(names({1, 1}, 0), (std::vector<std::string>{"near", "nested", "far", "tie"}));
  EXPECT_EQ(names({1, 1}, kLayerInterface), std::vector<std::string>{"ui"});
  EXPECT_EQ(names({100, 0}, 0), std::vector<std::string>{"away"});
  // On the layer, but inside no box: the result is empty.
  EXPECT_TRUE(names({50, 50}, 0).empty());
}

TEST(ObjectPoolTest, DespawnParksAndSpawnReusesWithReset) {
  Runtime rt;
  // The pool holds a reference to the scene, so it is declared after the runtime and goes first.
  ObjectPool pool(rt.scene(), "PoolMain");
  int built = 0, resets = 0;
  pool.Register(
      "Tile",
      [&](Scene& s, Node* parent) {
        ++built;
        return s.CreateNode("Tile", parent);
      },
      [&](Node& n) {
        ++resets;
        n.localScale = {1, 1, 1};
      });
  Node* board = rt.scene().CreateNode("board");
  Node* a = pool.Spawn("Tile", board);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->parent(), board);
  EXPECT_TRUE(pool.IsSpawned(a));
  // Spoils the scale, so that the check after the second Spawn can tell whether the reset ran.
  a->localScale = {3, 3, 3};

  pool.Despawn(a);
  EXPECT_FALSE(a->active());
  EXPECT_EQ(a->parent()->name(), "PoolMain");
  EXPECT_FALSE(a->ActiveInHierarchy());
  EXPECT_EQ(pool.FreeCount("Tile"), 1u);
  EXPECT_FALSE(pool.IsSpawned(a));

  Node* again = pool.Spawn("Tile", board);
  EXPECT_EQ(again, a);  // the same node, brought back
  EXPECT_TRUE(again->active());
  EXPECT_EQ(again->parent(), board);
  EXPECT_EQ(again->localScale, (Vec3{1, 1, 1}));
  // Two spawns so far, but one build and one reset: the factory served the first, the free list
  // the second.
  EXPECT_EQ(built, 1);
  EXPECT_EQ(resets, 1);

  Node* fresh = pool.Spawn("Tile", board);  // none free: a new one
  EXPECT_NE(fresh, a);
  EXPECT_EQ(built, 2);
}

TEST(ObjectPoolTest, DestroyedParkedNodesAndUnknownNamesAreHandled) {
  Runtime rt;
  ObjectPool pool(rt.scene(), "PoolMain");
  pool.Register("Spark", [](Scene& s, Node* parent) { return s.CreateNode("Spark", parent); });
  Node* a = pool.Spawn("Spark", nullptr);
  pool.Despawn(a);
  a->Destroy();  // destroyed while parked: never handed out again
  Node* b = pool.Spawn("Spark", nullptr);
  // "a" is marked but not yet swept, so its memory cannot have been reused for "b" and comparing
  // the pointers is meaningful.
  EXPECT_NE(b, a);
  rt.Step(kDt);
  // An unknown name gives null, with an error in the log.
  EXPECT_EQ(pool.Spawn("Nothing", nullptr), nullptr);
  Node* stranger = rt.scene().CreateNode("stranger");
  pool.Despawn(stranger);  // not from this pool: left alone
  EXPECT_TRUE(stranger->active());
  EXPECT_EQ(stranger->parent(), &rt.scene().root());
}

}  // namespace
}  // namespace engine
