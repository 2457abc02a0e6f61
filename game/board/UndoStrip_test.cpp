// The undo strip on its own node, handed plain nodes as pairs: its layout, its scroll range
// and how a drag, a glide and the spring keep inside it; and the slide of the node that holds
// it in and out.
#include "game/board/UndoStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/board/BoardTestSupport.h"
#include "game/board/UndoSlide.h"

namespace game {
namespace {

constexpr float kSlot = 40;
constexpr float kScale = 0.5f;
constexpr engine::Vec2 kRest{-200, -100};

class StripFixture : public testing::BoardFixture {
 public:
  StripFixture() {
    engine::Node* n = app.scene().CreateNode("Strip");
    strip = n->AddComponent<UndoStrip>();
    strip->Build(board->SpriteCollectionDataMain);
    strip->PlaceAt(kRest);
  }
  // `count` pairs of fresh nodes; the pairs at `flying` are still on their way in.
  void Lay(size_t count, std::vector<size_t> flying = {}) {
    slots.clear();
    for (size_t i = 0; i < count; ++i) {
      UndoStrip::Slot& s = slots.emplace_back();
      if (std::find(flying.begin(), flying.end(), i) != flying.end()) continue;
      s.first = app.scene().CreateNode("A");
      s.second = app.scene().CreateNode("B");
    }
    strip->Layout(slots, kSlot, kScale);
  }
  float Y() const { return strip->node().localPosition.y; }

  UndoStrip* strip = nullptr;
  std::vector<UndoStrip::Slot> slots;
};

TEST(UndoStrip, LaysOutPairsNewestOnTopAndSizesItsRange) {
  const struct {
    size_t pairs;
    float endAbove;  // of the rest position
    engine::Vec2 area, centre;
    bool touchable;
  } cases[] = {
      {0, 0, {90, 0}, {0, 0}, false},
      {1, 0, {90, kSlot + 50}, {0, 0}, true},  // one pair: nothing to scroll
      {4, 3 * kSlot, {90, 4 * kSlot + 50}, {0, -1.5f * kSlot}, true},
  };
  for (const auto& c : cases) {
    StripFixture f;
    f.Lay(c.pairs);
    SCOPED_TRACE(c.pairs);
    EXPECT_EQ(f.strip->PositionEndY, kRest.y + c.endAbove);
    EXPECT_EQ(f.strip->Collider->size, c.area);
    EXPECT_EQ(f.strip->Collider->center, c.centre);
    EXPECT_EQ(f.strip->Collider->enabled, c.touchable);
    for (size_t i = 0; i < f.slots.size(); ++i) {
      const float y = -static_cast<float>(f.slots.size() - 1 - i) * kSlot;
      EXPECT_EQ(f.slots[i].first->parent(), &f.strip->node());
      EXPECT_EQ(f.slots[i].first->localPosition, (engine::Vec3{-16, y, UndoStrip::TILE_Z}));
      EXPECT_EQ(f.slots[i].second->localPosition, (engine::Vec3{16, y, UndoStrip::TILE_Z}));
      EXPECT_EQ(f.slots[i].second->localScale, (engine::Vec3{kScale, kScale, 1}));
    }
  }
}

TEST(UndoStrip, APairInFlightKeepsItsSlotEmpty) {
  StripFixture f;
  f.Lay(3, {1});
  EXPECT_EQ(f.slots[0].first->localPosition.y, -2 * kSlot);
  EXPECT_EQ(f.slots[2].first->localPosition.y, 0);
  EXPECT_EQ(f.strip->PositionEndY, kRest.y + 2 * kSlot) << "the flying pair counts";
}

TEST(UndoStrip, DragsAndGlidesStayWithinItsEndsAndLandOnWholeUnits) {
  StripFixture f;
  f.Lay(5);
  const float start = kRest.y, end = kRest.y + 4 * kSlot;
  f.strip->DragBy(-30);
  EXPECT_EQ(f.Y(), start) << "not below its rest";
  f.strip->DragBy(1000);
  EXPECT_EQ(f.Y(), end) << "not beyond its oldest pair";
  EXPECT_TRUE(f.strip->IsDragging);
  EXPECT_EQ(f.strip->Background->dimensions, (engine::Vec2{72, end - start + 104}));

  f.strip->DragBy(-100.3f);
  f.strip->Release(-1.7f);
  EXPECT_FALSE(f.strip->IsDragging);
  f.Frames(240);
  EXPECT_EQ(f.strip->Velocity, 0);
  EXPECT_LT(f.Y(), end - 100);
  EXPECT_GE(f.Y(), start);
  EXPECT_EQ(f.Y(), std::trunc(f.Y()));

  f.strip->Release(50);  // a glide far past the end stops there
  f.Frames(240);
  EXPECT_EQ(f.Y(), end);
}

TEST(UndoStrip, SpringsBackToRestAndAShorterHistoryPullsItIn) {
  StripFixture f;
  f.Lay(5);
  f.strip->DragBy(3 * kSlot);
  EXPECT_FALSE(f.strip->IsAtStart());
  // Two pairs go: the strip stood beyond its new end and comes to it.
  f.Lay(3);
  EXPECT_EQ(f.Y(), kRest.y + 2 * kSlot);

  f.strip->SpringToStart();
  EXPECT_TRUE(f.strip->Spring);
  f.Frames(61);
  EXPECT_TRUE(f.strip->IsAtStart());
  EXPECT_FALSE(f.strip->Spring);
  EXPECT_EQ(f.strip->Background->dimensions, (engine::Vec2{72, 104}));

  // A new rest place stops a running spring.
  f.strip->DragBy(kSlot);
  f.strip->SpringToStart();
  f.strip->PlaceAt({-150, -50});
  EXPECT_FALSE(f.strip->Spring);
  EXPECT_EQ(f.strip->node().localPosition.xy(), (engine::Vec2{-150, -50}));
  EXPECT_TRUE(f.strip->IsAtStart());
}

// A holder node with the slide and the strip under it, parked hidden.
class SlideFixture : public testing::BoardFixture {
 public:
  SlideFixture() {
    engine::Node* holder = app.scene().CreateNode("Holder");
    slide = holder->AddComponent<UndoSlide>();
    engine::Node* n = app.scene().CreateNode("Strip", holder);
    strip = n->AddComponent<UndoStrip>();
    strip->Build(board->SpriteCollectionDataMain);
    slide->Strip = strip;
    slide->Hidden = {5, -60};
    slide->HoldsShown = [this] { return pairsFlying; };
    slide->PlaceHidden(-10);
  }
  engine::Vec3 At() const { return slide->node().localPosition; }
  bool Backing() const { return strip->Background->node().active(); }

