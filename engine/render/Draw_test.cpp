#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "engine/render/ClipRect.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/RenderTesting.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using namespace engine::testing;

class DrawTest : public ::testing::Test {
 protected:
  DrawTest() { AddCameras(w, &game, &ui); }
  static void AddCameras(OffscreenWorld& world, GameCamera** g = nullptr,
                         InterfaceCamera** i = nullptr) {
    GameCamera* game = &world.renderer->AddGameCamera();
    game->orthographicSize = 50;  // 100 px high screen: one pixel per unit
    InterfaceCamera* ui = &world.renderer->AddInterfaceCamera();
    ui->nativeResolution = {200, 100};
    ui->scaleMode = InterfaceCamera::ScaleMode::FitWidth;
    if (g) *g = game;
    if (i) *i = ui;
  }
  // A 40 x 40 unit square sprite of `c` at `pos`.
  Node* Square(Rgba8 c, Vec3 pos, int layer = 0, Node* parent = nullptr) {
    Node* n = w.scene().CreateNode("sq", parent);
    n->localPosition = pos;
    n->layer = layer;
    n->AddComponent<Sprite>(SolidCollection(c, 4, 4, 0.1f), "f");
    return n;
  }
  OffscreenWorld w;
  GameCamera* game;
  InterfaceCamera* ui;
};

TEST_F(DrawTest, SpriteLandsWhereEachCameraMapsIt) {
  Square(kRed, {50, 20, 0});                    // game: screen centre (100, 50) + (50, -20)
  Square(kBlue, {-60, 0, 0}, kLayerInterface);  // interface: screen (40, 50)
  game->position = {0, 0};
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(150, 30), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(132, 12), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(167, 47), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(127, 30), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(150, 53), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(40, 50), kBlue));
  EXPECT_TRUE(Near(w.image->PixelAt(17, 50), kBlack));

  // Moving the game camera moves the game sprite only.
  game->position = {50, 0};
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(100, 30), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(150, 30), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(40, 50), kBlue));
}

TEST_F(DrawTest, NearerZCoversFartherAndTreeOrderBreaksTies) {
  Square(kBlue, {0, 0, 0});
  Square(kRed, {10, 0, 5});     // farther: drawn first, covered where they overlap
  Square(kGreen, {-30, 0, 0});  // same z as blue, later in the tree: on top of blue
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(110, 50), kBlue));
  EXPECT_TRUE(Near(w.image->PixelAt(125, 50), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(85, 50), kGreen));
}

TEST_F(DrawTest, InterfaceDrawsOverTheGameWhateverTheDepth) {
  Square(kRed, {0, 0, -100});
  Square(kBlue, {0, 0, 100}, kLayerInterface);
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(100, 50), kBlue));
}

TEST_F(DrawTest, NodeColourTintsAndFadesWithoutInheritance) {
  Node* parent = Square(kWhite, {-50, 0, 0});
  parent->color = {1, 0, 0, 1};
  Node* child = Square(kWhite, {100, 0, 0}, 0, parent);  // world (50, 0)
  Node* faded = Square(kWhite, {0, 30, 0});
  faded->color = {1, 1, 1, 0.5f};
  (void)child;
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(50, 50), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(150, 50), kWhite));
  EXPECT_TRUE(Near(w.image->PixelAt(100, 10), Rgba8{128, 128, 128, 255}, 4));
}

TEST_F(DrawTest, InactiveNodesHideTheirSubtree) {
  Node* parent = Square(kRed, {-50, 0, 0});
  Square(kBlue, {100, 0, 0}, 0, parent);
  parent->SetActive(false);
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(50, 50), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(150, 50), kBlack));
  EXPECT_EQ(w.renderer->lastDrawCount(), 0u);
}

TEST_F(DrawTest, RotationAndScaleFollowTheWorldTransform) {
  Node* n = Square(kRed, {0, 0, 0});
  n->localScale = {2, 0.5f, 1};  // 80 x 20
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(138, 50), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(100, 63), kBlack));
  n->localRotation = 90;  // now 20 x 80
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(138, 50), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(100, 13), kRed));
}

