#include "game/ui/focus/FocusOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::focus {
namespace {

// A box by its centre and size.
engine::Rect Box(float cx, float cy, float w = 40, float h = 40) {
  return {cx - w / 2, cy - h / 2, w, h};
}

struct Layout {
  std::vector<std::string> names;
  std::vector<Spot> spots;
  std::vector<Window> windows;

  void Add(std::string name, engine::Rect box, int window = -1) {
    names.push_back(std::move(name));
    spots.push_back({box, window});
  }
  std::string Walk() const {
    const Order order = ReadingOrder(spots, windows);
    std::string out;
    for (size_t i : order.spots) out += (out.empty() ? "" : " ") + names[i];
    return out;
  }
  // Where `move` from the target named `from` leads.
  std::string After(const std::string& from, Move move) const {
    const Order order = ReadingOrder(spots, windows);
    size_t at = 0;
    while (names[order.spots[at]] != from) ++at;
    return names[order.spots[MoveFocus(spots, order, at, move)]];
  }
};

// A list screen: three filters over a list window of five rows (the last two scrolled out of
// the window, below it on screen) and a back button under the window.
Layout ListScreen() {
  Layout l;
  l.windows.push_back({Box(0, 0, 400, 120)});
  l.Add("back", Box(0, -100, 120, 44));
  for (int r = 0; r < 5; ++r) l.Add("row" + std::to_string(r), Box(0, 40 - 50.0f * r, 400, 46), 0);
  l.Add("unfinished", Box(140, 100, 120, 44));
  l.Add("all", Box(-140, 100, 120, 44));
  l.Add("finished", Box(0, 102, 120, 40));  // a little off the line: still the same row
  return l;
}

// A calendar: the month's two arrows over two weeks of seven days.
Layout Calendar() {
  Layout l;
  l.Add("previous", Box(-150, 100));
  l.Add("next", Box(150, 100));
  for (int d = 1; d <= 14; ++d) {
    const int col = (d - 1) % 7, week = (d - 1) / 7;
    l.Add("day" + std::to_string(d), Box(-150 + 50.0f * col, 50 - 50.0f * week));
  }
  return l;
}

// A scrolling page with a horizontal list of pictures inside it, between two rows.
Layout PageWithStrip() {
  Layout l;
  l.windows.push_back({Box(0, 0, 400, 400)});
  l.windows.push_back({Box(0, 0, 300, 80), 0});
  l.Add("above", Box(0, 100, 300, 44), 0);
  for (int i = 0; i < 4; ++i)
    l.Add("pic" + std::to_string(i), Box(-100 + 120.0f * i, 0, 100, 70), 1);
  l.Add("below", Box(0, -100, 300, 44), 0);
  return l;
}

TEST(FocusOrder, ReadingOrderKeepsAListTogetherAtItsPlace) {
  const struct {
    const char* what;
    Layout layout;
    const char* walk;
  } cases[] = {
      {"list screen", ListScreen(), "all finished unfinished row0 row1 row2 row3 row4 back"},
      {"calendar", Calendar(),
       "previous next day1 day2 day3 day4 day5 day6 day7 day8 day9 day10 day11 day12 day13 "
       "day14"},
      {"page with a strip", PageWithStrip(), "above pic0 pic1 pic2 pic3 below"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.layout.Walk(), c.walk) << c.what;
}

TEST(FocusOrder, MovesByRowsColumnsAndTheWholeOrder) {
  const Layout list = ListScreen(), calendar = Calendar(), page = PageWithStrip();
  const struct {
    const Layout* layout;
    const char* from;
    Move move;
    const char* to;
  } cases[] = {
      {&list, "back", Move::Next, "all"},  // Tab wraps round
      {&list, "all", Move::Previous, "back"},
      {&list, "finished", Move::Down, "row0"},
      {&list, "row0", Move::Up, "finished"},  // the filter nearest in x
      {&list, "row2", Move::Down, "row3"},
      {&list, "row4", Move::Down, "back"},
      {&list, "back", Move::Down, "back"},  // the edge
      {&list, "row1", Move::Right, "row1"},
      {&list, "all", Move::Right, "finished"},
      {&list, "unfinished", Move::Right, "unfinished"},
      {&calendar, "day3", Move::Down, "day10"},  // the column is kept
      {&calendar, "day10", Move::Up, "day3"},
      {&calendar, "day1", Move::Up, "previous"},
      {&calendar, "day7", Move::Up, "next"},
      {&calendar, "day7", Move::Right, "day7"},
      {&calendar, "day8", Move::Left, "day8"},
      {&calendar, "day7", Move::Next, "day8"},
      {&page, "pic1", Move::Right, "pic2"},
      {&page, "pic3", Move::Down, "below"},
      {&page, "above", Move::Down, "pic1"},  // nearest in x to the row's centre
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.layout->After(c.from, c.move), c.to)
        << c.from << " move " << static_cast<int>(c.move);
  }
}

TEST(FocusOrder, EmptyAndSingleTargets) {
  const Order none = ReadingOrder({}, {});
  EXPECT_TRUE(none.spots.empty());
  EXPECT_EQ(MoveFocus({}, none, 0, Move::Next), 0u);
  // A window with nothing focusable inside takes no place.
  Layout one;
  one.windows.push_back({Box(0, 200, 400, 100)});
  one.Add("only", Box(0, 0));
  EXPECT_EQ(one.Walk(), "only");
  for (Move m : {Move::Next, Move::Previous, Move::Up, Move::Down, Move::Left, Move::Right}) {
    EXPECT_EQ(one.After("only", m), "only");
  }
}

}  // namespace
}  // namespace game::focus
