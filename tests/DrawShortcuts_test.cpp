// The canvas's shortcuts (culling, opaque and solid quads as plain fills, batching, scaled
// copies of art) must not change the picture. Each screen is drawn twice from the same state,
// once with the shortcuts and once plainly (every triangle blended in a call of its own, the
// way the offscreen software renderer drew before them), and the two pictures are compared
// per pixel by the largest difference over the colour channels: the mean must stay within 1
// of 255 and the 99th percentile within 2, which allows the one-level rounding of a fill
// against a blended copy (over half the pixels of the list screen's panels) and a pixel of
// resampling at a clipped edge, and nothing a player could see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/RenderTesting.h"
#include "engine/render/Renderer.h"
#include "game/app/App.h"
#include "game/automation/Script.h"
#include "game/board/Board.h"
#include "game/scene/SceneMain.h"

namespace game {
namespace {

using engine::testing::ComparePictures;
using engine::testing::PictureError;

class DrawShortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    RunOptions o;
    o.display = RunOptions::Display::Offscreen;
    o.width = 1280;
    o.height = 720;
    session_ = std::make_unique<automation::ScriptSession>(o, out_);
    session_->SetRegistry(&registry_);
  }
  void TearDown() override {
    session_.reset();
    engine::Log::SetEcho(true);
  }
  void Script(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream err;
    ASSERT_EQ(automation::RunScript(in, registry_, *session_, err), 0) << err.str();
  }
  // The current state drawn both ways; the shortcuts get two frames to settle their copies.
  void ExpectSamePicture(const char* screen) {
    SCOPED_TRACE(screen);
    App& app = session_->app();
    engine::Renderer& renderer = *app.services().renderer;
    auto* image = dynamic_cast<engine::OffscreenBackend*>(&renderer.backend());
    ASSERT_NE(image, nullptr);
    image->SetPlainDrawing(false);
    renderer.Render(app.scene());
    renderer.Render(app.scene());
    const engine::Texture fast = image->Snapshot();
    image->SetPlainDrawing(true);
    renderer.Render(app.scene());
    const engine::Texture plain = image->Snapshot();
    image->SetPlainDrawing(false);
    const PictureError e = ComparePictures(fast, plain);
    EXPECT_LE(e.mean, 1.0);
    EXPECT_LE(e.p99, 2);
  }
  SceneMain& Main() { return *SceneMain::Instance(); }

  std::ostringstream out_;
  const automation::ScriptRegistry registry_ = automation::BuildScriptRegistry();
  std::unique_ptr<automation::ScriptSession> session_;
};

TEST_F(DrawShortcuts, EveryScreenLooksTheSame) {
  Script("seed 7\nframes 30\n");
  ExpectSamePicture("title under the start-up overlay");
  Script("board pack3/pack3-059\nframes 60\n");
  ExpectSamePicture("144 tiles at rest");
  Board& board = *Main().TheBoard;
  board.CreateBoard("pack3/pack3-059", false);
  Script("frames 20\n");
  ExpectSamePicture("tiles flying in");
  Script("frames 200\n");
  board.BoardTime = 30;
  board.FinishedBoard();
  Script("frames 90\n");
  ExpectSamePicture("the finished screen");
  Main().ButtonBoards();
  Script("frames 90\n");
  ExpectSamePicture("the board list");
}

}  // namespace
}  // namespace game