TEST_F(DrawTest, NineSliceKeepsCornersAndStretchesTheRest) {
  // 12 x 12 frame: 4 px red corners, green edges, blue centre.
  auto t = std::make_shared<Texture>(12, 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool ex = x < 4 || x >= 8, ey = y < 4 || y >= 8;
      t->Set(x, y, ex && ey ? kRed : (ex || ey) ? kGreen : kBlue);
    }
  }
  auto c = std::make_shared<SpriteCollection>("nine", t, 1);
  SpriteFrame f{"panel", {0, 0, 12, 12}};
  f.borderLeft = f.borderTop = f.borderRight = f.borderBottom = 4;
  c->AddFrame(f);
  Node* n = w.scene().CreateNode("panel");
  auto* s = n->AddComponent<SlicedSprite>(c, "panel");
  s->dimensions = {100, 60};  // screen x 50..150, y 20..80
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(51, 21), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(53, 23), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(148, 78), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(58, 21), kGreen));  // top edge, past the corner
  EXPECT_TRUE(Near(w.image->PixelAt(51, 50), kGreen));  // left edge
  EXPECT_TRUE(Near(w.image->PixelAt(100, 50), kBlue));
  EXPECT_TRUE(Near(w.image->PixelAt(48, 50), kBlack));

  // Smaller than its borders: the borders shrink, nothing spills outside.
  s->dimensions = {6, 6};
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(100, 50), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(105, 50), kBlack));
}

TEST_F(DrawTest, TiledSpriteRepeatsAndCutsTheLastTile) {
  auto t = std::make_shared<Texture>(10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) t->Set(x, y, x < 5 ? kRed : kBlue);
  }
  auto c = std::make_shared<SpriteCollection>("tile", t, 1);
  c->AddFrame({"t", {0, 0, 10, 10}});
  Node* n = w.scene().CreateNode("tiles");
  n->AddComponent<TiledSprite>(c, "t")->dimensions = {25, 10};  // x 87.5..112.5
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(89, 50), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(95, 50), kBlue));
  EXPECT_TRUE(Near(w.image->PixelAt(99, 50), kRed));   // second tile
  EXPECT_TRUE(Near(w.image->PixelAt(110, 50), kRed));  // cut third tile: red half only
  EXPECT_TRUE(Near(w.image->PixelAt(115, 50), kBlack));
}

TEST_F(DrawTest, ClipRectLimitsTheSubtreeAndNestedClipsIntersect) {
  Node* outer = w.scene().CreateNode("outer");
  auto* clip = outer->AddComponent<ClipRect>();
  clip->size = {40, 40};  // screen 80..120 x 30..70
  Node* inner = w.scene().CreateNode("inner", outer);
  inner->localPosition = {20, 0, 0};
  inner->AddComponent<ClipRect>()->size = {40, 40};  // screen 100..140: intersect 100..120
  Node* big = Square(kRed, {-20, 0, 0}, 0, inner);
  big->localScale = {3, 3, 1};
  Square(kBlue, {60, 0, 0});  // outside every clip
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(110, 50), kRed));
  EXPECT_TRUE(Near(w.image->PixelAt(95, 50), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(125, 50), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(110, 25), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(160, 50), kBlue));

  clip->size = {0, 0};  // a clip of nothing hides everything below it
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(110, 50), kBlack));
  EXPECT_TRUE(Near(w.image->PixelAt(160, 50), kBlue));
}

TEST_F(DrawTest, SavePngWritesTheLastFrame) {
  Square(kRed, {0, 0, 0});
  w.Draw();
  const std::string path = ::testing::TempDir() + "/render_frame.png";
  ASSERT_TRUE(w.image->SavePng(path));
  auto back = Texture::LoadFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 200);
  EXPECT_TRUE(Near(back->At(100, 50), kRed));
  EXPECT_TRUE(Near(back->At(10, 10), kBlack));
}

