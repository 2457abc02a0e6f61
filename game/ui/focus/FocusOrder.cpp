/*
 * Turns boxes into a reading order and moves a position through it. ReadingOrder starts Place at
 * the top level, and Place calls itself for the windows it meets, appending to one Order with one
 * running row counter. MoveFocus then works on that result: it takes and returns positions in the
 * order, not indices of spots, and looks up the boxes only to compare x.
 */
#include "game/ui/focus/FocusOrder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace game::focus {
namespace {

float CentreX(const engine::Rect& r) {
  return r.x + r.w / 2;
}
float CentreY(const engine::Rect& r) {
  return r.y + r.h / 2;
}

// One box at a level of the tree: a spot, or a window holding more.
struct Entry {
  engine::Rect box;
  // One of `spot` and `window` is an index and the other stays -1.
  int spot = -1;
  int window = -1;
};

void Place(const std::vector<Spot>& spots, const std::vector<Window>& windows, int level,
           Order& out, int& row);

// Whether window `w` (or a window inside it) holds any spot.
bool Holds(const std::vector<Spot>& spots, const std::vector<Window>& windows, int w) {
  for (const Spot& s : spots) {
    // Climbs from the spot's window through its parents, so the chain of parents has to end at -1.
    for (int at = s.window; at >= 0; at = windows[static_cast<size_t>(at)].parent) {
      if (at == w) return true;
    }
  }
  return false;
}

void Place(const std::vector<Spot>& spots, const std::vector<Window>& windows, int level,
           Order& out, int& row) {
  std::vector<Entry> entries;
  for (size_t i = 0; i < spots.size(); ++i) {
    if (spots[i].window == level) entries.push_back({spots[i].box, static_cast<int>(i), -1});
  }
  for (size_t w = 0; w < windows.size(); ++w) {
    if (windows[w].parent == level && Holds(spots, windows, static_cast<int>(w))) {
      entries.push_back({windows[w].box, -1, static_cast<int>(w)});
    }
  }
  // World y points up, so the greater centre comes first.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return CentreY(a.box) > CentreY(b.box); });
  size_t first = 0;
  while (first < entries.size()) {
    // The row: every entry whose centre is close enough to the first one's.
    size_t end = first + 1;
    const float y = CentreY(entries[first].box);
    while (end < entries.size()) {
      // Compared with the row's first entry, not the previous one, so a slanting line of boxes
      // cannot drift into one row. Heights 44 and 40 allow a difference of 20.
      const float tolerance = std::min(entries[first].box.h, entries[end].box.h) / 2;
      if (std::fabs(CentreY(entries[end].box) - y) > tolerance) break;
      ++end;
    }
    std::stable_sort(
        entries.begin() + static_cast<std::ptrdiff_t>(first),
        entries.begin() + static_cast<std::ptrdiff_t>(end),
        [](const Entry& a, const Entry& b) { return CentreX(a.box) < CentreX(b.box); });
    // A window's own rows are counted after this step, so numbers can be skipped: filters in row
    // 0, a list in rows 2 to 6, a button below in row 7.
    ++row;
    bool rowOpen = true;
    for (size_t i = first; i < end; ++i) {
      const Entry& e = entries[i];
      if (e.spot >= 0) {
        // A spot to the right of a window starts a new row, because the window's rows were
        // numbered in between.
        if (!rowOpen) {
          ++row;
          rowOpen = true;
        }
        out.spots.push_back(static_cast<size_t>(e.spot));
        out.rows.push_back(row);
      } else {
        Place(spots, windows, e.window, out, row);
        rowOpen = false;
      }
    }
    first = end;
  }
}

}  // namespace

Order ReadingOrder(const std::vector<Spot>& spots, const std::vector<Window>& windows) {
  Order order;
  int row = -1;
  Place(spots, windows, -1, order, row);
  return order;
}

size_t MoveFocus(const std::vector<Spot>& spots, const Order& order, size_t at, Move move) {
  const size_t n = order.spots.size();
  if (n == 0) return 0;
  if (at >= n) return 0;
  switch (move) {
    case Move::Next:
      return (at + 1) % n;
    case Move::Previous:
      // Adding n first keeps the unsigned value from wrapping below zero: from 0 of 5 this gives
      // 4.
      return (at + n - 1) % n;
    case Move::Left:
      return at > 0 && order.rows[at - 1] == order.rows[at] ? at - 1 : at;
    case Move::Right:
      return at + 1 < n && order.rows[at + 1] == order.rows[at] ? at + 1 : at;
    case Move::Up:
    case Move::Down: {
      const int step = move == Move::Down ? 1 : -1;
      // The nearest row in that direction (rows are numbered in order).
      const int here = order.rows[at];
      int target = here;
      // Row numbers may have gaps, so the nearest used one is searched for rather than taking here
      // + step.
      for (size_t i = 0; i < n; ++i) {
        const int r = order.rows[i];
        if (r == here || (r - here) * step < 0) continue;
        if (target == here || std::abs(r - here) < std::abs(target - here)) target = r;
      }
      if (target == here) return at;
      const float x = CentreX(spots[order.spots[at]].box);
      size_t best = at;
      float bestDistance = std::numeric_limits<float>::infinity();
      for (size_t i = 0; i < n; ++i) {
        if (order.rows[i] != target) continue;
        const float d = std::fabs(CentreX(spots[order.spots[i]].box) - x);
        // On equal distances the first one found, the left one, is kept.
        if (d < bestDistance) {
          bestDistance = d;
          best = i;
        }
      }
      return best;
    }
  }
  return at;
}

}  // namespace game::focus
