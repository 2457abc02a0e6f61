// The board view driven through real pointer events: the gesture recogniser decides what is a
// tap, a drag or a pinch, exactly as for a player's hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "game/board/Board.h"
#include "game/board/BoardArt.h"
#include "game/board/BoardTestSupport.h"
#include "game/board/BoardView.h"
#include "game/board/rules/TestShapes.h"

namespace game {
namespace {

using testing::BoardFixture;
using P = engine::PointerEvent::Phase;

// Deals a six-layer shape and lets it settle before a test begins, so gestures never meet the
// entry animation. The helpers speak only in pointer and wheel events in screen pixels, while the
// readers look straight at the nodes, so a test compares what a hand did with where things ended
// up.
class ViewFixture : public BoardFixture {
 public:
  ViewFixture() {
    file = AddLayout("pyramid", rules::shapes::Pyramid(6));
    // A constructor can use only the EXPECT macros, because gtest's ASSERT macros return a value
    // from the function. A failed deal is therefore reported but does not stop the test that
    // follows.
    EXPECT_TRUE(board->CreateBoard(file, false));
    Settle();
  }
  engine::Input& input() { return *app.services().input; }
  // The defaults describe a mouse. A test with two fingers must pass a different id for each and
  // set `touch`.
  void Push(P phase, engine::Vec2 at, int id = 0, bool touch = false) {
    input().Push(engine::PointerEvent{phase, id, at, touch});
  }
  void PointerTap(engine::Vec2 at) {
    Push(P::Down, at);
    Frames(1);
    Push(P::Up, at);
    Frames(1);
  }
  // A mouse drag in `steps` moves of one frame each.
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    Push(P::Down, from);
    Frames(1);
    // The speed of a drag is its length over `steps`: 60 pixels in 6 steps is 10 pixels a frame,
    // in 60 steps only one. The release comes at the last move's position, so it adds no movement.
    for (int i = 1; i <= steps; ++i) {
      Push(P::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      Frames(1);
    }
    Push(P::Up, to);
    Frames(1);
  }
  // Two fingers whose distance changes by `delta` pixels in one move.
  void Pinch(float delta) {
    // The fingers start far enough apart that closing them never makes them cross. For a delta of
    // -5000 they start 5100 apart and end 100 apart; starting at 200 they would pass each other
    // and end 4800 apart, which is a widening. A delta of 12.5 goes from 200 to 212.5.
    const float apart = std::max(200.0f, 100.0f - delta);
    const engine::Vec2 a{640 - apart / 2, 360}, b{640 + apart / 2, 360};
    Push(P::Down, a, 1, true);
    Push(P::Down, b, 2, true);
    Frames(1);
    // Only the right finger moves, so the distance changes by exactly `delta`.
    Push(P::Move, b + engine::Vec2{delta, 0}, 2, true);
    Frames(1);
    Push(P::Up, b + engine::Vec2{delta, 0}, 2, true);
    Push(P::Up, a, 1, true);
    Frames(1);
  }
  void Wheel(float steps) {
    input().Push(engine::WheelEvent{steps, {640, 360}});
    Frames(1);
  }
  float Scale() const { return board->node().localScale.x; }
  float UnitsPerPixel() {
    return app.gameCamera().ViewSize().y / static_cast<float>(app.gameCamera().PixelHeight());
  }
  engine::Vec2 StripPixel() {
    // This is the strip's place at the moment of the call. After a scroll it must be asked for
    // again.
    return app.gameCamera().WorldToScreen(board->TransformUndoList->WorldPosition());
  }
  float StripY() const { return board->TransformUndoList->localPosition.y; }
  // A free tile whose hit box lies outside the strip's touch area.
  Tile* FreeTileAwayFromStrip() {
    // Gives null when no open tile lies beyond the strip's far edge in x or in y, so callers
    // assert on it. The strip's rectangle is read on each call because it moves with scrolling and
    // grows with the history.
    const engine::Rect strip = board->TheUndoStrip->Collider->WorldRect();
    for (int32_t i : board->model.BoardList) {
      Tile* t = board->TileOf(i);
      const rules::TILE_STATE s = t->State();
      if (s != rules::TILE_STATE::OPEN) continue;
      const engine::Rect r = t->TheBoxCollider->WorldRect();
      if (r.x > strip.x + strip.w || r.y > strip.y + strip.h) return t;
    }
    return nullptr;
  }