// Quads of one texture in a row go to SDL as one call; each change of texture starts a new one.
TEST_F(DrawTest, ARunOfOneTextureIsOneDrawCall) {
  auto patterned = [](Rgba8 a, Rgba8 b) {
    auto t = std::make_shared<Texture>(4, 4);
    for (int i = 0; i < 16; ++i) t->Set(i % 4, i / 4, i % 2 ? a : b);
    auto c = std::make_shared<SpriteCollection>("p", t, 1.0f);
    c->AddFrame({"f", {0, 0, 4, 4}});
    return c;
  };
  const auto first = patterned(kRed, kBlue), second = patterned(kGreen, kWhite);
  std::vector<Node*> nodes;
  for (int i = 0; i < 20; ++i) {
    Node* n = w.scene().CreateNode("q");
    n->localPosition = {static_cast<float>(i * 8 - 80), 0, 0};
    nodes.push_back(n);
  }
  for (Node* n : nodes) n->AddComponent<Sprite>(first, "f");
  w.Draw();
  EXPECT_EQ(w.image->DrawCalls(), 1u);
  for (size_t i = 1; i < nodes.size(); i += 2) {
    nodes[i]->GetComponent<Sprite>()->SetSprite(second, "f");
  }
  w.Draw();
  EXPECT_EQ(w.image->DrawCalls(), 20u);
}

