/*
 * Drives a BoardList through a loaded BoardGroupList, with a host that records calls instead of
 * showing screens. Each test sets the current record, the options or the host's flags, calls the
 * list, and reads the outcome from the created files, the play counter and the list's own fields.
 * The reply to a question is stored, so a test answers it when it chooses.
 */
#include "game/catalogue/BoardList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/catalogue/CatalogueHost.h"
#include "game/catalogue/CatalogueTestSupport.h"

namespace game {
namespace {

using ST = QuorvinSave::SaveType;
using LT = BoardList::LIST_TYPE;

struct FakeHost : NullCatalogueHost {
  bool IsTilesetLoaded() const override { return tilesetLoaded; }
  void LoadTileset(const std::string& name) override { loadedTileset = name; }
  bool IsBoardPlayingWithTimer() const override { return playing; }
  void AskYesNo(const std::string& textId, const std::string&, const std::string&,
                std::function<void(bool)> reply) override {
    asked = textId;
    pendingReply = std::move(reply);
  }
  void ShowAndCreateBoard(const std::string& file) override { created.push_back(file); }

  bool tilesetLoaded = true;
  bool playing = false;
  std::string loadedTileset, asked;
  std::function<void(bool)> pendingReply;
  std::vector<std::string> created;
};

class BoardListTest : public ::testing::Test {
 protected:
  BoardListTest() {
    groups.SetHost(&host);
    list.SetPlayedBoards(&c.played);
    groups.Load(c.t.save(), ST::Local);
  }
  BoardData& At(int32_t number) { return *groups.ListAllBoardDataItems[number - 1]; }
  std::string LastCreated() const { return host.created.empty() ? "" : host.created.back(); }

