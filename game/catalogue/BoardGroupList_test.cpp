/*
 * Exercises the catalogue, its groups and its progress on a test App with a save store and a clock
 * that can be pinned. Each fixture test starts from a list that has already loaded, so its setup
 * has run with the local save. Tests then change records, rebuild with ForceSetup or go through
 * Save, and check records and store separately, since the two can differ until a save. A few tests
 * call the catalogue's plain functions without a list.
 */
#include "game/catalogue/BoardGroupList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/catalogue/CatalogueTestSupport.h"

namespace game {
namespace {

using ST = QuorvinSave::SaveType;

class BoardGroupListTest : public ::testing::Test {
 protected:
  testing::CatalogueTestApp c;
  BoardGroupList list{c.t.app};

  // The list is fresh, so this load also runs Setup and fills the catalogue that the tests index.
  void SetUp() override { list.Load(c.t.save(), ST::Local); }
  // 1-based like BoardNumber, so a missing file gives 0.
  int32_t Position(const std::string& file) const { return list.FindBoardData(file) + 1; }
  BoardData& At(int32_t number) { return *list.ListAllBoardDataItems[number - 1]; }
};

TEST_F(BoardGroupListTest, CatalogueWithoutTheRateGroup) {
  // 300 standard, 1100 new and 600 pack boards, with no rate boards.
  ASSERT_EQ(list.ListAllBoardDataItems.size(), 2000u);
  EXPECT_EQ(list.rateBoardNum, -1);
  EXPECT_EQ(Position("standard/001"), 1);
  EXPECT_EQ(Position("standard/300"), 300);
  EXPECT_EQ(Position("new/new-001"), 301);
  EXPECT_EQ(Position("new/new-999"), 1299);
  // Numbers are padded to three digits, so the name grows to four from 1000 on and no position is
  // skipped.
  EXPECT_EQ(Position("new/new-1000"), 1300);
  EXPECT_EQ(Position("new/new-1100"), 1400);
  EXPECT_EQ(Position("pack1/pack1-001"), 1401);
  EXPECT_EQ(Position("pack3/pack3-200"), 2000);
  EXPECT_EQ(list.FindBoardData("rate/rate-001"), -1);
  EXPECT_EQ(list.FindBoardData("standard/tutorial"), -1);
  EXPECT_EQ(list.FindBoardData("new/new-1101"), -1);
  for (int32_t n = 1; n <= 2000; ++n) ASSERT_EQ(At(n).BoardNumber, n);
  EXPECT_FALSE(At(1).IsNew);
  EXPECT_FALSE(At(301).IsNew);
  EXPECT_TRUE(At(1401).IsNew);
  EXPECT_EQ(list.TutorialBoardData->BoardFile, "standard/tutorial");
}

TEST_F(BoardGroupListTest, GroupsOfBothSections) {
  const auto& main = list.MainGroups();
  ASSERT_EQ(main.size(), 14u);
  EXPECT_EQ(main.back()->FromBoard, 1301);
  EXPECT_EQ(main.back()->ToBoard, 1400);
  const auto& packs = list.PackGroups();
  ASSERT_EQ(packs.size(), 6u);
  for (size_t i = 0; i < packs.size(); ++i) {
    // Taking off AdjustNumber restarts pack numbering at 1: 1401 - 1400 = 1 for the first group
    // and 1501 - 1400 = 101 for the second.
    EXPECT_EQ(packs[i]->FromBoard - packs[i]->AdjustNumber, static_cast<int32_t>(i) * 100 + 1);
    EXPECT_EQ(packs[i]->ToBoard - packs[i]->AdjustNumber, static_cast<int32_t>(i) * 100 + 100);
  }
  EXPECT_EQ(list.boardList.boardGroupItem, main.front());
  EXPECT_EQ(At(150).BoardGroupItem, main[1]);
  EXPECT_EQ(At(1401).BoardGroupItem, packs[0]);
}

TEST_F(BoardGroupListTest, TheRateGroupShiftsPositionsButNotProgress) {
  // Stored by file name, so this result must follow the board from position 301 to 326.
  At(301).SetSaveInt(111000083);  // new/new-001
  list.Save(c.t.save());
  // Set before ForceSetup, because the file list is chosen only while Setup runs.
  c.options->DidRate = true;
  list.ForceSetup();

  ASSERT_EQ(list.ListAllBoardDataItems.size(), 2025u);
  EXPECT_EQ(list.rateBoardNum, 300);
  EXPECT_EQ(list.RateBoardNumbers(), (std::pair<int32_t, int32_t>{301, 325}));
  EXPECT_TRUE(At(301).IsNew);
  EXPECT_EQ(At(301).BoardFile, "rate/rate-001");
  EXPECT_EQ(Position("new/new-001"), 326);
  EXPECT_EQ(Position("new/new-1100"), 1425);
  EXPECT_EQ(At(326).GetSaveInt(), 111000083);
  EXPECT_FALSE(At(301).Completed);

  const auto& main = list.MainGroups();
  // 1425 main boards make 14 full groups and a last one of 25.
  ASSERT_EQ(main.size(), 15u);
  EXPECT_EQ(main.back()->FromBoard, 1401);
  EXPECT_EQ(main.back()->ToBoard, 1425);
  EXPECT_EQ(list.PackGroups().front()->AdjustNumber, 1425);
}

TEST(CatalogueRules, SectionGroupsEndWithTheRemainder) {
  const auto groups = catalogue::SectionGroups(1, 101, 0);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1].FromBoard, 101);
  EXPECT_EQ(groups[1].ToBoard, 101);
  EXPECT_TRUE(catalogue::SectionGroups(5, 4, 0).empty());
}

