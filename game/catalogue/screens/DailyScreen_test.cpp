/*
 * Runs the daily calendar inside an offscreen app with a pinned date and checks which days it
 * shows, which one is chosen and what the chosen day displays. The fixture builds the screen and
 * loads the groups once per test; a test then changes shared state (language, a saved result, the
 * selection) and calls OnShow to have the calendar reflect it. Days are looked up among the active
 * cells, so a lookup holds only for the month on show. Clicks go either straight to a day or
 * through pointer events, and the recording host captures the board that Play starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardThumbnail.h"
#include "game/catalogue/screens/CatalogueScreens.h"
#include "game/catalogue/screens/DailyScreenBehaviour.h"
#include "game/catalogue/screens/ScreensTestSupport.h"
#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

using Lang = Globals::GAME_LANGUAGE_TYPE;

// The tolerance absorbs float rounding yet stays far below one 8-bit colour step (1/255, about
// 0.0039), so neighbouring shades still count as different.
bool SameColor(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
         std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

// Today is Tuesday 5 March 2024; 1 March 2024 is a Friday.
class DailyScreenTest : public ::testing::Test {
 protected:
  // Build has to come first, since d() dereferences screens.daily. The tests call OnShow
  // themselves, after preparing their records.
  DailyScreenTest() {
    screens.Build(nullptr, nullptr, a.root, {592, 760});
    groups.Load(testing::SaveOf(a.app), QuorvinSave::SaveType::Local);
  }
  DailyScreenBehaviour& d() { return *screens.daily; }
  // The cells stay in AllDays and are switched on and off by their nodes, so the number of active
  // ones is the length of the month on show.
  std::vector<DailyScreenItem*> Shown() {
    std::vector<DailyScreenItem*> out;
    for (auto* item : d().AllDays) {
      if (item->node().active()) out.push_back(item);
    }
    return out;
  }
  // The index of the first active cell is the weekday offset of day 1. The 99 for an empty
  // calendar cannot match an expected column, so that case fails the comparison.
  size_t FirstColumn() {
    for (size_t i = 0; i < d().AllDays.size(); ++i) {
      if (d().AllDays[i]->node().active()) return i;
    }
    return 99;
  }
  // Returns null when the month on show lacks the day. Call it again after a month change instead
  // of keeping the pointer, as cells are found by the date they hold now.
  DailyScreenItem* Day(int day) {
    for (auto* item : Shown()) {
      if (item->dailyDate.day == day) return item;
    }
    return nullptr;
  }

  // Declaration order matters: groups needs the app, and screens needs groups and host, so each is
  // constructed after what it refers to and destroyed before it.
  testing::ScreensApp a;
  BoardGroupList groups{a.app};
  testing::RecordingBoardHost host;
  CatalogueScreens screens{groups, &host};
};

TEST_F(DailyScreenTest, TheWeekStartsByLanguage) {
  struct Case {
    Lang language;
    const char* firstHeader;
    size_t firstColumn;
  };
  // Friday 1 March is column 5 when Sunday is column 0, and column 4 when Monday is column 0.
  const Case cases[] = {
      {Lang::LANGUAGE_ENGLISH, "SHORT SUNDAY", 5},  {Lang::LANGUAGE_GERMAN, "SHORT MONDAY", 4},
      {Lang::LANGUAGE_JAPANESE, "SHORT SUNDAY", 5}, {Lang::LANGUAGE_RUSSIAN, "SHORT MONDAY", 4},
      {Lang::LANGUAGE_DUTCH, "SHORT MONDAY", 4},
  };
  // One screen serves every case, so this also checks that OnShow recomputes headers and offsets
  // after a language change. The check after the loop relies on the last case starting on Monday.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    a.app.globals().gameLanguage = c.language;
    d().OnShow();
    EXPECT_EQ(d().TextHeaderDay[0]->text(), a.texts->GetText(c.firstHeader));
    EXPECT_EQ(FirstColumn(), c.firstColumn);
    EXPECT_EQ(d().AllDays[c.firstColumn]->text->text(), "1");
  }
  EXPECT_EQ(d().TextHeaderDay[6]->text(), "Sun");  // Monday start ends on Sunday
}

TEST_F(DailyScreenTest, MonthsHaveTheirLengthsAndTheArrowsStopAtTheWindow) {
  d().OnShow();
  EXPECT_EQ(Shown().size(), 31u);
  EXPECT_EQ(d().SelectedItem, Day(5));  // today is chosen
  EXPECT_FLOAT_EQ(d().SpriteNextMonth->color.a, DailyScreenBehaviour::COLOR_NOTACTIVE.a);
  // showingMonth counts months back from the current one, so 0 is its lower end and the arrow must
  // not take it to -1.
  d().ButtonNextMonth();  // already the current month
  EXPECT_EQ(d().showingMonth, 0);
  struct Step {
    int showingMonth;
    size_t days;
  };
  // February 2024 (a leap year), January 2024, November 2023, March 2023.
  const Step steps[] = {{1, 29}, {2, 31}, {4, 30}, {12, 31}};
  // The steps must ascend because the inner loop only moves back. From March 2024, 4 months back
  // is November 2023 and 12 is March 2023.
  for (const Step& s : steps) {
    while (d().showingMonth < s.showingMonth) d().ButtonPreviousMonth();
    SCOPED_TRACE(s.showingMonth);
    EXPECT_EQ(Shown().size(), s.days);
    // A past month chooses its last day, and every shown day has a daily record.
    EXPECT_EQ(d().SelectedItem, Day(static_cast<int>(s.days)));
    for (auto* item : Shown()) EXPECT_NE(groups.FindDailyBoardData(item->dailyDate), nullptr);
  }
  EXPECT_FLOAT_EQ(d().SpritePreviousMonth->color.a, DailyScreenBehaviour::COLOR_NOTACTIVE.a);
  // At 12 months back the press must change neither the month nor the chosen day.
  d().ButtonPreviousMonth();
  EXPECT_EQ(d().showingMonth, 12);
  EXPECT_EQ(d().TextCurrentMonth->text(), "March 31, 2023");
}

TEST_F(DailyScreenTest, FutureDaysCannotBeChosenAndTheChoiceLastsForTheRun) {
  d().OnShow();
  DailyScreenItem* future = Day(6);
  ASSERT_NE(future, nullptr);
  EXPECT_TRUE(future->futureDate);
  EXPECT_TRUE(SameColor(future->BackgroundColor(), DailyScreenItem::COLOR_FUTURE));
  // Calling ButtonClick directly skips the tap rule, so the refusal tested here is the day's own.
  future->ButtonClick();
  EXPECT_EQ(d().SelectedItem, Day(5));

  Day(2)->ButtonClick();
  EXPECT_TRUE(SameColor(Day(2)->BackgroundColor(), DailyScreenItem::COLOR_ACTIVE));
  EXPECT_TRUE(SameColor(Day(5)->BackgroundColor(), DailyScreenItem::COLOR_NOTACTIVE));
  EXPECT_EQ(d().TextCurrentMonth->text(), "March 2, 2024");
  d().OnShow();  // opened again: the same day stays chosen
  EXPECT_EQ(d().SelectedItem, Day(2));
  // The reset is checked only after another OnShow, which picks today again because no earlier
  // choice is left.
  screens.ResetDailySelection();  // a forced setup goes back to today
  d().OnShow();
  EXPECT_EQ(d().SelectedItem, Day(5));
}

TEST_F(DailyScreenTest, AFinishedDayShowsItsStarsAndBestTimeAndPlayStartsTheChosenDay) {
  auto record = groups.FindDailyBoardData(daily::Date{2024, 3, 3, 0, 0, 0});
  ASSERT_NE(record, nullptr);
  // The leading 101 gives the star frame and the trailing 83 the best time: 83 s is 01:23. It is
  // stored before OnShow so that the calendar shows it.
  record->SetSaveInt(101000083);
  d().OnShow();
  EXPECT_FALSE(d().GoLabelBestTime->active());  // today is not finished
  EXPECT_TRUE(Day(3)->star->node().active());
  EXPECT_FALSE(Day(3)->text->node().active());
  EXPECT_EQ(Day(3)->star->frame(), "stars-101");
  EXPECT_TRUE(Day(4)->text->node().active());

  // A tap on the day (the calendar does not scroll: any movement within half a second).
  a.Frames(1);
  const engine::Vec2 at = a.PixelOf(Day(3)->node());
  a.Press(at);
  // 15 pixels exceed the 10-unit limit at one pixel per unit, so a scrolling list would refuse
  // this tap. Press to release takes two frames, about 0.03 s.
  a.Move({at.x + 15, at.y});
  a.Release({at.x + 15, at.y});
  ASSERT_EQ(d().SelectedItem, Day(3));
  EXPECT_TRUE(d().GoLabelBestTime->active());
  EXPECT_EQ(d().TextLabelBestTime->text(), "01:23");
  EXPECT_EQ(d().TextButtonPlay->text(), "Play");
  ASSERT_NE(d().SpriteBoard->texture, nullptr);

  ASSERT_TRUE(a.app.commands().Invoke("DailyScreenBehaviour.ButtonPlay"));
  EXPECT_EQ(host.started, std::vector<std::string>{record->BoardFile});
  EXPECT_EQ(groups.boardList.CurrentBoardData, record);
}

}  // namespace
}  // namespace game