  testing::CatalogueTestApp c;
  FakeHost host;
  // The member order matters: the group list is built on c's app and is given a pointer to host,
  // so both are declared before it and outlive it, and list refers into it.
  BoardGroupList groups{c.t.app};
  BoardList& list = groups.boardList;
};

TEST_F(BoardListTest, SetCurrentBoardFindsCatalogueThenDailyRecords) {
  list.SetCurrentBoard("new/new-001");
  EXPECT_EQ(list.CurrentBoardData, groups.ListAllBoardDataItems[300]);
  const auto today = groups.TodaysDailyBoardData();
  list.SetCurrentBoard(today->BoardFile);
  EXPECT_EQ(list.CurrentBoardData, today);
  list.SetCurrentBoard("standard/999");
  EXPECT_EQ(list.CurrentBoardData, today);
}

TEST_F(BoardListTest, SelectNextBoardStepsAndWraps) {
  list.SelectNextBoard();  // no current board: nothing
  EXPECT_TRUE(host.created.empty());

  struct Case {
    std::function<void()> setCurrent;
    const char* next;
  };
  // The last catalogue board wraps to index 0. A daily board has no catalogue position and the
  // tutorial stands before the first board, so both also lead to 001. Each setter runs just before
  // its own step.
  const Case cases[] = {
      {[&] { list.SetCurrentBoard("standard/010"); }, "standard/011"},
      {[&] { list.SetCurrentBoard("pack3/pack3-200"); }, "standard/001"},
      {[&] { list.SetCurrentBoard(groups.TodaysDailyBoardData()->BoardFile); }, "standard/001"},
      {[&] { list.CurrentBoardData = groups.TutorialBoardData; }, "standard/001"},
  };
  for (const Case& k : cases) {
    k.setCurrent();
    list.SelectNextBoard();
    EXPECT_EQ(LastCreated(), k.next);
    EXPECT_EQ(list.CurrentBoardData->BoardFile, k.next);
  }
  // One count for each of the four cases; the call without a current board adds none.
  EXPECT_EQ(c.played.count, 4);
}

TEST_F(BoardListTest, SortedOnStarsTheNextBoardHasTheFewestStars) {
  c.options->SortOnStars = true;
  groups.CompleteBoardsToFrom(1, 2000);
  list.SetCurrentBoard("standard/050");
  list.SelectNextBoard();
  // Plain stepping from 050 would open 051, so 001 shows that the star order decides.
  EXPECT_EQ(LastCreated(), "standard/001");

  At(700).CompletedStars = {true, true, false};
  At(900).CompletedStars = {true, false, false};
  list.SelectNextBoard();
  EXPECT_EQ(LastCreated(), "new/new-600");
  EXPECT_EQ(list.LastScrollbarIndex, 899);
  list.SelectNextBoard();  // the current board is itself the one with fewest stars
  EXPECT_EQ(LastCreated(), "new/new-600");
}

TEST_F(BoardListTest, ChoosingWhileABoardIsTimedAsksFirst) {
  host.playing = true;
  list.SelectedBoard(groups.ListAllBoardDataItems[4]);
  EXPECT_EQ(host.asked, "message load board");
  EXPECT_TRUE(host.created.empty());
  ASSERT_TRUE(host.pendingReply);
  host.pendingReply(false);
  EXPECT_TRUE(host.created.empty());
  // The same stored reply is called again with true, which works because the refusal left
  // MessageBoxBoardData set.
  host.pendingReply(true);
  EXPECT_EQ(LastCreated(), "standard/005");

  host.playing = false;
  host.created.clear();
  list.SelectedBoard(groups.ListAllBoardDataItems[5]);
  EXPECT_EQ(LastCreated(), "standard/006");

  // Without a tile set the choice of board 7 is dropped: the last created file stays 006, and the
  // default set is requested and stored in the options.
  host.tilesetLoaded = false;
  list.SelectedBoard(groups.ListAllBoardDataItems[6]);
  EXPECT_EQ(LastCreated(), "standard/006");
  EXPECT_EQ(host.loadedTileset, "classic6");
  EXPECT_EQ(c.options->Tileset, "classic6");
}

TEST_F(BoardListTest, BuildListFiltersAndSorts) {
  list.boardGroupItem = groups.MainGroups()[1];  // 101..200
  // 111000010 holds three stars and 10 seconds; 1000010 reads as 001000010, one star and the same
  // time. Both count as finished, which leaves 98 of the group's 100 boards unfinished.
  At(105).SetSaveInt(111000010);
  At(110).SetSaveInt(1000010);
  list.BuildList(LT::FINISHED);
  ASSERT_EQ(list.ListCurrentBoardData.size(), 2u);
  EXPECT_EQ(list.ListCurrentBoardData[0]->BoardNumber, 105);
  list.BuildList(LT::UNFINISHED);
  EXPECT_EQ(list.ListCurrentBoardData.size(), 98u);
  c.options->SortOnStars = true;
  list.BuildList(LT::ALL);
  ASSERT_EQ(list.ListCurrentBoardData.size(), 100u);
  EXPECT_EQ(list.ListCurrentBoardData[0]->BoardNumber, 101);
  // The 98 unfinished boards fill indexes 0 to 97, then come the one-star board and the three-star
  // board.
  EXPECT_EQ(list.ListCurrentBoardData[98]->BoardNumber, 110);
  EXPECT_EQ(list.ListCurrentBoardData[99]->BoardNumber, 105);

  list.boardGroupItem = groups.MainGroups()[2];
  list.BuildList(LT::FINISHED);
  EXPECT_TRUE(list.ListCurrentBoardData.empty());
  EXPECT_EQ(BoardList::ContentLength(list.ListCurrentBoardData.size()), 57.f);
}

TEST(BoardListRules, MarkScrollOffset) {
  EXPECT_EQ(BoardList::MarkScrollOffset(3, 100, 600), 0.f);
  // 100 rows are 5057 long against 600 - 40 = 560 of usable height, so the list scrolls by (10 -
  // 3) * 50.
  EXPECT_EQ(BoardList::MarkScrollOffset(10, 100, 600), 350.f);
  EXPECT_EQ(BoardList::MarkScrollOffset(10, 11, 1000), 0.f);  // the content fits the view
}

}  // namespace
}  // namespace game
