/*
 * Shows the boards of the chosen group as pooled rows under three filter buttons. A filter
 * button's command goes through ShowFiltered to ShowList, which has the shared board list build
 * its records, spawns one row for each and restores the scroll position. Rows start without
 * pictures; KeepThumbnailsInView hands them out at the end of ShowList and again on each Update,
 * following the scroll. The filter, group and scroll index live in the board list, not here, so
 * they outlast a refill of the rows.
 */
#include "game/catalogue/screens/BoardListScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ScrollArea.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "game/app/App.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardItems.h"
#include "game/catalogue/screens/ListColors.h"
#include "game/catalogue/screens/ScreenText.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

using LT = BoardList::LIST_TYPE;

engine::ObjectPool& Pool(const engine::Component& screen) {
  return AppOf(screen).pool();
}

// `command` must equal the two names registered in Awake joined by a dot, or the button reaches no
// handler of this screen.
struct Filter {
  const char* command;
  const char* textId;
};
// The order is shared with FilterIndex, SpriteButtons and SpriteButtonsSelected; a change here has
// to be made for all of them.
constexpr Filter kFilters[] = {
    {"BoardList.ButtonListAll", "LIST ALL"},
    {"BoardList.ButtonListFinished", "LIST FINISHED"},
    {"BoardList.ButtonListUnfinished", "LIST UNFINISHED"},
};

// Turns a list type into an index of kFilters: value 1 becomes 0. A value outside 1 to 3 matches
// no button, so none is shown as selected.
int FilterIndex(LT type) {
  return static_cast<int>(type) - 1;
}

}  // namespace

BoardListScreen* BuildBoardListScreen(engine::Node* parent, engine::Vec2 area,
                                      BoardGroupList& groups, ThumbnailCache* thumbnails) {
  engine::Node* n = ui::MakeNode(parent, "BoardList");
  auto* screen = n->AddComponent<BoardListScreen>();
  screen->groups = &groups;
  screen->thumbnails = thumbnails;
  screen->Build(area);
  return screen;
}

void BoardListScreen::Awake() {
  // The handlers capture this screen, so they are registered under it as owner and OnDestroy can
  // remove them all with one call.
  if (App* app = OwnerAppOf(*this)) {
    auto& c = app->commands();
    c.Register(this, "BoardList", "ButtonListAll", [this] { ButtonListAll(); });
    c.Register(this, "BoardList", "ButtonListFinished", [this] { ButtonListFinished(); });
    c.Register(this, "BoardList", "ButtonListUnfinished", [this] { ButtonListUnfinished(); });
  }
}

void BoardListScreen::OnDestroy() {
  if (App* app = OwnerAppOf(*this)) app->commands().RemoveAll(this);
}

void BoardListScreen::Build(engine::Vec2 area) {
  lists::RegisterBoardItemTemplates(Pool(*this));
  for (int i = 0; i < 3; ++i) {
    ui::ButtonStyle style;
    style.size = {160, 48};
    style.backing = "button";
    style.textId = kFilters[i].textId;
    ButtonBehaviour* b = ui::MakeButton(&trans(), std::string("Filter") + std::to_string(i), {},
                                        kFilters[i].command, style);
    buttons_[i] = &b->node();
    // Find can come back empty, which is why later uses of SpriteButtons test for null.
    SpriteButtons[i] = b->node().Find("Backing");
    if (SpriteButtons[i]) SpriteButtons[i]->color = {1, 1, 1, 0.12f};  // the frame is white
    // Both backings exist from the start, and ShowList switches between them by making one active
    // and the other not.
    engine::Node* selected = ui::MakeNode(&b->node(), "BackingSelected", {0, 0, 0.1f});
    ui::AddSliced(selected, "button-accent", style.size);
    SpriteButtonsSelected[i] = selected;
  }
  list = ScrollList::Make(&trans(), "List", {}, area, ITEM_HEIGHT);
  Layout(area);
}

void BoardListScreen::Layout(engine::Vec2 area) {
  width_ = area.x;
  // Three buttons and the two gaps of 2 * kGrid between them never exceed the area: at the limit,
  // 3 * buttonWidth + 4 * kGrid is exactly area.x.
  const float buttonWidth = std::min(176.0f, (area.x - ui::kGrid * 4) / 3);
  for (int i = 0; i < 3; ++i) {
    // Indices 0, 1 and 2 become -1, 0 and 1, which centres the middle button.
    const float x = (static_cast<float>(i) - 1) * (buttonWidth + ui::kGrid * 2);
    buttons_[i]->localPosition = {x, area.y / 2 - FILTER_HEIGHT / 2, -0.5f};
    for (engine::Node* n : {SpriteButtons[i], SpriteButtonsSelected[i]}) {
      if (auto* s = n ? n->GetComponent<engine::SlicedSprite>() : nullptr) {
        s->dimensions = {buttonWidth, 48};
      }
    }
  }
  // The list gives up the filter strip at the top and moves down by half of it. In an area 600
  // high it is 536 high with its centre at -32, so it spans 236 to -300, and the buttons are
  // centred at 268 above it.
  list.Resize({0, -FILTER_HEIGHT / 2, 0}, {area.x, area.y - FILTER_HEIGHT});
  for (BoardItem* item : ListSpawnedItems) item->Layout(width_);
}