// The canvas blends translucent fills into an offscreen image itself: byte for byte what SDL's
// blended fill makes of the same rectangle, colour channels and alpha alike.
TEST(BlendFillNative, MatchesSdlsBlendedFillToTheByte) {
  const int w = 61, h = 7;  // an odd width, for the vectorised loop's remainder
  auto surface = [&] {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  };
  SDL_Surface* ours = surface();
  SDL_Surface* sdls = surface();
  ASSERT_TRUE(ours && sdls);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdls);
  ASSERT_NE(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::mt19937 random(7);
  const Rgba8 colors[] = {{0, 0, 0, 128},      {0, 0, 0, 221},   {18, 18, 22, 185},
                          {255, 255, 255, 20}, {200, 90, 10, 1}, {3, 250, 128, 254},
                          {90, 60, 30, 0}};
  for (const Rgba8 c : colors) {
    SCOPED_TRACE(::testing::Message()
                 << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
    auto* bytes = static_cast<uint8_t*>(ours->pixels);
    for (int i = 0; i < ours->pitch * h; ++i) bytes[i] = static_cast<uint8_t>(random());
    std::memcpy(sdls->pixels, ours->pixels, static_cast<size_t>(ours->pitch) * h);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    const SDL_Rect r{3, 1, 55, 5};
    SDL_RenderFillRect(renderer, &r);
    SDL_RenderFlush(renderer);
    BlendFillNative(ours, {3, 1, 55, 5}, c);
    EXPECT_EQ(std::memcmp(ours->pixels, sdls->pixels, static_cast<size_t>(ours->pitch) * h), 0);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(sdls);
}

// The offscreen image keeps each decoded picture once, in the software renderer's texture:
// scaled and tinted copies and one-colour regions first met after the picture gave its pixels
// up are made from that texture and look as a plain draw does.
TEST_F(DrawTest, OffscreenDrawsReleasedPicturesFromItsTextures) {
  Texture art(16, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) art.Set(x, y, x < 8 ? kRed : Rgba8{40, 200, 90, 255});
  }
  art.Set(9, 3, kWhite);  // the right half is not one colour
  const std::string path = ::testing::TempDir() + "/render_art.png";
  ASSERT_TRUE(art.SavePng(path));
  auto decoded = Texture::LoadFile(path);
  ASSERT_TRUE(decoded && decoded->HasSource());
  auto sheet = std::make_shared<SpriteCollection>("art", decoded, 0.5f);
  sheet->AddFrame({"left", {0, 0, 8, 8}});
  sheet->AddFrame({"right", {8, 0, 8, 8}});
  Node* first = w.scene().CreateNode("first");
  first->localPosition = {-60, 0, 0};
  first->AddComponent<Sprite>(sheet, "right");
  w.Draw();
  EXPECT_FALSE(decoded->HasPixels());

  // After the release: a region not seen before (a fill), and the other one scaled and tinted.
  Node* left = w.scene().CreateNode("left");
  left->localPosition = {0, 0, 0};
  left->AddComponent<Sprite>(sheet, "left");
  first->color = {0.5f, 0.5f, 0.5f, 1};
  for (int i = 0; i < 3; ++i) w.Draw();  // the copies are made from the second frame
  EXPECT_GT(w.image->ScaledCopies(), 0u);
  EXPECT_FALSE(decoded->HasPixels());
  const Texture fast = w.image->Snapshot();
  w.image->SetPlainDrawing(true);
  w.Draw();
  const Texture plain = w.image->Snapshot();
  w.image->SetPlainDrawing(false);
  EXPECT_TRUE(Near(fast.At(100, 50), kRed));
  EXPECT_TRUE(Near(fast.At(44, 54), {20, 100, 45, 255}));
  int worst = 0;
  for (int y = 0; y < fast.height(); ++y) {
    for (int x = 0; x < fast.width(); ++x) {
      const Rgba8 a = fast.At(x, y), b = plain.At(x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  }
  EXPECT_LE(worst, 2);
}

// The memory rule of both backends: a picture decoded from a file lives on the device only, is
// decoded again when the device loses its textures, and a picture made in memory keeps its
// pixels.
TEST_F(DrawTest, DecodedPicturesGiveUpTheirPixelsOnceUploaded) {
  Texture halves(8, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) halves.Set(x, y, x < 4 ? kRed : kBlue);
  }
  const std::string path = ::testing::TempDir() + "/render_halves.png";
  ASSERT_TRUE(halves.SavePng(path));
  auto decoded = Texture::LoadFile(path);
  ASSERT_TRUE(decoded && decoded->HasSource());
  auto sheet = std::make_shared<SpriteCollection>("halves", decoded, 0.1f);
  sheet->AddFrame({"f", {0, 0, 8, 4}});
  sheet->AddFrame({"left", {0, 0, 4, 4}});  // one colour: a fill, decided in the first frame
  Node* n = w.scene().CreateNode("halves");
  n->AddComponent<Sprite>(sheet, "f");
  Node* made = Square(kGreen, {-80, 0, 0});
  Node* left = w.scene().CreateNode("left");
  left->localPosition = {80, 30, 0};
  left->AddComponent<Sprite>(sheet, "left");

  w.image->ReleasePixelsAfterUpload(true);
  auto looksRight = [&] {
    EXPECT_TRUE(Near(w.image->PixelAt(80, 50), kRed));
    EXPECT_TRUE(Near(w.image->PixelAt(120, 50), kBlue));
    EXPECT_TRUE(Near(w.image->PixelAt(180, 20), kRed));
    EXPECT_TRUE(Near(w.image->PixelAt(20, 50), kGreen));
  };
  w.Draw();
  looksRight();
  EXPECT_FALSE(decoded->HasPixels());
  EXPECT_TRUE(made->GetComponent<Sprite>()->collection->image().HasPixels());

  n->localPosition = {0, 1, 0};  // a new frame from the device's copy
  w.Draw();
  EXPECT_TRUE(Near(w.image->PixelAt(80, 49), kRed));
  n->localPosition = {0, 0, 0};
  w.image->DeviceReset();
  w.Draw();
  looksRight();
  EXPECT_FALSE(decoded->HasPixels());

  // Drawing into a picture makes it the game's own: it keeps its pixels from then on.
  ASSERT_TRUE(decoded->RestorePixels());
  decoded->Set(7, 0, kGreen);
  decoded->Touch();
  EXPECT_FALSE(decoded->HasSource());
  w.Draw();
  EXPECT_TRUE(decoded->HasPixels());
  EXPECT_TRUE(Near(w.image->PixelAt(120, 50), kBlue));
}

// A picture's upload in steps, its conversion on another thread, draws what a direct upload
// draws, transparent pixels included; a stage that was not filled, or is of another size,
// leaves the picture to the direct upload at its first draw.
TEST_F(DrawTest, AStagedUploadDrawsAsADirectOne) {
  auto picture = [] {
    auto t = std::make_shared<Texture>(8, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) t->Set(x, y, x < 4 ? (y < 2 ? kRed : kGreen) : kBlue);
    }
    t->Set(7, 3, {0, 0, 0, 0});  // not opaque: drawn blended
    return t;
  };
  OffscreenWorld direct;
  AddCameras(direct);
  auto reference = picture();
  auto show = [](OffscreenWorld& world, const std::shared_ptr<Texture>& t) {
    auto sheet = std::make_shared<SpriteCollection>("p", t, 0.1f);
    sheet->AddFrame({"f", {0, 0, 8, 4}});
    Node* n = world.scene().CreateNode("p");
    n->AddComponent<Sprite>(sheet, "f");
  };
  show(direct, reference);
  direct.Draw();
  ASSERT_TRUE(Near(direct.image->PixelAt(65, 35), kRed));
  ASSERT_TRUE(Near(direct.image->PixelAt(135, 35), kBlue));

  enum class Stage { Filled, NotFilled, OtherSize };
  for (Stage kind : {Stage::Filled, Stage::NotFilled, Stage::OtherSize}) {
    OffscreenWorld staged;
    AddCameras(staged);
    auto t = picture();
    std::shared_ptr<StagedUpload> upload =
        kind == Stage::OtherSize ? staged.image->Stage(4, 4) : staged.image->Stage(8, 4);
    ASSERT_NE(upload, nullptr);
    if (kind != Stage::NotFilled) {
      bool filled = false;
      std::thread([&] { filled = upload->Fill(*t); }).join();
      EXPECT_EQ(filled, kind == Stage::Filled);
    }
    staged.image->Prepare(*t, upload.get());
    show(staged, t);
    staged.Draw();
    for (int y = 0; y < 100; y += 5) {
      for (int x = 0; x < 200; x += 5) {
        ASSERT_TRUE(Near(staged.image->PixelAt(x, y), direct.image->PixelAt(x, y)))
            << static_cast<int>(kind) << " at " << x << "," << y;
      }
    }
  }
}

// A scaled copy of one frame of a sheet holds that frame, not the sheet's corner.
TEST_F(DrawTest, AScaledCopyOfASheetFrameShowsThatFrame) {
  auto sheet = std::make_shared<Texture>(8, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool odd = (x + y) % 2 != 0;
      sheet->Set(x, y, x < 4 ? (odd ? kRed : kGreen) : (odd ? kBlue : kWhite));
    }
  }
  auto frames = std::make_shared<SpriteCollection>("sheet", sheet, 0.1f);
  frames->AddFrame({"right", {4, 0, 4, 4}});
  Node* n = w.scene().CreateNode("right");
  n->AddComponent<Sprite>(frames, "right");
  OffscreenWorld plain;
  AddCameras(plain);
  plain.image->SetPlainDrawing(true);
  Node* p = plain.scene().CreateNode("right");
  p->AddComponent<Sprite>(frames, "right");
  plain.Draw();
  for (int i = 0; i < 3; ++i) w.Draw();  // the copy is made when the size comes again
  ASSERT_GT(w.image->ScaledCopies(), 0u);
  ASSERT_TRUE(Near(plain.image->PixelAt(85, 35), kWhite));
  for (int y = 32; y < 68; y += 3) {
    for (int x = 82; x < 118; x += 3) {
      const Rgba8 a = w.image->PixelAt(x, y), b = plain.image->PixelAt(x, y);
      ASSERT_TRUE(Near(a, b, 8)) << x << "," << y << ": " << int(a.r) << " " << int(a.g) << " "
                                 << int(a.b) << " vs " << int(b.r) << " " << int(b.g) << " "
                                 << int(b.b);
    }
  }
}

}  // namespace
}  // namespace engine
