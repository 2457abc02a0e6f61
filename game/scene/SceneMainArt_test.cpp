// The art the start-up decodes: the tile set once for the title's logo, the options screen's
// choice and the board; the background no larger than the screen shows it, and again when
// the screen grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/net/Image.h"
#include "engine/render/RenderTesting.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/res/Resources.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/scene/SceneMainTestSupport.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game {
namespace {

using testing::MainSceneRun;

const engine::Texture& BackgroundPicture(SceneMain& m) {
  return m.SpriteBackground->collection->image();
}

TEST(StartArt, TheLogoTheOptionsChoiceAndTheBoardShareOneDecodeOfTheTileSet) {
  MainSceneRun run;  // a first launch: the title with its logo over the empty table
  run.Frames(10);
  SceneMain& m = run.main();
  ASSERT_TRUE(m.TheBoard->TilesetSprites);
  EXPECT_EQ(m.TheBoard->TilesetSprites->name(), "tileset-" + m.TheBoard->TheTileset.ID);
  int faces = 0;
  for (const auto& tile : m.TheStartupBehaviour->SpriteLogo->children()) {
    const engine::Node* face = tile->Find("Face");
    ASSERT_NE(face, nullptr);
    const auto* sprite = face->GetComponent<engine::Sprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->collection.get(), m.TheBoard->TilesetSprites.get());
    ++faces;
  }
  EXPECT_EQ(faces, 3);
}

using engine::testing::ComparePictures;
using engine::testing::PictureError;

// The 4x background (2560 x 2560) on a 1280 x 720 screen covers it at 1280 x 1280: decoded at
// half its size, it draws what the whole picture resampled by the renderer draws: within 1 of
// 255 on average and 3 at the 99th percentile (measured: 0.57 and 2).
TEST(StartArt, TheBackgroundIsDecodedAtTheSizeItIsShownAndLooksTheSame) {
  MainSceneRun run;
  run.Seconds(3);  // the start-up overlay has faded
  SceneMain& m = run.main();
  ASSERT_TRUE(Globals::Get().Is4x);
  const engine::Texture& reduced = BackgroundPicture(m);
  EXPECT_EQ(reduced.width(), 1280);
  EXPECT_EQ(reduced.height(), 1280);
  const engine::Vec2 shown = m.BackgroundShownSize(2560, 2560);
  EXPECT_FLOAT_EQ(shown.x, 1280);
  const engine::Texture withReduced = run.app.DrawOffscreen()->Snapshot();
  // The background is on screen: the corners show it, not black.
  const engine::Rgba8 corner = withReduced.At(8, 8);
  EXPECT_GT(corner.r + corner.g + corner.b, 60);

  const std::string name = m.SpriteBackground->collection->name();
  auto bytes = run.app.services().resources->ReadBytes("images/backgrounds/scbackground-01-4x.jpg");
  ASSERT_TRUE(bytes);
  engine::ImageResult whole = engine::DecodeImage(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(whole) << whole.error;
  m.ShowBackgroundImage(name, std::make_shared<const engine::Image>(std::move(*whole.image)));
  run.Frames(1);  // an arrival is shown on the next update
  EXPECT_EQ(BackgroundPicture(m).width(), 2560);
  const engine::Texture withWhole = run.app.DrawOffscreen()->Snapshot();

  const PictureError e = ComparePictures(withReduced, withWhole);
  RecordProperty("mean_error", std::to_string(e.mean));
  RecordProperty("p99_error", std::to_string(e.p99));
  EXPECT_LE(e.mean, 1.0) << "p99 " << e.p99;
  EXPECT_LE(e.p99, 3) << "mean " << e.mean;
}

TEST(StartArt, AGrowingScreenDecodesTheBackgroundAgainLargerAndAShrinkingOneKeepsIt) {
  MainSceneRun run;
  run.Frames(10);
  SceneMain& m = run.main();
  auto* offscreen =
      dynamic_cast<engine::OffscreenBackend*>(&run.app.services().renderer->backend());
  ASSERT_NE(offscreen, nullptr);
  auto resize = [&](int w, int h) {
    offscreen->Resize(w, h);
    run.input().Push(engine::WindowEvent{engine::WindowEvent::Kind::Resized, w, h});
    run.Frames(10);
  };
  resize(1920, 1080);
  EXPECT_EQ(BackgroundPicture(m).width(), 1920);  // three quarters of 2560, as shown
  const engine::Vec2 shown = m.BackgroundShownSize(2560, 2560);
  EXPECT_GE(static_cast<float>(BackgroundPicture(m).width()), shown.x);
  resize(1280, 720);
  EXPECT_EQ(BackgroundPicture(m).width(), 1920);
}

}  // namespace
}  // namespace game
