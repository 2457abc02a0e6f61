// The finished screen after a real finish: a board played to its end on an offscreen
// 1280 x 720 window, with the board's host showing this folder's screen and counter the way
// the main scene does. With TESS_SAVE_SCREENS set the picture is kept in docs/screens/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/board/Board.h"
#include "game/board/BoardArt.h"
#include "game/board/BoardHost.h"
#include "game/content/Tileset.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"
#include "game/ui/stars/FinishedBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"
#include "game/ui/stars/StarsBuild.h"
#include "game/ui/stars/StarsTestSupport.h"

namespace game {
namespace {

struct ScreensHost : NullBoardHost {
  FinishedBehaviour* finished = nullptr;
  StarsBehaviour* stars = nullptr;
  engine::Node* panel = nullptr;
  engine::Node* black = nullptr;
  std::optional<BoardRecord> record;

  void ShowPanelFinished(const rules::Stars& s) override {
    panel->localPosition = {0, 0, panel->localPosition.z};
    panel->SetActive(true);
    black->SetActive(true);
    finished->Show(s);
    stars->Show(true);
  }
  void AddStars(int32_t n) override { stars->AddStars(n); }
  void ShowStarsDisplay() override { stars->Show(true); }
  std::optional<BoardRecord> CurrentBoardData() const override { return record; }
  void SetCurrentBoardData(const BoardRecord& r) override { record = r; }
};

class FinishedScreenDrawTest : public ::testing::Test {
 protected:
  FinishedScreenDrawTest() : t(1280, 720) {
    Globals::SetGameResolutionScale(&t.app.gameCamera(), &t.app.interfaceCamera());
    t.app.services().renderer->clearColor = {0.12f, 0.22f, 0.24f, 1};
    engine::Node* ui = ui::MakeNode(&t.root(), "Interface");
    host.black = ui::MakeNode(ui, "SpriteBlackBackground", {0, 0, -32});
    ui::AddSliced(host.black, "white", {16384, 16384});
    host.black->color = {0, 0, 0, 0.5f};
    host.black->SetActive(false);
    host.panel = ui::MakeNode(ui, "TransformPanelFinished", {0, 5000, -34});
    host.panel->SetActive(false);
    host.finished = BuildFinishedPanel(*host.panel);
    host.finished->soundCore = t.sounds;
    host.stars = BuildStarsCounter(*ui::MakeNode(ui, "TransformPanelStars", {0, 0, -36}));
    host.stars->soundCore = t.sounds;

    board = t.root().CreateChild("TheBoard")->AddComponent<Board>();
    board->host = &host;
    host.finished->board = board;
    host.stars->board = board;
    const Tileset tileset = SetTileset("classic6");
    board->ApplyTileset(tileset, LoadTilesetSprites(*t.app.services().resources, tileset, false));
  }

  // Drawing every frame of a whole play in software takes minutes; only the frames that are
  // looked at are drawn.
  void Draw(bool on) {
    for (const auto& camera : t.app.services().renderer->cameras()) camera->enabled = on;
  }
  engine::Vec2 PixelOf(const char* name) {
    engine::Node* n = host.panel->Find(name);
    return n ? t.app.interfaceCamera().WorldToScreen(n->WorldPosition()) : engine::Vec2{-1, -1};
  }

  testing::StarsApp t;
  ScreensHost host;
  Board* board = nullptr;
};

TEST_F(FinishedScreenDrawTest, AFinishedBoardShowsItsScreenAndItsButtonsRunTheirCommands) {
  ASSERT_TRUE(t.image && t.image->ok());
  t.options().SetStarsCount(10);
  host.record = BoardRecord{"standard/001", 1, true, 187, {true, false, false}, false};
  Draw(false);
  ASSERT_TRUE(board->CreateBoard("standard/001", false));
  t.Frames(120);
  const size_t pairs = board->DealtPairs.size();
  ASSERT_GT(pairs, 0u);
  for (size_t i = 0; i < pairs; ++i) {
    // A realistic clock for the picture: the last pairs are taken at 3:24.
    if (i + 2 == pairs) board->BoardTime = 204.2f;
    const rules::DealtPair& pair = board->DealtPairs[i];
    board->TapAtScreen(board->TileHitCenterPixel(*board->TileOf(pair.tileA)));
    board->TapAtScreen(board->TileHitCenterPixel(*board->TileOf(pair.tileB)));
    t.Frames(1);
  }
  ASSERT_EQ(board->BoardState, Board::BOARD_STATE::COMPLETED);
  const std::array<bool, 3> earned{true, true, 204 <= board->StarTime};
  t.Frames(240);  // every star stamped and counted
  Draw(true);
  t.Frames(1);

  FinishedBehaviour& f = *host.finished;
  EXPECT_EQ(f.TextTime->text(), "03:24");
  EXPECT_EQ(f.LabelBestTime->text(), "Best time: 03:07");
  const int count = earned[0] + earned[1] + earned[2];
  EXPECT_EQ(host.stars->LabelStars->text(), std::to_string(10 + count));
  EXPECT_EQ(t.PlayFrames("SoundGotStar").size(), static_cast<size_t>(count));
  EXPECT_TRUE(host.stars->TransformPanelStars().active());

  // What the picture shows: the backdrop dims the board's corner; a stamped star is lighter
  // than the empty outline it covers.
  const engine::Rgba8 corner = t.image->PixelAt(4, 716);
  EXPECT_LT(corner.g, 0.22f * 255);
  const engine::Vec2 star1 = PixelOf("Star1");
  const engine::Rgba8 stamped =
      t.image->PixelAt(static_cast<int>(star1.x), static_cast<int>(star1.y));
  EXPECT_GT(stamped.r + stamped.g, 300) << "star 1 at " << star1.x << "," << star1.y;
  if (const char* keep = std::getenv("TESS_SAVE_SCREENS"); keep && *keep) {
    EXPECT_TRUE(t.image->SavePng(std::string(TESS_SOURCE_DIR) + "/docs/screens/finished.png"));
  }
  EXPECT_TRUE(t.image->SavePng(::testing::TempDir() + "finished.png"));

  // The two buttons are found under their own pixels and run the main scene's commands.
  int restarts = 0, nexts = 0;
  t.app.commands().Register(this, "SceneMain", "ButtonRestart", [&] { ++restarts; });
  t.app.commands().Register(this, "SceneMain", "ButtonNext", [&] { ++nexts; });
  for (const char* name : {"ButtonRestart", "ButtonNext"}) {
    const InterfaceTap tap =
        FindInterfaceTap(t.app.scene(), t.app.interfaceCamera(), PixelOf(name));
    ASSERT_NE(tap.button, nullptr) << name;
    EXPECT_TRUE(tap.button->Press()) << name;
  }
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(nexts, 1);
  t.app.commands().RemoveAll(this);
}

}  // namespace
}  // namespace game
