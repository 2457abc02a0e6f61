#pragma once
// Where the board list counts a board it opens. The goals keep the count (it feeds their
// statistics); the catalogue knows only this one call, so it sits below them.
namespace game {

class PlayedBoards {
 public:
  virtual ~PlayedBoards() = default;
  virtual void SetPlayedBoard() = 0;
};

}  // namespace game
