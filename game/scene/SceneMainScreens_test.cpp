// Renders the main screens offscreen and saves them as PNGs (into $TESS_SCREENS_DIR when set,
// else a temporary folder): the title, the game menu open, a board in play, the puzzle menu
// open. The checks make sure each state really differs where its panel is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/scene/SceneMainTestSupport.h"
#include "game/settings/Options.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"

namespace game {
namespace {

using testing::MainSceneRun;
using testing::TempDataDir;

std::string ScreensDir() {
  if (const char* dir = std::getenv("TESS_SCREENS_DIR")) return dir;
  const auto dir = std::filesystem::temp_directory_path() / "tess-screens";
  std::filesystem::create_directories(dir);
  return dir.string();
}

engine::Rgba8 Pixel(MainSceneRun& run, int x, int y) {
  const engine::OffscreenBackend* image = run.app.DrawOffscreen();
  return image ? image->PixelAt(x, y) : engine::Rgba8{};
}

bool Differs(engine::Rgba8 a, engine::Rgba8 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
}

TEST(SceneMainScreens, TitleMenusAndBoardInPlay) {
  TempDataDir data("screens");
  {
    MainSceneRun first(data.path());
    first.Seconds(0.5);
    first.app.runtime().Quit();
  }
  MainSceneRun run(data.path());
  SceneMain& m = run.main();
  Globals::Get().options->ShowTime = true;
  Globals::Get().options->ShowMatchesLeft = true;
  m.SetupOptions();
  const std::string dir = ScreensDir();
  run.Seconds(2);
  ASSERT_TRUE(run.SavePng(dir + "/main-title.png"));
  const engine::Rgba8 barTitle = Pixel(run, 640, 40);

  run.TapNode(m.GoButtonMenu);
  run.Seconds(1);
  ASSERT_TRUE(run.SavePng(dir + "/main-game-menu.png"));
  EXPECT_TRUE(Differs(Pixel(run, 640, 40), barTitle));  // the bar covers the top edge

  m.TheGameMenuBehaviour->ButtonOptions();
  run.Frames(2);
  ASSERT_TRUE(run.SavePng(dir + "/main-options-screen.png"));

  m.TheGameMenuBehaviour->ButtonClose();
  run.Seconds(1);
  m.ButtonPlay();
  run.Seconds(3);
  Board& b = *m.TheBoard;
  ASSERT_EQ(b.BoardState, Board::BOARD_STATE::PLAYING);
  // Two matches, so the clock runs and the strip holds pairs.
  for (int i = 0; i < 2 && i < static_cast<int>(b.DealtPairs.size()); ++i) {
    const auto& pair = b.DealtPairs[static_cast<size_t>(i)];
    run.TapPixel(b.TileHitCenterPixel(*b.TileOf(pair.tileA)));
    run.TapPixel(b.TileHitCenterPixel(*b.TileOf(pair.tileB)));
    run.Seconds(1.5);
  }
  run.Seconds(2);
  ASSERT_TRUE(run.SavePng(dir + "/main-board.png"));
  const engine::Rgba8 barBoard = Pixel(run, 1100, 40);

  run.TapNode(m.GoButtonPuzzleMenu);
  run.Seconds(1);
  ASSERT_TRUE(run.SavePng(dir + "/main-puzzle-menu.png"));
  EXPECT_TRUE(Differs(Pixel(run, 1100, 40), barBoard));
}

}  // namespace
}  // namespace game
