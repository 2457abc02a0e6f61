#pragma once
// The group list screen: today's daily board on the first row, then the main section's groups
// of 100 boards, a header, and the pack section's groups, each with its progress. A tap on a
// group opens the board list on it; a tap on the daily row opens the calendar.
//
// The content is built in code under a parent node that the screen's panel gives; the panel
// calls OnShow when it shows. Opening on a later calendar day than the catalogue's last
// setup rebuilds the catalogue first (ForceSetup) and then lists the fresh records, so the
// rows never show a setup's records before their progress is loaded.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/catalogue/screens/ScrollList.h"

namespace engine {
class Node;
}

namespace game {

class BoardGroupItem;
class BoardGroupList;
class BoardItem;
class ThumbnailCache;
struct BoardGroup;

// Where a tap on a list row leads; unset calls do nothing.
struct ListNavigation {
  std::function<void()> showBoardList;
  std::function<void()> showDaily;
};

class BoardGroupListScreen : public QuorvinComponent {
 public:
  static constexpr float ITEM_HEIGHT = 50;
  static constexpr float LIST_OFFSET = 40;

  BoardGroupList* groups = nullptr;
  ThumbnailCache* thumbnails = nullptr;
  ListNavigation navigation;

  // Group and header rows now shown, in order (the daily row is kept apart).
  std::vector<engine::Node*> ListSpawnedItems;
  BoardItem* DailyBoardItem = nullptr;
  bool hasCreatedBoardItems = false;
  ScrollList list;

  // Builds the list window for a content area of `area` units.
  void Build(engine::Vec2 area);
  void Layout(engine::Vec2 area);

  void OnShow();
  void ShowList();
  // Once per run: the reusable row of today's daily board, hidden until listed.
  void CreateBoardItems();

  // The shown row of `group`, or null.
  BoardGroupItem* FindGroupItem(const BoardGroup* group) const;

 private:
  void ReturnItems();
  BoardGroupItem* AddGroupRow(const std::shared_ptr<const BoardGroup>& group, int row);
  float width_ = 560;
};

// Builds the screen under `parent` (the panel's content node) for an area of `area` units.
BoardGroupListScreen* BuildBoardGroupListScreen(engine::Node* parent, engine::Vec2 area,
                                                BoardGroupList& groups, ThumbnailCache* thumbnails);

}  // namespace game
