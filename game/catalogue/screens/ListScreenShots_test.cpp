// The list screens drawn offscreen with some progress: checks what must show on the picture
// and, with TESS_SCREENSHOT_DIR set, saves the pictures there.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardItems.h"
#include "game/catalogue/screens/BoardListScreen.h"
#include "game/catalogue/screens/CatalogueScreens.h"
#include "game/catalogue/screens/DailyScreenBehaviour.h"
#include "game/catalogue/screens/ScreensTestSupport.h"
#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

// An app of the given pixel size with its own groups, host and screens. The caller still has to
// build the screens into panels, load the groups and then call Progress, in that order.
struct Shots {
  explicit Shots(int w, int h) : a(testing::kScreensToday, w, h) {
    a.app.services().renderer->clearColor = {0.10f, 0.19f, 0.21f, 1};
  }
  // Needs loaded groups, because it indexes the board list directly.
  void Progress() {
    for (int32_t n = 1; n <= 100; ++n) {
      // Every third board stays unfinished. The others cycle through four star patterns: n = 1
      // gives 11000000 + 40 + 7 = 11000047. The largest time, 740 s at n = 100, stays clear of the
      // star digits.
      const int32_t stars[] = {111000000, 11000000, 1000000, 101000000};
      if (n % 3 != 0) groups.ListAllBoardDataItems[n - 1]->SetSaveInt(stars[n % 4] + 40 + n * 7);
    }
    for (int32_t n = 101; n <= 200; ++n) groups.ListAllBoardDataItems[n - 1]->SetSaveInt(111000200);
    for (int day = 1; day <= 4; ++day) {
      if (auto r = groups.FindDailyBoardData(daily::Date{2024, 3, day, 0, 0, 0})) {
        r->SetSaveInt(day == 2 ? 11000431 : 111000312);
      }
    }
    // Index 4 is board 5, so the checks expect the accent on row 4 of the board list and on the
    // first group.
    groups.boardList.CurrentBoardData = groups.ListAllBoardDataItems[4];
  }
  testing::ScreensApp a;
  BoardGroupList groups{a.app};
  testing::RecordingBoardHost host;
  CatalogueScreens screens{groups, &host};
};

// The offsets are in pixels from the node's position, with positive dy going down the picture. Use
// them to sample a row's background beside its text.
engine::Rgba8 Pixel(testing::ScreensApp& a, const engine::Node& n, float dx = 0, float dy = 0) {
  engine::Vec2 p = a.PixelOf(n);
  return a.image()->PixelAt(static_cast<int>(p.x + dx), static_cast<int>(p.y + dy));
}

TEST(ListScreenShots, GroupListAndBoardList) {
  Shots s(640, 960);
  testing::ShotPanel groupsPanel(s.a, "MENU BOARDS");
  testing::ShotPanel boardsPanel(s.a, "MENU BOARDS");
  s.screens.Build(groupsPanel.panel->content, boardsPanel.panel->content, nullptr,
                  groupsPanel.area);
  s.groups.Load(testing::SaveOf(s.a.app), QuorvinSave::SaveType::Local);
  s.Progress();
  // Both panels sit at the centre of the screen, so only one may be active per picture.
  boardsPanel.panel->node().SetActive(false);
  s.screens.groupList->ShowList();
  s.a.Frames(2);
  testing::SaveShot(s.a, "board-groups.png");
  // The daily row in the daily blue, the current board's group in the accent red.
  const engine::Rgba8 daily = Pixel(s.a, s.screens.groupList->DailyBoardItem->node(), 150);
  // The daily blue has 111 - 32 = 79 between blue and red, so 30 leaves room for blending. The
  // clear colour alone has about 28 and would not pass.
  EXPECT_GT(daily.b, daily.r + 30);
  const engine::Rgba8 selected = Pixel(s.a, *s.screens.groupList->ListSpawnedItems[0], 150);
  // The accent has 186 - 28 = 158 between red and green, while a white tint adds no such
  // difference.
  EXPECT_GT(selected.r, selected.g + 60);

  groupsPanel.panel->node().SetActive(false);
  boardsPanel.panel->node().SetActive(true);
  s.screens.boardList->OnShow();
  s.a.Frames(2);
  testing::SaveShot(s.a, "board-list.png");
  const engine::Rgba8 current = Pixel(s.a, s.screens.boardList->ListSpawnedItems[4]->node(), 120);
  EXPECT_GT(current.r, current.g + 60);
}

TEST(ListScreenShots, DailyCalendarInPortraitAndLandscape) {
  // Each size gets a fresh app, so no selection or layout carries over.
  for (auto [w, h, name] :
       {std::tuple{640, 960, "daily-portrait.png"}, std::tuple{1280, 720, "daily-landscape.png"}}) {
    Shots s(w, h);
    testing::ShotPanel panel(s.a, "MENU DAILY BOARDS");
    s.screens.Build(nullptr, nullptr, panel.panel->content, panel.area);
    s.groups.Load(testing::SaveOf(s.a.app), QuorvinSave::SaveType::Local);
    s.Progress();
    s.screens.daily->OnShow();
    // With the week starting on Sunday, 1 March is cell 5 and 2 March is cell 6.
    s.screens.daily->AllDays[6]->ButtonClick();  // 2 March, finished
    s.a.Frames(2);
    testing::SaveShot(s.a, name);
    const engine::Rgba8 chosen = Pixel(s.a, s.screens.daily->SelectedItem->node(), 0, 12);
    EXPECT_GT(chosen.r, chosen.g + 60) << name;
  }
}

}  // namespace
}  // namespace game
