/*
 * Shows the catalogue's groups as one scrolling list of pooled rows. OnShow brings the catalogue
 * up to date if needed, then ShowList sends the old rows back to the pool and fills new ones from
 * the top down. The daily row is spawned once and reused, outside ListSpawnedItems, so code that
 * walks that vector has to handle it separately. A tap stores the chosen group in the shared board
 * list before it calls the navigation, because the next screen reads its group from there.
 */
#include "game/catalogue/screens/BoardGroupListScreen.h"

#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "game/app/App.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardItems.h"
#include "game/catalogue/screens/ListColors.h"
#include "game/catalogue/screens/ScreenText.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

engine::ObjectPool& Pool(const engine::Component& screen) {
  return AppOf(screen).pool();
}

}  // namespace

// The new screen has no rows yet: Build only prepares the list window, and the first OnShow or
// ShowList fills it.
BoardGroupListScreen* BuildBoardGroupListScreen(engine::Node* parent, engine::Vec2 area,
                                                BoardGroupList& groups,
                                                ThumbnailCache* thumbnails) {
  engine::Node* n = ui::MakeNode(parent, "BoardGroupList");
  auto* screen = n->AddComponent<BoardGroupListScreen>();
  screen->groups = &groups;
  screen->thumbnails = thumbnails;
  screen->Build(area);
  return screen;
}

void BoardGroupListScreen::Build(engine::Vec2 area) {
  // The templates must be in the pool before ShowList spawns from it. The call skips templates
  // that are already there, so both list screens can make it.
  lists::RegisterBoardItemTemplates(Pool(*this));
  list = ScrollList::Make(&trans(), "List", {}, area, ITEM_HEIGHT);
  Layout(area);
}

// Changes widths only; row positions stay as ShowList set them. A spawned node is either a group
// row or a header, so one of the two lookups gives null.
void BoardGroupListScreen::Layout(engine::Vec2 area) {
  width_ = area.x;
  list.Resize({0, 0, 0}, area);
  for (engine::Node* n : ListSpawnedItems) {
    if (auto* g = n->GetComponent<BoardGroupItem>()) g->Layout(width_);
    if (auto* h = n->GetComponent<BoardHeaderItem>()) h->Layout(width_);
  }
  if (DailyBoardItem) DailyBoardItem->Layout(width_);
}

void BoardGroupListScreen::CreateBoardItems() {
  // ShowList calls this each time, and the flag keeps it from spawning a second daily row.
  if (hasCreatedBoardItems) return;
  engine::Node* n = Pool(*this).Spawn(BoardItem::TEMPLATE, list.content);
  DailyBoardItem = n->GetComponent<BoardItem>();
  DailyBoardItem->Layout(width_);
  n->SetActive(false);
  hasCreatedBoardItems = true;
}

void BoardGroupListScreen::OnShow() {
  if (!groups) return;
  if (!groups->hasRunSetup || groups->IsSetupOutdated()) {
    groups->ForceSetup();
  }
  ShowList();
}

void BoardGroupListScreen::ReturnItems() {
  // Group and header rows go back, while the daily row stays spawned. The vector is cleared
  // afterwards because the pool may hand the same nodes out again.
  for (engine::Node* n : ListSpawnedItems) {
    if (auto* g = n->GetComponent<BoardGroupItem>()) g->SetBackground(lists::ITEM_UNSELECTED_1);
    Pool(*this).Despawn(n);
  }
  ListSpawnedItems.clear();
}

BoardGroupItem* BoardGroupListScreen::AddGroupRow(const std::shared_ptr<const BoardGroup>& group,
                                                  int row) {
  engine::Node* n = Pool(*this).Spawn(BoardGroupItem::TEMPLATE, list.content);
  n->set_name(lists::ItemName(row));
  n->localPosition = list.RowPosition(row);
  auto* item = n->GetComponent<BoardGroupItem>();
  item->Layout(width_);
  item->Show(group, groups->GetGroupPercentage(group->FromBoard, group->ToBoard));
  // The group must be stored before the navigation call. The scroll index goes back to 0 so that
  // the new group does not open at the position left by the previous one.
  item->onClick = [this](BoardGroupItem& tapped) {
    groups->boardList.boardGroupItem = tapped.group;
    groups->boardList.LastScrollbarIndex = 0;
    if (navigation.showBoardList) navigation.showBoardList();
  };
  ListSpawnedItems.push_back(n);
  return item;
}

void BoardGroupListScreen::ShowList() {
  if (!groups) return;
  ReturnItems();
  CreateBoardItems();
  int row = 0;
  // Without a daily board the row is hidden but its slot stays counted, so the groups start at row
  // 1 either way.
  if (auto today = groups->TodaysDailyBoardData()) {
    DailyBoardItem->Show(today, 0, thumbnails);
    DailyBoardItem->node().set_name(lists::ItemName(row));
    DailyBoardItem->node().localPosition = list.RowPosition(row);
    DailyBoardItem->node().SetActive(true);
    DailyBoardItem->onClick = [this](BoardItem&) {
      if (navigation.showDaily) navigation.showDaily();
    };
  } else {
    DailyBoardItem->node().SetActive(false);
  }
  ++row;
  for (const auto& g : groups->MainGroups()) AddGroupRow(g, row++);
  if (!groups->PackGroups().empty()) {
    engine::Node* n = Pool(*this).Spawn(BoardHeaderItem::TEMPLATE, list.content);
    n->set_name(lists::ItemName(row));
    n->localPosition = list.RowPosition(row++);
    auto* header = n->GetComponent<BoardHeaderItem>();
    header->Layout(width_);
    header->LabelHeader->SetText(lists::Text(*this, "premium boards"));
    ListSpawnedItems.push_back(n);
    for (const auto& g : groups->PackGroups()) AddGroupRow(g, row++);
  }
  // The row count includes the daily slot and the header. With 3 main groups and 2 pack groups
  // there are 7 rows, so the length is 7 * 50 + 57 = 407.
  list.SetContentLength(static_cast<float>(row) * ITEM_HEIGHT + 57);
  list.ScrollTo(0);

  const auto& current = groups->boardList.CurrentBoardData;
  if (!current || !current->BoardGroupItem) return;
  for (size_t i = 0; i < ListSpawnedItems.size(); ++i) {
    auto* item = ListSpawnedItems[i]->GetComponent<BoardGroupItem>();
    // A header has no BoardGroupItem and is skipped, yet it still counts in i. Groups are matched
    // by pointer, not by their board range.
    if (!item || item->group != current->BoardGroupItem) continue;
    item->SetBackground(lists::ITEM_SELECTED);
    // Item i sits on row i + 1, because the daily row is not in the vector. For i = 5 the list
    // scrolls 4 rows (200 units), which leaves two rows above the marked one. The test for i < 2
    // also keeps the unsigned i - 1 from wrapping at 0.
    if (list.CanScroll()) list.ScrollTo(i < 2 ? 0 : static_cast<float>(i - 1) * ITEM_HEIGHT);
    break;
  }
}

BoardGroupItem* BoardGroupListScreen::FindGroupItem(const BoardGroup* group) const {
  for (engine::Node* n : ListSpawnedItems) {
    auto* item = n->GetComponent<BoardGroupItem>();
    if (item && item->group.get() == group) return item;
  }
  return nullptr;
}

}  // namespace game