  UndoSlide* slide = nullptr;
  UndoStrip* strip = nullptr;
  bool pairsFlying = false;
};

TEST(UndoSlide, ShowsAndHidesAtItsDepthWithTheBackingOnlyWhileOut) {
  SlideFixture f;
  EXPECT_EQ(f.At(), (engine::Vec3{5, -60, -10}));
  EXPECT_FALSE(f.Backing());
  EXPECT_FALSE(f.slide->IsShowingUndoList);

  f.slide->ShowUndoList();
  EXPECT_TRUE(f.slide->IsShowingUndoList);
  EXPECT_TRUE(f.Backing()) << "out from the first frame of the show";
  f.Frames(15);
  EXPECT_GT(f.At().y, -60);
  EXPECT_LT(f.At().y, 0);
  f.Frames(16);
  EXPECT_EQ(f.At(), (engine::Vec3{0, 0, -10}));

  f.slide->HideUndoList();
  EXPECT_FALSE(f.slide->IsShowingUndoList);
  f.Frames(8);
  EXPECT_TRUE(f.Backing()) << "the backing goes with the end of the slide";
  f.Frames(8);
  EXPECT_EQ(f.At(), (engine::Vec3{5, -60, -10}));
  EXPECT_FALSE(f.Backing());
}

TEST(UndoSlide, AShowStopsAHideAndAFlyingPairHoldsTheStripOut) {
  SlideFixture f;
  f.slide->ShowUndoList();
  f.Frames(31);
  f.slide->HideUndoList();
  f.Frames(5);
  // Shown again mid-hide: the stopped hide never takes the backing away.
  f.slide->ShowUndoList();
  f.Frames(60);
  EXPECT_EQ(f.At(), (engine::Vec3{0, 0, -10}));
  EXPECT_TRUE(f.Backing());
  EXPECT_TRUE(f.slide->IsShowingUndoList);

  f.pairsFlying = true;
  f.slide->HideUndoList();
  f.Frames(30);
  EXPECT_TRUE(f.slide->IsShowingUndoList);
  EXPECT_EQ(f.At(), (engine::Vec3{0, 0, -10}));
  f.pairsFlying = false;
  f.slide->HideUndoList();
  f.Frames(30);
  EXPECT_FALSE(f.slide->IsShowingUndoList);
  EXPECT_EQ(f.At(), (engine::Vec3{5, -60, -10}));
}

}  // namespace
}  // namespace game