TEST_F(BoardGroupListTest, GroupPercentage) {
  EXPECT_EQ(list.GetGroupPercentage(1, 100), 0);
  At(7).SetSaveInt(1000010);
  EXPECT_EQ(list.GetGroupPercentage(1, 100), 1);  // any progress shows at least 1 %
  list.CompleteBoardsToFrom(1, 100);
  EXPECT_EQ(list.GetGroupPercentage(1, 100), 100);
  // One star short of 300 already drops the group below 100.
  At(100).CompletedStars[2] = false;
  EXPECT_EQ(list.GetGroupPercentage(1, 100), 99);
  // Leaves 50 full boards: 50 of 100 here, and 25 % when the range further down grows to 200.
  list.ResetBoardsToFrom(51, 100);
  EXPECT_EQ(list.GetGroupPercentage(1, 100), 50);
  EXPECT_EQ(list.GetGroupPercentage(10, 9), 0);
  EXPECT_EQ(list.GetGroupPercentage(1, 1), 100);
  // Positions past the end count as boards without stars.
  EXPECT_EQ(list.GetGroupPercentage(1, 200), 25);
  EXPECT_EQ(list.GetGroupPercentage(1901, 2100), 0);
}

TEST_F(BoardGroupListTest, CompleteAndResetRanges) {
  list.CompleteBoardsToFrom(5, 3);  // an empty range
  for (const auto& r : list.ListAllBoardDataItems) ASSERT_FALSE(r->Completed);

  list.CompleteBoardsToFrom(3, 5);
  for (int32_t n : {3, 4, 5}) {
    EXPECT_EQ(At(n).GetSaveInt(), 111000120);
  }
  EXPECT_FALSE(At(2).Completed);
  EXPECT_FALSE(At(6).Completed);
  EXPECT_EQ(list.CountNumAllStarsCompletedBoards(), 3);
  // Nothing reaches the store before a save.
  EXPECT_EQ(c.t.save().GetInt("s.b.standard-003", -1), -1);
  list.Save(c.t.save());
  EXPECT_EQ(c.t.save().GetInt("s.b.standard-003", -1), 111000120);

  // A reset deletes the key at once, unlike a completion; the neighbour's key must stay.
  list.ResetBoardsToFrom(4, 4);
  EXPECT_FALSE(At(4).Completed);
  EXPECT_EQ(c.t.save().GetInt("s.b.standard-004", -1), -1);
  EXPECT_EQ(c.t.save().GetInt("s.b.standard-003", -1), 111000120);

  list.CompleteDailyBoardsToFrom(1, 2);
  EXPECT_EQ(list.CountNumAllStarsCompletedBoards(), 2);  // daily records do not count
  list.Save(c.t.save());
  // Daily numbers count from the start of the window, so only the second of the two completed
  // records is cleared.
  list.ResetDailyBoardsToFrom(2, 2);
  int completedDaily = 0;
  for (const auto& [file, r] : list.ListAllDailyBoardDataItems) completedDaily += r->Completed;
  EXPECT_EQ(completedDaily, 1);

  list.ClearBoards();
  EXPECT_EQ(list.CountNumAllStarsCompletedBoards(), 0);
  EXPECT_EQ(c.t.save().GetInt("s.b.standard-003", -1), -1);
}

