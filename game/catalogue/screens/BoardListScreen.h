#pragma once
// The board list screen: the boards of one group as rows (thumbnail, number, stars, best
// time), the three filters all / finished / unfinished above them, and the current board
// marked. A tap on a row chooses the board through the board list's SelectedBoard, which asks
// first when a board is being played; a daily row opens the calendar instead.
//
// The filters are buttons whose commands ("BoardList.ButtonListAll", ...) are registered
// with the App's commands; each shows a selected or a normal backing.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/catalogue/BoardList.h"
#include "game/catalogue/screens/BoardGroupListScreen.h"
#include "game/catalogue/screens/ScrollList.h"

namespace engine {
class Node;
}

namespace game {

class BoardData;
class BoardGroupList;
class BoardItem;
class ThumbnailCache;

class BoardListScreen : public QuorvinComponent {
 public:
  static constexpr float ITEM_HEIGHT = BoardList::ITEM_HEIGHT;
  static constexpr float LIST_OFFSET = BoardList::LIST_OFFSET;
  static constexpr float FILTER_HEIGHT = 64;

  BoardGroupList* groups = nullptr;
  ThumbnailCache* thumbnails = nullptr;
  ListNavigation navigation;

  std::vector<BoardItem*> ListSpawnedItems;
  // The filter buttons' backings, normal and selected, in the order all, finished, unfinished.
  std::array<engine::Node*, 3> SpriteButtons{};
  std::array<engine::Node*, 3> SpriteButtonsSelected{};
  ScrollList list;

  void Build(engine::Vec2 area);
  void Layout(engine::Vec2 area);

  void OnShow();
  void ShowList(BoardList::LIST_TYPE theListType);
  void ButtonListAll() { ShowFiltered(BoardList::LIST_TYPE::ALL); }
  void ButtonListFinished() { ShowFiltered(BoardList::LIST_TYPE::FINISHED); }
  void ButtonListUnfinished() { ShowFiltered(BoardList::LIST_TYPE::UNFINISHED); }

  // What the board list's MarkSelectedBoard asks of the screen.
  bool HasBoardItem(const BoardData& record) const;
  void HighlightBoardItem(BoardData& record);
  void ScrollTo(float offset) { list.ScrollTo(offset); }
  // The list window's length plus LIST_OFFSET: the "view height" of the board list's rules.
  float ViewHeight() const { return list.VisibleLength() + LIST_OFFSET; }

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void ShowFiltered(BoardList::LIST_TYPE type);
  // Rows in or near the window hold their thumbnails, the others none: a group of 1,100
  // boards keeps about a screenful of pictures instead of all of them.
  void KeepThumbnailsInView();
  void ReturnItems();
  void OnRowTapped(BoardItem& item);
  float width_ = 560;
  std::array<engine::Node*, 3> buttons_{};
};

BoardListScreen* BuildBoardListScreen(engine::Node* parent, engine::Vec2 area,
                                      BoardGroupList& groups, ThumbnailCache* thumbnails);

}  // namespace game
