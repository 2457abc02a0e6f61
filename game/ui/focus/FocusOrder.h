#pragma once
// The order of the keyboard focus over the targets of a screen, and its moves, on plain boxes.
//
// Reading order: rows from top to bottom, each row from left to right. Two boxes share a row
// when their centres lie within half the smaller box's height of each other. The targets of a
// scroll window (a list) keep together: the window takes its place among the other boxes as
// one box, and its own targets follow there in their reading order, whether they are scrolled
// into view or not. Windows may lie inside windows (a horizontal list on a scrolling page).
//
// Moves: Next and Previous walk the order and wrap around; Up and Down go to the row above or
// below, to the target nearest in x (a grid such as a calendar keeps its column, a list goes
// row by row); Left and Right go to the neighbour in the same row. Up, Down, Left and Right
// stop at the edges.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace game::focus {

struct Spot {
  engine::Rect box;  // world units, y up
  int window = -1;   // index of the scroll window it lies in, -1 for none
};

struct Window {
  engine::Rect box;
  int parent = -1;  // the window this one lies in, -1 for none
};

struct Order {
  std::vector<size_t> spots;  // indices into the spots, in reading order
  std::vector<int> rows;      // the row of each entry of `spots`
};

Order ReadingOrder(const std::vector<Spot>& spots, const std::vector<Window>& windows);

enum class Move { Next, Previous, Up, Down, Left, Right };

// The position in `order` after `move` from position `at` (`at` itself when the move leads
// nowhere). An empty order gives 0.
size_t MoveFocus(const std::vector<Spot>& spots, const Order& order, size_t at, Move move);

}  // namespace game::focus