TEST_F(BoardGroupListTest, SaveAndLoadRoundTripThroughTheSaveText) {
  At(1).SetSaveInt(111000083);
  At(1400).SetSaveInt(1000600);
  At(2000).SetSaveInt(11000099);
  list.TodaysDailyBoardData()->SetSaveInt(101000042);
  // The tutorial's record is in neither list, so Save must skip it and the restarted list must
  // find it empty.
  list.TutorialBoardData->SetSaveInt(111000001);
  c.t.manager->SetOwner(SaveStep::BoardGroups, &list);
  c.t.manager->Save(false, false);

  // A restart: a new manager reads the slot, a new list loads from it.
  c.t.app.globals().saveManager = c.t.NewManager();
  c.t.app.globals().saveManager->LoadItems(ST::Local);
  auto again = c.Loaded();
  EXPECT_EQ(again->ListAllBoardDataItems[0]->GetSaveInt(), 111000083);
  EXPECT_EQ(again->ListAllBoardDataItems[1399]->GetSaveInt(), 1000600);
  EXPECT_EQ(again->ListAllBoardDataItems[1999]->GetSaveInt(), 11000099);
  EXPECT_EQ(again->ListAllBoardDataItems[1]->GetSaveInt(), -1);
  EXPECT_EQ(again->TodaysDailyBoardData()->GetSaveInt(), 101000042);
  EXPECT_FALSE(again->TutorialBoardData->Completed);
  EXPECT_FALSE(c.t.app.globals().saveManager->GetSavegameItem("s.b.standard-tutorial", ST::Local));
  // The list is destroyed before c, so the manager must not keep a pointer to it.
  c.t.manager->SetOwner(SaveStep::BoardGroups, nullptr);
}

TEST_F(BoardGroupListTest, ARebuildMovesTheCurrentBoardToItsNewRecord) {
  list.boardList.SetCurrentBoard("standard/010");
  // Keeping the old record alive also keeps its address in use, so the comparison below cannot
  // match by accident.
  const auto old = list.boardList.CurrentBoardData;
  list.ForceSetup();
  ASSERT_TRUE(list.boardList.CurrentBoardData);
  EXPECT_NE(list.boardList.CurrentBoardData, old);
  EXPECT_EQ(list.boardList.CurrentBoardData, list.ListAllBoardDataItems[9]);

  // The tutorial is not in the catalogue, so Setup has to hand over its old record for the relink.
  list.boardList.CurrentBoardData = list.TutorialBoardData;
  list.ForceSetup();
  EXPECT_EQ(list.boardList.CurrentBoardData, list.TutorialBoardData);
}

TEST_F(BoardGroupListTest, SetupOutdatedOnANewDay) {
  EXPECT_FALSE(list.IsSetupOutdated());
  // One second past midnight is enough, as only the day is compared.
  c.Pin({2024, 3, 6, 0, 0, 1});
  EXPECT_TRUE(list.IsSetupOutdated());
  list.ForceSetup();
  EXPECT_FALSE(list.IsSetupOutdated());
  EXPECT_EQ(list.TodaysDailyBoardData()->BoardFile,
            daily::GetDailyBoardPath({2024, 3, 6, 0, 0, 0}));
}

TEST(CatalogueRules, ListTexts) {
  EXPECT_EQ(catalogue::BoardThumbnailName("standard/001"), "001");
  EXPECT_EQ(catalogue::BoardThumbnailName("new/new-017"), "new-017");
  EXPECT_EQ(catalogue::BoardThumbnailName("daily/daily-430"), "daily-430");
  EXPECT_EQ(catalogue::FormatBestTime(83), "01:23");
  // Minutes run past 59 instead of turning into hours: 6000 / 60 = 100.
  EXPECT_EQ(catalogue::FormatBestTime(6000), "100:00");
  EXPECT_EQ(catalogue::GroupProgressText(0), "");
  EXPECT_EQ(catalogue::GroupProgressText(50), "50%");
  EXPECT_EQ(catalogue::GroupProgressText(100), "^cFF0F100%");
  BoardData r;
  r.SetSaveInt(11000100);
  // The digits follow star order, so stars one and two read 110, while the saved integer holds
  // them as 011.
  EXPECT_EQ(catalogue::StarsSpriteName(r), "stars-110");
}

// The list works on the App it was made for, whichever App was made or stepped last; a reset
// without a save store is an error, not a change that silently goes nowhere.
TEST_F(BoardGroupListTest, ResetsWriteToTheStoreOfTheListsOwnApp) {
  At(5).SetSaveInt(111000083);
  list.Save(c.t.save());
  // A second App holding a value under the same key; the reset below must leave its 7 alone.
  testing::SaveTestApp other(std::string{});
  other.save().SetInt(At(5).SaveKey(), 7);
  list.ResetBoardsToFrom(5, 5);
  EXPECT_FALSE(c.t.manager->ListSaveItems.Contains(At(5).SaveKey()));
  EXPECT_EQ(other.save().GetInt(At(5).SaveKey(), -1), 7);

  c.t.app.globals().saveManager = nullptr;
  EXPECT_THROW(list.ClearBoards(), std::logic_error);
  c.t.app.globals().saveManager = c.t.manager;
}

}  // namespace
}  // namespace game
