#pragma once
// The board list's state and decisions: the current board, the group being listed, the list
// filtered and sorted, and choosing, loading and stepping to the next board. The board list
// screen shows what this holds and calls in here; the rest goes through CatalogueHost.
//
// The current record is held by shared pointer. When the catalogue is rebuilt (a new day, the
// rate group joining) it is moved to the new record of the same file, so that finishing the
// board in play after a rebuild still updates the record that gets saved.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/BoardCatalogue.h"
#include "game/catalogue/BoardData.h"

namespace game {

class BoardGroupList;
class CatalogueHost;
class Options;
class PlayedBoards;

class BoardList {
 public:
  enum class LIST_TYPE : int32_t { ALL = 1, FINISHED = 2, UNFINISHED = 3 };
  static constexpr float ITEM_HEIGHT = 50;
  static constexpr float LIST_OFFSET = 40;

  explicit BoardList(BoardGroupList& groups) : groups_(groups) {}

  std::shared_ptr<BoardData> CurrentBoardData;
  std::shared_ptr<const BoardGroup> boardGroupItem;
  LIST_TYPE ListType = LIST_TYPE::ALL;
  catalogue::Records ListCurrentBoardData;
  int32_t LastScrollbarIndex = 0;
  std::shared_ptr<BoardData> MessageBoxBoardData;

  void SetHost(CatalogueHost* host) { host_ = host; }
  // Not owned; counts every board opened from the list (none are counted without one).
  void SetPlayedBoards(PlayedBoards* counter) { playedBoards_ = counter; }

  // The catalogue record of `file`, else its daily record; unchanged when neither exists.
  void SetCurrentBoard(const std::string& file);
  // Opens the board after the current one (or, sorted on stars, the one with fewest stars).
  void SelectNextBoard();
  // The player chose `boardData`: asks first when a board with a running clock is in play.
  void SelectedBoard(const std::shared_ptr<BoardData>& boardData);
  void LoadBoard(const std::shared_ptr<BoardData>& boardData);
  void MarkSelectedBoard();

  // The records of `boardGroupItem` kept by `listType`, sorted on stars when the option says
  // so; stored in ListCurrentBoardData and ListType.
  void BuildList(LIST_TYPE listType);
  static float ContentLength(size_t rows) { return static_cast<float>(rows) * ITEM_HEIGHT + 57; }
  // Scroll offset that keeps list index `index` in view (MarkSelectedBoard's rule).
  static float MarkScrollOffset(int32_t index, size_t rows, float viewHeight);

  // After a rebuild of the catalogue: the current record becomes the new one of its file.
  void RelinkCurrentBoard(const std::shared_ptr<BoardData>& oldTutorial);

 private:
  int32_t IndexInList(const BoardData* record) const;
  // The game's options (the App's, through the group list), null before they exist.
  Options* options() const;

  BoardGroupList& groups_;
  CatalogueHost* host_ = nullptr;
  PlayedBoards* playedBoards_ = nullptr;
};

}  // namespace game