void BoardListScreen::OnShow() {
  // Reuses the stored filter and leaves the scroll index alone, so the screen comes back as it was
  // left.
  if (groups) ShowList(groups->boardList.ListType);
}

void BoardListScreen::ShowFiltered(LT type) {
  if (!groups) return;
  // Has to happen before ShowList, which reads the index to place the list; a new filter starts at
  // the top.
  groups->boardList.LastScrollbarIndex = 0;
  ShowList(type);
}

void BoardListScreen::ReturnItems() {
  for (BoardItem* item : ListSpawnedItems) {
    // Unlinking first makes sure that no record points at a row lying in the pool.
    item->Unlink();
    item->SetBackground(lists::ITEM_UNSELECTED_1);
    Pool(*this).Despawn(&item->node());
  }
  ListSpawnedItems.clear();
}

void BoardListScreen::ShowList(LT theListType) {
  if (!groups) return;
  BoardList& boards = groups->boardList;
  boards.ListType = theListType;
  list.ScrollTo(list.area ? list.area->scroll() : 0);  // stops a glide
  for (int i = 0; i < 3; ++i) {
    const bool chosen = i == FilterIndex(theListType);
    if (SpriteButtons[i]) SpriteButtons[i]->SetActive(!chosen);
    if (SpriteButtonsSelected[i]) SpriteButtonsSelected[i]->SetActive(chosen);
  }
  // The old rows go back before new ones are spawned, so the pool can reuse them.
  ReturnItems();
  boards.BuildList(theListType);
  // Without a chosen group the board numbers are shown unchanged.
  const int32_t adjust = boards.boardGroupItem ? boards.boardGroupItem->AdjustNumber : 0;
  int row = 0;
  for (const auto& record : boards.ListCurrentBoardData) {
    engine::Node* n = Pool(*this).Spawn(BoardItem::TEMPLATE, list.content);
    n->set_name(lists::ItemName(row));
    n->localPosition = list.RowPosition(row++);
    auto* item = n->GetComponent<BoardItem>();
    item->Layout(width_);
    // The final false holds the picture back, so a long group does not load one for every row
    // here.
    item->Show(record, adjust, thumbnails, false);
    item->onClick = [this](BoardItem& tapped) { OnRowTapped(tapped); };
    ListSpawnedItems.push_back(item);
  }
  list.SetContentLength(BoardList::ContentLength(ListSpawnedItems.size()));
  const int32_t index = boards.LastScrollbarIndex;
  // Keeps one row visible above the remembered one: index 5 scrolls by 4 rows, while 0 and 1 stay
  // at the top.
  list.ScrollTo(index < 2 ? 0 : static_cast<float>(index - 1) * ITEM_HEIGHT);
  // Needs the rows in place, because it asks this screen whether the record has one. It follows
  // the scroll above so that a scroll of its own is not overwritten, and the pictures come last,
  // for the final position.
  boards.MarkSelectedBoard();
  KeepThumbnailsInView();
}

void BoardListScreen::Update(float) {
  KeepThumbnailsInView();
}

// Works out the first and last row in the window and widens the range by the margin. With 50-unit
// rows, a scroll of 500 and a window of 400, rows 10 to 18 become 6 to 22. The range may run past
// either end of the list, since it is only compared with existing rows. The height test prevents a
// division by zero.
void BoardListScreen::KeepThumbnailsInView() {
  if (!list.area || list.rowHeight <= 0) return;
  constexpr int kMarginRows = 4;  // a glide moves the list by less in one frame
  const float top = list.area->scroll();
  const int first = static_cast<int>(std::floor(top / list.rowHeight)) - kMarginRows;
  const int last =
      static_cast<int>(std::ceil((top + list.VisibleLength()) / list.rowHeight)) + kMarginRows;
  for (size_t i = 0; i < ListSpawnedItems.size(); ++i) {
    const int row = static_cast<int>(i);
    ListSpawnedItems[i]->ShowThumbnail(row >= first && row <= last);
  }
}

void BoardListScreen::OnRowTapped(BoardItem& item) {
  if (!item.BoardData || !groups) return;
  // A daily row never reaches SelectedBoard, even when no calendar call is set.
  if (item.BoardData->IsDailyExclusive) {
    if (navigation.showDaily) navigation.showDaily();
    return;
  }
  auto record = item.BoardData;  // SelectedBoard may refill the rows
  groups->boardList.SelectedBoard(record);
}

// A record holds a single row link, and that row may belong to another screen, such as the daily
// row of the group list. The link therefore counts only if the row is among those spawned here.
bool BoardListScreen::HasBoardItem(const BoardData& record) const {
  BoardItem* item = record.BoardItem.Get();
  return item && std::find(ListSpawnedItems.begin(), ListSpawnedItems.end(), item) !=
                     ListSpawnedItems.end();
}

void BoardListScreen::HighlightBoardItem(BoardData& record) {
  if (!HasBoardItem(record)) return;
  // Resets all rows first, so that no more than one is marked. The row used below cannot be null,
  // as HasBoardItem has just checked it.
  for (BoardItem* item : ListSpawnedItems) item->SetBackground(lists::ITEM_UNSELECTED_1);
  record.BoardItem.Get()->SetBackground(lists::ITEM_SELECTED);
}

}  // namespace game