  std::string file;
};

TEST(BoardView, PinchAndWheelZoomStaysBetweenTheFitAndTwo) {
  struct Case {
    // `in` and `out` are pixels of finger distance for the pinch but steps for the wheel, and one
    // step counts as 10 pixels. With the desktop factor of 0.01, 5000 pixels ask for a change of
    // 50 and 40 steps for a change of 4, both far beyond the range, so the clamp decides the
    // result.
    const char* name;
    bool wheel;
    float in, out;
  };
  for (const Case& c : {Case{"pinch", false, 5000, -5000}, Case{"wheel", true, 40, -40}}) {
    SCOPED_TRACE(c.name);
    ViewFixture f;
    Board& b = *f.board;
    const float fit = b.TheView->MaxZoomOut;
    ASSERT_GT(fit, 0);
    ASSERT_LT(fit, b.TheView->MaxZoomIn);
    // A 400th of the large gesture: 12.5 pixels add 0.125 to the scale and a tenth of a wheel step
    // adds 0.01, which shows that zooming is gradual and not a jump to the limit.
    c.wheel ? f.Wheel(c.in / 400) : f.Pinch(c.in / 400);  // a small step in
    EXPECT_GT(f.Scale(), fit);
    EXPECT_LT(f.Scale(), b.TheView->MaxZoomIn);
    c.wheel ? f.Wheel(c.in) : f.Pinch(c.in);
    EXPECT_FLOAT_EQ(f.Scale(), b.TheView->MaxZoomIn);
    // Zoomed in, the board pans; zoomed out to the fit it is pulled back to the centre.
    f.Drag({640, 360}, {700, 360}, 6);
    EXPECT_NE(b.node().localPosition.x, 0);
    c.wheel ? f.Wheel(c.out) : f.Pinch(c.out);
    EXPECT_FLOAT_EQ(f.Scale(), fit);
    // The pan range is proportional to the scale above the fit. At the fit it is zero, so the
    // clamp forces the centre exactly.
    EXPECT_EQ(b.node().localPosition.x, 0);
    EXPECT_EQ(b.node().localPosition.y, 0);
    // A zoom flag left standing after the release would make the board refuse later taps.
    EXPECT_FALSE(b.TheView->IsZooming);
  }
}

TEST(BoardView, DragPansTheZoomedBoardWithinItsBounds) {
  ViewFixture f;
  Board& b = *f.board;
  const float u = f.UnitsPerPixel();
  // At the fitted scale the board cannot move.
  f.Drag({640, 360}, {900, 500}, 10);
  EXPECT_EQ(b.node().localPosition.x, 0);
  EXPECT_EQ(b.node().localPosition.y, 0);

  f.Pinch(5000);
  ASSERT_FLOAT_EQ(f.Scale(), 2);
  // A short drag follows the finger: right and down on screen is right and down in the world.
  f.Drag({640, 360}, {680, 380}, 4);
  // The position is truncated after every move, so lost fractions add up: four moves of 10.5 units
  // would end at 40, not 42. Keep this drag in few, coarse steps if it is changed.
  EXPECT_EQ(b.node().localPosition.x, std::trunc(u * 40));
  EXPECT_EQ(b.node().localPosition.y, std::trunc(-u * 20));

  // A long one stops at the bounds, whole numbers both.
  const engine::Vec2 view = f.app.gameCamera().ViewSize();
  // The range to each side is half the view, times the background's scale, times the zoom above
  // the fit. With a fit of 0.8, k is 1.2, and a view 1000 wide with a background scale of 1 allows
  // 600 units each way.
  const float k = 2 - b.TheView->MaxZoomOut, bx = b.OriginalBackgroundScale;
  f.Drag({100, 100}, {1200, 700}, 20);
  EXPECT_EQ(b.node().localPosition.x, std::trunc(k * view.x * bx / 2));
  EXPECT_EQ(b.node().localPosition.y, -std::trunc(k * view.y * bx / 2));
  // The board starts from the opposite bounds here, so this drag has to cover twice the bound on
  // each axis.
  f.Drag({1200, 700}, {0, 0}, 20);
  EXPECT_EQ(b.node().localPosition.x, -std::trunc(k * view.x * bx / 2));
  EXPECT_EQ(b.node().localPosition.y, std::trunc(k * view.y * bx / 2));
}

TEST(BoardView, PressAndReleaseSelectsButADragDoesNot) {
  ViewFixture f;
  Board& b = *f.board;
  Tile* tile = f.FreeTileAwayFromStrip();
  ASSERT_NE(tile, nullptr);
  const engine::Vec2 at = b.TileHitCenterPixel(*tile);
  // A drag that ends where it began is still a drag.
  f.Drag(at, at + engine::Vec2{40, 0}, 4);
  f.Drag(at, at + engine::Vec2{40, 0}, 4);
  EXPECT_EQ(b.SelectedTile, nullptr);
  // Press and release share one pixel here, so comparing only those two points would call it a
  // tap. The move between them has to be remembered.
  f.Push(P::Down, at);
  f.Frames(1);
  f.Push(P::Move, at + engine::Vec2{30, 0});
  f.Frames(1);
  f.Push(P::Move, at);
  f.Frames(1);
  f.Push(P::Up, at);
  f.Frames(1);
  EXPECT_EQ(b.SelectedTile, nullptr);
  // The same pixel now selects the tile, which proves that the drags above were refused and did
  // not simply miss. The pixel is still right because a board at its fitted scale cannot be
  // panned.
  f.PointerTap(at);
  EXPECT_EQ(b.SelectedTile, tile);
  EXPECT_EQ(tile->State(), rules::TILE_STATE::SELECTED);
}

TEST(BoardView, TapsAndGesturesAreIgnoredWhileTheBoardIsCovered) {
  struct Case {
    const char* name;
    void (*cover)(ViewFixture&);
  };
  const Case cases[] = {
      {"title waits for its first tap", [](ViewFixture& f) { f.host.tutorialWaiting = true; }},
      {"main panel", [](ViewFixture& f) { f.host.mainPanelShowing = true; }},
      {"finished board",
       [](ViewFixture& f) { f.board->BoardState = Board::BOARD_STATE::COMPLETED; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new board, since a cover stays in place once it is set.
    ViewFixture f;
    Board& b = *f.board;
    Tile* tile = f.FreeTileAwayFromStrip();
    ASSERT_NE(tile, nullptr);
    c.cover(f);
    const float fit = f.Scale();
    f.PointerTap(b.TileHitCenterPixel(*tile));
    // Uncovered, either gesture would show: 3000 pixels ask for a change of 30 in scale and 10
    // wheel steps for a change of 1.
    f.Pinch(3000);
    f.Wheel(10);
    EXPECT_EQ(b.SelectedTile, nullptr);
    EXPECT_FLOAT_EQ(f.Scale(), fit);
  }
}

TEST(BoardView, TheStripLaysOutItsPairsNewestOnTop) {
  ViewFixture f;
  Board& b = *f.board;
  const float h = b.TheTileset.UndoListHeight;
  const float start = b.TheUndoStrip->PositionStartY;
  // With an empty history the touch area is off, so it cannot catch taps or drags meant for the
  // board.
  EXPECT_FALSE(b.TheUndoStrip->Collider->enabled);
  EXPECT_EQ(b.TheUndoStrip->PositionEndY, start);
  ASSERT_TRUE(f.MatchAPair());
  f.Settle();
  EXPECT_EQ(b.TheUndoStrip->PositionEndY, start);  // one pair: nothing to scroll
  EXPECT_EQ(b.TheUndoStrip->Collider->size, (engine::Vec2{90, h + 50}));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(f.MatchAPair());
  f.Settle();
  ASSERT_EQ(b.UndoList().size(), 10u);
  // The scroll range grows by one slot for each pair after the first: ten pairs give nine slots.
  // The touch area counts all ten slots plus a margin of 50.
  EXPECT_FLOAT_EQ(b.TheUndoStrip->PositionEndY, start + 9 * h);
  EXPECT_EQ(b.TheUndoStrip->Collider->size, (engine::Vec2{90, 10 * h + 50}));
  // The pairs stand from 0 down to -9h, so the middle of the area is at -4.5h.
  EXPECT_EQ(b.TheUndoStrip->Collider->center, (engine::Vec2{0, -4.5f * h}));
  for (size_t i = 0; i < b.UndoList().size(); ++i) {
    const Tile* first = b.TileOf(b.UndoList()[i].first);
    const Tile* second = b.TileOf(b.UndoList()[i].second);
    // The history runs from oldest to newest, the strip from the top down. Of ten pairs, index 9
    // stands at 0 and index 0 at -9h.
    const float y = -static_cast<float>(b.UndoList().size() - 1 - i) * h;
    EXPECT_EQ(first->node().parent(), b.TransformUndoList);
    EXPECT_EQ(first->node().localPosition.xy(), (engine::Vec2{-16, y}));
    EXPECT_EQ(second->node().localPosition.xy(), (engine::Vec2{16, y}));
    EXPECT_FLOAT_EQ(second->node().localScale.x, b.TheTileset.UndoScale);
  }
}

TEST(BoardView, TheStripScrollsFlingsToAWholeNumberAndSpringsBack) {
  ViewFixture f;
  Board& b = *f.board;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(f.MatchAPair());
  f.Settle();
  const float start = b.TheUndoStrip->PositionStartY, end = b.TheUndoStrip->PositionEndY;
  const float u = f.UnitsPerPixel();
  const engine::Vec2 on = f.StripPixel();

  // Without a menu the strip does not scroll.
  f.Drag(on, on - engine::Vec2{0, 60}, 6);
  EXPECT_EQ(f.StripY(), start);

  f.host.puzzleMenuShowing = true;
  f.host.noMoreMatchesShowing = true;
  // A slow drag moves the strip with the finger and leaves it nearly still.
  f.Drag(on, on - engine::Vec2{0, 60}, 60);
  // An upward drag lowers the screen y but raises the strip. One unit of tolerance covers the
  // rounding and the little glide after a slow release.
  EXPECT_NEAR(f.StripY(), start + 60 * u, 1);
  EXPECT_FALSE(b.TheUndoStrip->IsDragging);
  EXPECT_FALSE(f.host.noMoreMatchesShowing);  // hidden by the drag, the strip stays
  f.Frames(120);
  EXPECT_EQ(b.TheUndoStrip->Velocity, 0);
  EXPECT_EQ(f.StripY(), std::trunc(f.StripY()));
  // The background grows with the scroll, from a height of 104 at the start position.
  EXPECT_EQ(b.TheUndoStrip->Background->dimensions, (engine::Vec2{72, f.StripY() - start + 104}));

  // A quick flick glides on after the release and stops inside the range.
  const float before = f.StripY();
  // Taken afresh because the strip has moved. The press is 20 pixels below its origin on screen,
  // so the flick begins on the strip.
  const engine::Vec2 from = f.StripPixel() + engine::Vec2{0, 20};
  f.Drag(from, from - engine::Vec2{0, 30}, 3);
  const float released = f.StripY();
  // The fling keeps the finger's speed in units per fiftieth of a second, with y turned over: 500
  // pixels a second upwards gives 10 times the units per pixel.
  EXPECT_GT(b.TheUndoStrip->Velocity, 0);
  f.Frames(240);
  EXPECT_GT(f.StripY(), released);
  EXPECT_GT(released, before);
  EXPECT_LE(f.StripY(), end);
  EXPECT_EQ(b.TheUndoStrip->Velocity, 0);
  EXPECT_EQ(f.StripY(), std::trunc(f.StripY()));
  EXPECT_FALSE(b.IsUndoListAtStart());

  // A tap on the board brings it back to its start in one second.
  f.host.puzzleMenuShowing = false;
  Tile* tile = f.FreeTileAwayFromStrip();
  ASSERT_NE(tile, nullptr);
  f.PointerTap(b.TileHitCenterPixel(*tile));
  EXPECT_TRUE(b.TheUndoStrip->Spring);
  f.Frames(30);
  EXPECT_FALSE(b.IsUndoListAtStart());
  // The spring is still under way after 30 frames and must be over after 61, so a change to its
  // duration breaks one of the two checks. It has to land exactly on the start, not merely near
  // it.
  f.Frames(31);
  EXPECT_EQ(f.StripY(), start);
  EXPECT_TRUE(b.IsUndoListAtStart());
  EXPECT_EQ(b.TheUndoStrip->Background->dimensions, (engine::Vec2{72, 104}));
}

TEST(BoardView, ATapOnAPairInTheStripUndoesItAndTheLaterOnes) {
  ViewFixture f;
  Board& b = *f.board;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.MatchAPair());
  f.Settle();
  const int32_t left = b.NumTilesLeft();
  // The middle pair of three: undoing it takes the newest pair along, so two pairs leave the
  // history and four tiles return.
  Tile* second = b.TileOf(b.UndoList()[1].first);
  f.PointerTap(b.TileHitCenterPixel(*second));
  EXPECT_EQ(b.UndoList().size(), 3u);  // only while a menu shows
  f.host.gameMenuShowing = true;
  f.PointerTap(b.TileHitCenterPixel(*second));
  EXPECT_EQ(b.UndoList().size(), 1u);
  EXPECT_EQ(b.NumTilesLeft(), left + 4);
  // The parent is checked only after the flight back has ended.
  f.Settle();
  EXPECT_EQ(second->node().parent(), b.TransformTiles);
  EXPECT_NE(second->State(), rules::TILE_STATE::MATCHED);
  EXPECT_EQ(b.TheUndoStrip->Collider->size.y, b.TheTileset.UndoListHeight + 50);
}

TEST(BoardView, TilePicturesSpanTheGeometryOfTheirSetAtBothResolutions) {
  const engine::Resources resources;
  for (bool is4x : {false, true}) {
    SCOPED_TRACE(is4x ? "4x" : "2x");
    const Tileset set = SetTileset("classic6", is4x, true);
    // The width in world units must come out the same from either sheet: a picture with twice the
    // pixels needs twice the pixels per unit.
    const float span = 2 * set.TileWidth + set.TileLayerWidth;
    auto sheet = LoadTilesetSprites(resources, set, is4x);
    ASSERT_NE(sheet, nullptr);
    const engine::SpriteFrame* face = sheet->Find("tileset-01");
    ASSERT_NE(face, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(face->rect.w) / sheet->pixelsPerUnit(), span);
  }
  EXPECT_FLOAT_EQ(TilePixelsPerUnit(84, SetTileset("classic6", false, true), false), 2);
}

TEST(BoardView, BlankTilesOfAScreenshotSpanTheGeometryToo) {
  // The plain fixture is used because this board has to be dealt with the second argument true,
  // while the view fixture has already dealt one with false.
  BoardFixture f;
  const std::string file = f.AddLayout("pyramid", rules::shapes::Pyramid(4));
  ASSERT_TRUE(f.board->CreateBoard(file, true));
  const Tileset& set = f.board->TheTileset;
  const Tile* t = f.board->TileOf(f.board->model.BoardList.front());
  // Makes sure that the width measured next belongs to the blank picture and not to a face.
  ASSERT_EQ(t->SpriteTile->frame(), "emptytile");
  EXPECT_FLOAT_EQ(t->SpriteTile->FrameSize().x, 2 * set.TileWidth + set.TileLayerWidth);
}

}  // namespace
}  // namespace game
