/*
 * Runs the group list and the board list in an offscreen app, mostly through real pointer events
 * and named commands. The fixture places both lists under one root and wires navigation so that
 * choosing a group hides the group list and shows the board list, while the daily row only counts
 * a call. Tests change saved results or the current board first and then show a list, because the
 * rows are filled at that point. What a tap leads to is read from the recording host and from
 * groups.boardList, which both lists share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ScrollArea.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardGroupListScreen.h"
#include "game/catalogue/screens/BoardItems.h"
#include "game/catalogue/screens/BoardListScreen.h"
#include "game/catalogue/screens/CatalogueScreens.h"
#include "game/catalogue/screens/ListColors.h"
#include "game/catalogue/screens/ScreensTestSupport.h"
#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

using LT = BoardList::LIST_TYPE;
using Phase = engine::PointerEvent::Phase;

// Compares with a tolerance because the list colours come from divisions such as 186 / 255.
bool SameColor(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
         std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

class ListScreensTest : public ::testing::Test {
 protected:
  // Navigation is set before any test taps a row. The closing frame lets the app run once with the
  // loaded groups in place.
  ListScreensTest() {
    groupNode = ui::MakeNode(a.root, "Groups");
    // The separate depth gives the overlapping lists a definite order when a point hits colliders
    // of both.
    boardNode = ui::MakeNode(a.root, "Boards", {0, 0, -5});
    screens.Build(groupNode, boardNode, nullptr, {592, 760});
    ListNavigation nav;
    nav.showBoardList = [this] {
      ++boardListShown;
      // The group list is hidden before the board list shows, so its rows cannot take later
      // presses.
      groupNode->SetActive(false);
      screens.boardList->OnShow();
    };
    nav.showDaily = [this] { ++dailyShown; };
    screens.SetNavigation(nav);
    groups.Load(testing::SaveOf(a.app), QuorvinSave::SaveType::Local);
    a.Frames(1);
  }
  // Board numbers start at 1 and the list index at 0. Nothing checks the range, so number must be
  // between 1 and the board count.
  BoardData& At(int32_t number) { return *groups.ListAllBoardDataItems[number - 1]; }
  // at() throws on a missing row, so a list that came out too short ends the test with an error
  // instead of reading past the end.
  BoardItem& Row(size_t i) { return *screens.boardList->ListSpawnedItems.at(i); }
  // Shows the board list alone (as its panel covers the group list).
  void ShowBoards() {
    groupNode->SetActive(false);
    screens.boardList->OnShow();
    a.Frames(1);
  }

  testing::ScreensApp a;
  BoardGroupList groups{a.app};
  testing::RecordingBoardHost host;
  CatalogueScreens screens{groups, &host};
  engine::Node* groupNode = nullptr;
  engine::Node* boardNode = nullptr;
  int boardListShown = 0;
  int dailyShown = 0;
};

TEST_F(ListScreensTest, ATapChoosesABoardButADragOrALongPressDoesNot) {
  ShowBoards();
  const engine::Vec2 at = a.PixelOf(Row(2).node());
  struct Case {
    const char* what;
    float moveX, moveY;
    int holdFrames;
    bool chooses;
  };
  // One pixel is one unit here, so moves compare directly with the limit of 10: 9 passes, while 10
  // fails because the comparison is strict. Holding for 30 frames of 1/60 s reaches the half
  // second, which is already too long.
  const Case cases[] = {
      {"quick tap", 0, 0, 0, true},
      {"tap that wobbles 9 units", 9, -9, 2, true},
      {"drag of 10 units down", 0, 10, 2, false},
      {"drag of 12 units sideways", 12, 0, 2, false},
      {"press held 0.5 s", 0, 0, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.started.clear();
    // The pixel was computed once for the unscrolled list, so every case must start at scroll 0
    // for it to hit row 2 again.
    screens.boardList->list.ScrollTo(0);
    a.Press(at);
    if (c.moveX != 0 || c.moveY != 0) a.Move({at.x + c.moveX, at.y + c.moveY});
    a.Frames(c.holdFrames);
    a.Release({at.x + c.moveX, at.y + c.moveY});
    EXPECT_EQ(host.started.size(), c.chooses ? 1u : 0u);
    if (c.chooses && !host.started.empty()) {
      EXPECT_EQ(host.started[0], "standard/003");
    }
    ShowBoards();  // the choice re-marks the list; start each case from a fresh list
  }
  // The refused presses came last and must have left the board chosen by the taps.
  EXPECT_EQ(groups.boardList.CurrentBoardData.get(), &At(3));
}

TEST_F(ListScreensTest, DraggingAndTheWheelScrollTheList) {
  ShowBoards();
  engine::ScrollArea& area = *screens.boardList->list.area;
  const engine::Vec2 at = a.PixelOf(Row(3).node());
  a.Press(at);
  // The first 20 units count as well: movement is measured from the press point once the slop is
  // left, so the list ends at 20 + 100 = 120.
  a.Move({at.x, at.y - 20});   // leaves the tap slop
  a.Move({at.x, at.y - 120});  // 100 more units up
  EXPECT_NEAR(area.scroll(), 120, 0.5f);
  a.Release({at.x, at.y - 120});
  // The release ends 120 units from the press, so the row under the pointer must not act.
  EXPECT_TRUE(host.started.empty());
  area.SetScroll(200);
  // Positive wheel steps lower the scroll: 200 - 2 * 25 = 150.
  a.input().Push(engine::WheelEvent{2, at});  // two steps away from the user: back up 50
  a.Frames(1);
  EXPECT_NEAR(area.scroll(), 150, 0.01f);
  a.input().Push(engine::WheelEvent{-1, {5, 5}});  // outside the list: ignored
  a.Frames(1);
  EXPECT_NEAR(area.scroll(), 150, 0.01f);
}

TEST_F(ListScreensTest, FiltersListAllFinishedOrUnfinishedBoards) {
  // Four finished boards out of the group's 100 leave 96 for the unfinished filter.
  for (int32_t n : {2, 5, 7, 99}) At(n).SetSaveInt(1000083);
  ShowBoards();
  auto count = [&] { return screens.boardList->ListSpawnedItems.size(); };
  EXPECT_EQ(count(), 100u);
  ASSERT_TRUE(a.app.commands().Invoke("BoardList.ButtonListFinished"));
  EXPECT_EQ(count(), 4u);
  // Filtered rows keep board order but are numbered and placed by their position in the list: the
  // fourth row is board 99, at y = -3 * 50.
  EXPECT_EQ(Row(3).BoardData.get(), &At(99));
  EXPECT_EQ(Row(3).node().name(), "Item-003");
  EXPECT_FLOAT_EQ(Row(3).node().localPosition.y, -150);
  // Index 0 belongs to the full list and index 1 to the finished filter. The chosen filter shows
  // its selected sprite in place of its plain one.
  EXPECT_FALSE(screens.boardList->SpriteButtonsSelected[0]->active());
  EXPECT_TRUE(screens.boardList->SpriteButtonsSelected[1]->active());
  EXPECT_FALSE(screens.boardList->SpriteButtons[1]->active());
  ASSERT_TRUE(a.app.commands().Invoke("BoardList.ButtonListUnfinished"));
  EXPECT_EQ(count(), 96u);
  // With board 2 finished, the second unfinished board is 3.
  EXPECT_EQ(Row(1).BoardData.get(), &At(3));
  // The filter lasts for the run: the next showing keeps it.
  screens.boardList->OnShow();
  EXPECT_EQ(count(), 96u);
  ASSERT_TRUE(a.app.commands().Invoke("BoardList.ButtonListAll"));
  EXPECT_EQ(count(), 100u);

  // A pack group without finished boards: an empty list of content length 57.
  groups.boardList.boardGroupItem = groups.PackGroups().front();
  screens.boardList->ShowList(LT::FINISHED);
  EXPECT_EQ(count(), 0u);
  EXPECT_FLOAT_EQ(screens.boardList->list.area->contentLength, 57);
}

TEST_F(ListScreensTest, BoardRowsShowNumbersStarsTimesAndTheNewMark) {
  At(1).SetSaveInt(11000083);  // stars 0 and 1, 83 s
  // 6000 s are 100 minutes, and the text keeps counting minutes instead of turning to hours.
  At(2).SetSaveInt(111006000);
  ShowBoards();
  EXPECT_EQ(Row(0).TextBoardNumber->text(), "1");
  EXPECT_EQ(Row(0).TextBestTime->text(), "01:23");
  // The star digits are read from the right: 11 in the millions means stars 0 and 1, which the
  // frame name writes as 110.
  EXPECT_EQ(Row(0).SpriteStar->frame(), "stars-110");
  EXPECT_TRUE(Row(0).SpriteClock->active());
  EXPECT_EQ(Row(1).TextBestTime->text(), "100:00");
  EXPECT_EQ(Row(2).TextBestTime->text(), "");
  EXPECT_FALSE(Row(2).SpriteClock->active());
  EXPECT_EQ(Row(2).SpriteStar->frame(), "stars-000");
  ASSERT_NE(Row(0).SpriteBoard->texture, nullptr);  // drawn from standard/001's layout

  // Pack boards count from 1 again and carry the new mark until finished.
  groups.boardList.boardGroupItem = groups.PackGroups()[1];
  At(1502).SetSaveInt(1000100);
  screens.boardList->ShowList(LT::ALL);
  EXPECT_EQ(Row(0).TextBoardNumber->text(), "101 ^cFF0FNEW");
  EXPECT_EQ(Row(1).TextBoardNumber->text(), "102");
  EXPECT_EQ(Row(0).BoardData->BoardFile, "pack1/pack1-101");
}

// A group's rows hold thumbnails only near the window, so a long list keeps a screenful.
TEST_F(ListScreensTest, OnlyTheRowsInViewHoldThumbnails) {
  ShowBoards();
  const size_t rows = screens.boardList->ListSpawnedItems.size();
  ASSERT_GE(rows, 60u);
  // Counts the rows that hold a texture now. The limit of 30 is about twice what fits, since 760
  // units at 50 a row show some 15 rows.
  auto holding = [&] {
    size_t n = 0;
    for (BoardItem* item : screens.boardList->ListSpawnedItems)
      n += item->SpriteBoard->texture != nullptr;
    return n;
  };
  EXPECT_NE(Row(0).SpriteBoard->texture, nullptr);
  EXPECT_EQ(Row(rows - 1).SpriteBoard->texture, nullptr);
  EXPECT_LE(holding(), 30u);
  // A target far beyond the content relies on the list limiting the scroll to its end. The frame
  // that follows gives the rows time to swap their thumbnails.
  screens.boardList->ScrollTo(1e6f);  // the end of the list
  a.Frames(1);
  EXPECT_NE(Row(rows - 1).SpriteBoard->texture, nullptr);
  EXPECT_EQ(Row(0).SpriteBoard->texture, nullptr);
  EXPECT_LE(holding(), 30u);
}

TEST_F(ListScreensTest, TheCurrentBoardIsMarkedAndKeptInView) {
  // The current board has to be set before showing, because showing marks its row and picks the
  // scroll position.
  groups.boardList.CurrentBoardData = groups.ListAllBoardDataItems[39];  // board 40
  ShowBoards();
  EXPECT_TRUE(SameColor(Row(39).SpriteBackground->node().color, lists::ITEM_SELECTED));
  EXPECT_TRUE(SameColor(Row(38).SpriteBackground->node().color, lists::ITEM_UNSELECTED_1));
  EXPECT_EQ(groups.boardList.LastScrollbarIndex, 39);
  // Row 39 is shown with three rows above it: (39 - 3) * 50 = 1800.
  EXPECT_FLOAT_EQ(screens.boardList->list.area->scroll(), 36 * 50);
  // Back in the group list its group is marked too.
  screens.groupList->ShowList();
  auto* first = screens.groupList->FindGroupItem(groups.MainGroups().front().get());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(SameColor(first->SpriteBackground->node().color, lists::ITEM_SELECTED));
}

TEST_F(ListScreensTest, ChoosingWhileABoardIsPlayedAsksFirst) {
  host.playing = true;
  ShowBoards();
  a.Tap(a.PixelOf(Row(4).node()));
  // ASSERT is needed here: without a question host.reply would be empty, and calling it would
  // throw.
  ASSERT_EQ(host.questions, std::vector<std::string>{"message load board"});
  EXPECT_TRUE(host.started.empty());
  // The board may start only through this answer, which is why started is checked both before and
  // after it.
  host.reply(true);
  EXPECT_EQ(host.started, std::vector<std::string>{"standard/005"});
}

TEST_F(ListScreensTest, GroupListShowsTheDailyBoardSectionsAndPercentages) {
  // Three stars on each of 50 boards make 150 of 300, hence 50% for the first group.
  for (int32_t n = 1; n <= 50; ++n) At(n).SetSaveInt(111000100);  // 150 of 300 stars
  for (int32_t n = 101; n <= 200; ++n) At(n).SetSaveInt(111000100);
  At(201).SetSaveInt(1000100);  // one star
  screens.groupList->OnShow();
  BoardGroupListScreen& g = *screens.groupList;
  // 14 main groups, one header and 6 pack groups. The daily row is held separately and is not in
  // this list.
  ASSERT_EQ(g.ListSpawnedItems.size(), 14u + 1 + 6);
  auto group = [&](size_t i) { return g.ListSpawnedItems[i]->GetComponent<BoardGroupItem>(); };
  EXPECT_EQ(group(0)->LabelDescription->text(), "Boards 1-100");
  EXPECT_EQ(group(0)->LabelProgress->text(), "50%");
  EXPECT_EQ(group(1)->LabelDescription->text(), "Boards 101-200");
  EXPECT_EQ(group(1)->LabelProgress->text(), "^cFF0F100%");
  // One star of 300 is 0.33%, yet it shows as 1%, so any progress stays visible. A group with no
  // stars shows an empty text.
  EXPECT_EQ(group(2)->LabelProgress->text(), "1%");
  EXPECT_EQ(group(3)->LabelProgress->text(), "");
  auto* header = g.ListSpawnedItems[14]->GetComponent<BoardHeaderItem>();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->LabelHeader->text(), "Premium boards");
  EXPECT_EQ(group(15)->LabelDescription->text(), "Boards 1-100");
  EXPECT_EQ(group(20)->LabelDescription->text(), "Boards 501-600");
  // The daily board takes row 0, so the item at index i is row i + 1.
  EXPECT_EQ(g.ListSpawnedItems[20]->name(), "Item-021");
  // 21 listed rows and the daily row make 22 rows of 50, plus the fixed 57 that an empty board
  // list also has.
  EXPECT_FLOAT_EQ(g.list.area->contentLength, 22 * 50 + 57);

  // Row 0: today's daily board, in the daily colour.
  ASSERT_NE(g.DailyBoardItem, nullptr);
  EXPECT_TRUE(g.DailyBoardItem->node().active());
  EXPECT_EQ(g.DailyBoardItem->BoardData, groups.TodaysDailyBoardData());
  EXPECT_EQ(g.DailyBoardItem->TextBoardNumber->text(), "Daily board");
  EXPECT_TRUE(SameColor(g.DailyBoardItem->SpriteBackground->node().color, lists::ITEM_DAILY));
  // Refreshing reuses the rows instead of adding new ones.
  screens.groupList->ShowList();
  EXPECT_EQ(g.ListSpawnedItems.size(), 21u);
}

TEST_F(ListScreensTest, TappingRowsOpensTheBoardListOrTheCalendar) {
  // The board list overlaps the group list and would otherwise take the taps. For the same reason
  // it is hidden again before the daily row is tapped.
  boardNode->SetActive(false);  // its panel is hidden
  screens.groupList->ShowList();
  a.Frames(1);
  BoardGroupListScreen& g = *screens.groupList;
  a.Tap(a.PixelOf(*g.ListSpawnedItems[1]));  // the second group
  EXPECT_EQ(boardListShown, 1);
  EXPECT_EQ(groups.boardList.boardGroupItem, groups.MainGroups()[1]);
  EXPECT_EQ(Row(0).TextBoardNumber->text(), "101");
  groupNode->SetActive(true);
  boardNode->SetActive(false);
  a.Tap(a.PixelOf(g.DailyBoardItem->node()));
  EXPECT_EQ(dailyShown, 1);
  // The daily row leads to the calendar and must not start its board directly.
  EXPECT_TRUE(host.started.empty());
}

TEST_F(ListScreensTest, ANewDayRebuildsTheCatalogueBeforeListing) {
  At(1).SetSaveInt(111000100);
  // The rebuild makes new records and fills them from the save, so progress not saved here would
  // be missing after the date changes.
  groups.Save(testing::SaveOf(a.app));
  a.app.services().wallClock.Pin({2024, 3, 6, 0, 0, 5}, a.app.services().clock.Time());
  // Keeps hold of the old record while the catalogue is rebuilt, so the comparison below is with a
  // record that still exists.
  const auto before = groups.ListAllBoardDataItems.front();
  screens.groupList->OnShow();
  EXPECT_NE(groups.ListAllBoardDataItems.front(), before);       // new records
  EXPECT_TRUE(groups.ListAllBoardDataItems.front()->Completed);  // with their progress
  EXPECT_EQ(screens.groupList->DailyBoardItem->BoardData->BoardFile,
            BoardGroupList::GetDailyBoardPath({2024, 3, 6, 0, 0, 0}));
  // Rows are looked up after OnShow, once the rebuild is done. Three stars of 300 are exactly 1%.
  auto* first = screens.groupList->ListSpawnedItems[0]->GetComponent<BoardGroupItem>();
  EXPECT_EQ(first->LabelProgress->text(), "1%");
}

}  // namespace
}  // namespace game
