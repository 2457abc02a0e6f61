#include "game/catalogue/DailyBoards.h"

#include <gtest/gtest.h>

#include <set>

#include "game/catalogue/CatalogueTestSupport.h"

namespace game {
namespace {

using daily::Date;
using ST = QuorvinSave::SaveType;

Date D(int y, int m, int d) {
  return Date{y, m, d, 0, 0, 0};
}

TEST(DailyBoards, FileOfADate) {
  struct Case {
    Date date;
    const char* path;
  };
  const Case cases[] = {
      {D(2017, 11, 21), "daily/daily-002"},
      {{2017, 11, 21, 23, 59, 59}, "daily/daily-002"},  // the time of day does not count
      {D(2017, 11, 22), "daily/daily-003"},
      {D(2019, 1, 23), "daily/daily-430"},  // day 428
      {D(2019, 1, 24), "daily/daily-001"},
      {D(2017, 11, 20), "daily/daily-001"},  // before the first date: still a valid file
      {D(2017, 11, 19), "daily/daily-430"},
      {D(2016, 1, 1), "daily/daily-172"},  // day -690
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(daily::GetDailyBoardPath(c.date), c.path);
  }
  EXPECT_EQ(daily::GetDailyThumbnail(D(2019, 1, 23)), "daily-430");
  // Leap days count: 28 Feb, 29 Feb and 1 Mar 2020 are consecutive days.
  EXPECT_EQ(daily::DayNumber(D(2020, 2, 29)) - daily::DayNumber(D(2020, 2, 28)), 1);
  EXPECT_EQ(daily::DayNumber(D(2020, 3, 1)) - daily::DayNumber(D(2020, 2, 28)), 2);
  EXPECT_EQ(daily::DayNumber(D(2018, 11, 21)), 365);
  EXPECT_EQ(daily::DayNumber(D(2021, 11, 21)), 4 * 365 + 1);
}

TEST(DailyBoards, WindowEdges) {
  struct Case {
    Date today;
    Date first;
    size_t days;
  };
  const Case cases[] = {
      {{2025, 3, 15, 18, 0, 0}, D(2024, 3, 1), 380},
      {D(2024, 12, 31), D(2023, 12, 1), 397},  // the longest window (leap year)
      {D(2025, 1, 1), D(2024, 1, 1), 367},
      {D(2024, 2, 29), D(2023, 2, 1), 394},
      {D(2025, 3, 1), D(2024, 3, 1), 366},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.today.year << "-" << c.today.month << "-" << c.today.day);
    const auto dates = daily::WindowDates(c.today);
    ASSERT_EQ(dates.size(), c.days);
    EXPECT_EQ(dates.front(), c.first);
    EXPECT_EQ(dates.back(), daily::DateOnly(c.today));
    std::set<std::string> files;
    for (const Date& d : dates) files.insert(daily::GetDailyBoardPath(d));
    EXPECT_EQ(files.size(), dates.size());  // no two dates of a window share a file
  }
}

TEST(DailyBoards, MonthView) {
  // September 2024 begins on a Sunday.
  const Date today = D(2024, 9, 18);
  const auto monday = daily::GetMonthView(today, 0, true);
  EXPECT_EQ(monday.firstColumn, 6);
  EXPECT_EQ(monday.numDays, 30);
  EXPECT_EQ(monday.defaultDay, 18);
  EXPECT_TRUE(monday.previousActive);
  EXPECT_FALSE(monday.nextActive);
  EXPECT_EQ(daily::GetMonthView(today, 0, false).firstColumn, 0);
  // The farthest month back is the window's first month; it opens on its last day.
  const auto oldest = daily::GetMonthView(today, 12, true);
  EXPECT_EQ(oldest.firstDay, daily::DailyWindow(today).first);
  EXPECT_FALSE(oldest.previousActive);
  EXPECT_TRUE(oldest.nextActive);
  EXPECT_EQ(oldest.defaultDay, 30);
  EXPECT_EQ(daily::GetMonthView(D(2024, 3, 5), 1, true).numDays, 29);  // February 2024
  EXPECT_EQ(daily::GetMonthView(D(2024, 1, 5), 1, true).firstDay, D(2023, 12, 1));

  EXPECT_TRUE(daily::WeekStartsWithMonday(Globals::GAME_LANGUAGE_TYPE::LANGUAGE_GERMAN));
  EXPECT_TRUE(daily::WeekStartsWithMonday(Globals::GAME_LANGUAGE_TYPE::LANGUAGE_RUSSIAN));
  EXPECT_FALSE(daily::WeekStartsWithMonday(Globals::GAME_LANGUAGE_TYPE::LANGUAGE_ENGLISH));
  EXPECT_FALSE(daily::WeekStartsWithMonday(Globals::GAME_LANGUAGE_TYPE::LANGUAGE_JAPANESE));
  EXPECT_EQ(daily::WeekdayHeaderIds(true).front(), "SHORT MONDAY");
  EXPECT_EQ(daily::WeekdayHeaderIds(true).back(), "SHORT SUNDAY");
  EXPECT_EQ(daily::WeekdayHeaderIds(false).front(), "SHORT SUNDAY");
  EXPECT_EQ(daily::WeekdayHeaderIds(false).back(), "SHORT SATURDAY");
  EXPECT_EQ(daily::MonthTextId(3), "MONTH 03");
  EXPECT_TRUE(daily::IsFutureDate(D(2024, 9, 19), today));
  EXPECT_FALSE(daily::IsFutureDate({2024, 9, 18, 23, 0, 0}, today));
}

TEST(DailyRecords, TheWindowHasRecordsAndTheCleanupErasesWhatLeftIt) {
  testing::CatalogueTestApp c(D(2025, 2, 28));
  // Progress on the window's first day and on its last day (today).
  c.t.save().SetInt(board_record::SaveKey(daily::GetDailyBoardPath(D(2024, 2, 1))), 1000100);
  c.t.save().SetInt(board_record::SaveKey(daily::GetDailyBoardPath(D(2025, 2, 28))), 1000200);
  auto list = c.Loaded();
  ASSERT_EQ(list->ListAllDailyBoardDataItems.size(), 394u);
  const auto first = list->FindDailyBoardData(D(2024, 2, 1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->BoardNumber, 1);
  EXPECT_TRUE(first->IsDailyExclusive);
  EXPECT_EQ(first->GetSaveInt(), 1000100);
  EXPECT_EQ(list->TodaysDailyBoardData()->BoardNumber, 394);
  EXPECT_EQ(list->TodaysDailyBoardData()->GetSaveInt(), 1000200);
  EXPECT_FALSE(list->FindDailyBoardData(D(2024, 1, 31)));
  EXPECT_FALSE(list->FindDailyBoardData(D(2025, 3, 1)));
  // 430 days before a date of the window: same file, but not this date's record.
  EXPECT_EQ(daily::GetDailyBoardPath(D(2023, 6, 1)), daily::GetDailyBoardPath(D(2024, 8, 4)));
  EXPECT_FALSE(list->FindDailyBoardData(D(2023, 6, 1)));

  // A stray key of a file that no date of the window uses is erased by the next setup.
  const std::string unused = daily::GetDailyBoardPath(D(2024, 1, 31));
  ASSERT_FALSE(list->FindDailyBoardData(unused));
  c.t.save().SetInt(board_record::SaveKey(unused), 1000300);

  // The next day, 1 March: February of last year leaves the window and is erased.
  c.Pin(D(2025, 3, 1));
  list->ForceSetup();
  EXPECT_EQ(list->ListAllDailyBoardDataItems.size(), 366u);
  EXPECT_FALSE(list->FindDailyBoardData(D(2024, 2, 1)));
  EXPECT_FALSE(c.t.manager->GetSavegameItem(
      board_record::SaveKey(daily::GetDailyBoardPath(D(2024, 2, 1))), ST::Local));
  EXPECT_FALSE(c.t.manager->GetSavegameItem(board_record::SaveKey(unused), ST::Local));
  EXPECT_EQ(list->FindDailyBoardData(D(2025, 2, 28))->GetSaveInt(), 1000200);
  EXPECT_EQ(list->FindDailyBoardData(D(2025, 2, 28))->BoardNumber, 365);
}

}  // namespace
}  // namespace game
