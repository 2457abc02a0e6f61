/*
 * Builds, places and fills the rows that the list screens take from the object pool. The Make
 * functions run as pool templates: they create a row's nodes once, store pointers to its parts in
 * the row component and give it a first layout. After that a screen calls Layout with its own
 * width and Show with a record or group, as often as the row is reused. A board row and its record
 * hold links to each other, so Show and Unlink have to change both sides together.
 */
#include "game/catalogue/screens/BoardItems.h"

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "game/catalogue/BoardData.h"
#include "game/catalogue/screens/BoardThumbnail.h"
#include "game/catalogue/screens/ListColors.h"
#include "game/catalogue/screens/ScreenText.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

using Anchor = engine::TextLabel::Anchor;
using Alignment = engine::TextLabel::Alignment;

constexpr float kThumbWidth = 64;
// Leaves 3 units free above and below the picture in the 46-unit row.
constexpr float kThumbHeight = 40;
constexpr float kPad = ui::kGrid;

// Without a parent the node is created directly in the scene.
engine::Node* RowNode(engine::Scene& scene, engine::Node* parent, const char* name) {
  engine::Node* n = parent ? ui::MakeNode(parent, name) : scene.CreateNode(name);
  n->layer = engine::kLayerInterface;
  return n;
}

// The width of 100 only lasts until the row's Layout, where SizeRow sets the real one.
engine::SlicedSprite* RowBackground(engine::Node* row) {
  engine::Node* back = ui::MakeNode(row, "Background", {0, 0, 0});
  auto* sprite = ui::AddSliced(back, lists::kRowFrame, {100, lists::kRowHeight});
  back->color = lists::ITEM_UNSELECTED_1;
  return sprite;
}

// Labels lie at z -0.2, pictures at -0.1 and the background at 0. The Layout methods overwrite the
// whole position, so they have to repeat these values.
engine::TextLabel* RowLabel(engine::Node* row, const char* name, float size, Anchor anchor,
                            Alignment alignment) {
  ui::LabelStyle style;
  style.size = size;
  style.anchor = anchor;
  style.alignment = alignment;
  return ui::MakeLabel(row, name, {0, 0, -0.2f}, "", style);
}

// Gives the frame and the collider the same size, so the area that takes a tap matches the drawn
// row. Either part may be absent.
void SizeRow(engine::Node& row, engine::SlicedSprite* background, float width) {
  const engine::Vec2 size{width - ui::kGrid, lists::kRowHeight};
  if (background) background->dimensions = size;
  if (auto* box = row.GetComponent<engine::BoxCollider>()) box->size = size;
}

// Every part must be assigned before Layout at the end, which uses most of them without a null
// check.
engine::Node* MakeBoardItem(engine::Scene& scene, engine::Node* parent) {
  engine::Node* row = RowNode(scene, parent, BoardItem::TEMPLATE);
  row->AddComponent<engine::BoxCollider>();
  auto* item = row->AddComponent<BoardItem>();
  item->SpriteBackground = RowBackground(row);
  engine::Node* thumb = ui::MakeNode(row, "SpriteBoard", {0, 0, -0.1f});
  item->SpriteBoard = thumb->AddComponent<BoardThumbnail>();
  item->SpriteBoard->size = {kThumbWidth, kThumbHeight};
  item->TextBoardNumber =
      RowLabel(row, "TextBoardNumber", ui::kTypeBody, Anchor::MiddleLeft, Alignment::Left);
  item->SpriteStar = ui::AddSprite(ui::MakeNode(row, "SpriteStar", {0, 0, -0.1f}), "stars-000");
  item->SpriteClock = ui::MakeNode(row, "SpriteClock", {0, 0, -0.1f});
  ui::AddSprite(item->SpriteClock, "clock", 20);
  item->SpriteClock->color = ui::kTextSecondary;
  item->TextBestTime =
      RowLabel(row, "TextBestTime", ui::kTypeLabel, Anchor::MiddleLeft, Alignment::Left);
  // A starting width only; the screens call Layout again with their own width after each spawn.
  item->Layout(560);
  return row;
}

engine::Node* MakeGroupItem(engine::Scene& scene, engine::Node* parent) {
  engine::Node* row = RowNode(scene, parent, BoardGroupItem::TEMPLATE);
  row->AddComponent<engine::BoxCollider>();
  auto* item = row->AddComponent<BoardGroupItem>();
  item->SpriteBackground = RowBackground(row);
  item->LabelDescription =
      RowLabel(row, "LabelDescription", ui::kTypeBody, Anchor::MiddleLeft, Alignment::Left);
  item->LabelProgress =
      RowLabel(row, "LabelProgress", ui::kTypeBody, Anchor::MiddleRight, Alignment::Right);
  item->Layout(560);
  return row;
}

// A header gets no collider and no background, and its component is not a ListItem, so it does not
// react to taps.
engine::Node* MakeHeaderItem(engine::Scene& scene, engine::Node* parent) {
  engine::Node* row = RowNode(scene, parent, BoardHeaderItem::TEMPLATE);
  auto* item = row->AddComponent<BoardHeaderItem>();
  item->LabelHeader =
      RowLabel(row, "LabelHeader", ui::kTypeTitle, Anchor::MiddleLeft, Alignment::Left);
  item->LabelHeader->node().color = ui::kTextSecondary;
  item->Layout(560);
  return row;
}

}  // namespace

// Positions count from the row's centre. The picture and the number hang on the left edge, the
// star, clock and time on the right one, so extra width opens up in the middle. At width 560 the
// star lies at 80 - kPad, the clock at 168 - kPad and the time at 184 - kPad.
void BoardItem::Layout(float width) {
  const float left = -width / 2 + kPad;
  const float right = width / 2 - kPad;
  SizeRow(node(), SpriteBackground, width);
  // The picture is placed by its centre, hence the half width. The number then starts two kPad to
  // the right of the picture's edge.
  SpriteBoard->node().localPosition = {left + kPad + kThumbWidth / 2, 0, -0.1f};
  TextBoardNumber->node().localPosition = {left + kThumbWidth + kPad * 3, 0, -0.2f};
  SpriteStar->node().localPosition = {right - 200, 0, -0.1f};
  SpriteClock->localPosition = {right - 112, 0, -0.1f};
  TextBestTime->node().localPosition = {right - 96, 0, -0.2f};
}

void BoardItem::SetBackground(engine::Color color) {
  if (SpriteBackground) SpriteBackground->node().color = color;
}

void BoardItem::Unlink() {
  // The record's link is cleared only if it still points here. When another row has shown the same
  // record since, the link belongs to that row and must stay. A second call does nothing, as
  // BoardData is already empty.
  if (BoardData && BoardData->BoardItem.Get() == this) BoardData->BoardItem.Reset();
  BoardData.reset();
}

void BoardItem::ShowThumbnail(bool inView) {
  if (!inView) {
    SpriteBoard->texture = nullptr;
  } else if (!SpriteBoard->texture && thumbnails_ && BoardData) {
    SpriteBoard->texture = thumbnails_->Get(services().resources.get(), BoardData->BoardFile);
  }
}

void BoardItem::Show(const std::shared_ptr<::game::BoardData>& record, int32_t adjust,
                     ThumbnailCache* thumbnails, bool thumbnailNow) {
  // Must come before BoardData is replaced, or the old record would keep pointing at this row. It
  // also empties BoardData, so `record` must be a non-null pointer held elsewhere, not this row's
  // own member.
  Unlink();
  BoardData = record;
  record->BoardItem = ComponentRef<BoardItem>(this);
  SetBackground(lists::ITEM_UNSELECTED_1);

  thumbnails_ = thumbnails;
  // ShowThumbnail keeps a picture that is already set, so the previous record's picture has to go
  // first. The cache pointer and BoardData must also be set by now, since it reads both.
  SpriteBoard->texture = nullptr;
  ShowThumbnail(thumbnailNow);
  SpriteBoard->node().SetActive(thumbnails != nullptr);

  std::string number;
  if (record->IsDailyExclusive) {
    SetBackground(lists::ITEM_DAILY);
    number = lists::Text(*this, record->Completed ? "DAILY EXCLUSIVE NEWLINE" : "DAILY EXCLUSIVE");
    // Both branches set the size, because a reused row may have shown the other kind of board
    // before.
    TextBoardNumber->size = ui::kTypeLabel;
  } else {
    // With `adjust` 1000, board 1105 is shown as 105.
    number = std::to_string(record->BoardNumber - adjust);
    TextBoardNumber->size = ui::kTypeBody;
  }
  if (record->IsNew && !record->Completed) number += " ^cFF0F" + lists::Text(*this, "NEW BOARD");
  TextBoardNumber->SetText(number);

  if (record->Completed) {
    TextBestTime->SetText(catalogue::FormatBestTime(record->CompletedTime));
    SpriteClock->SetActive(true);
    SpriteStar->SetFrame(catalogue::StarsSpriteName(*record));
  } else {
    TextBestTime->SetText("");
    SpriteClock->SetActive(false);
    SpriteStar->SetFrame("stars-000");
  }
}

void BoardGroupItem::Layout(float width) {
  SizeRow(node(), SpriteBackground, width);
  LabelDescription->node().localPosition = {-width / 2 + kPad * 3, 0, -0.2f};
  LabelProgress->node().localPosition = {width / 2 - kPad * 3, 0, -0.2f};
}

void BoardGroupItem::SetBackground(engine::Color color) {
  if (SpriteBackground) SpriteBackground->node().color = color;
}

// Keeps the real board numbers in the fields and subtracts AdjustNumber only for the text: boards
// 1101 to 1200 with an adjustment of 1000 read as 101-200.
void BoardGroupItem::Show(const std::shared_ptr<const BoardGroup>& theGroup, int32_t percent) {
  group = theGroup;
  FromBoard = theGroup->FromBoard;
  ToBoard = theGroup->ToBoard;
  AdjustNumber = theGroup->AdjustNumber;
  SetBackground(lists::ITEM_UNSELECTED_1);
  LabelDescription->SetText(lists::Text(*this, "boards") + " " +
                            std::to_string(FromBoard - AdjustNumber) + "-" +
                            std::to_string(ToBoard - AdjustNumber));
  LabelProgress->SetText(catalogue::GroupProgressText(percent));
}

void BoardHeaderItem::Layout(float width) {
  // The label sits 4 units below the row's centre.
  LabelHeader->node().localPosition = {-width / 2 + kPad * 2, -4, -0.2f};
}

namespace lists {

void RegisterBoardItemTemplates(engine::ObjectPool& pool) {
  if (!pool.Has(BoardItem::TEMPLATE)) {
    // The last argument clears what ties a row to its user: the link with the record, the colour,
    // and onClick, which captures the screen that set it.
    pool.Register(BoardItem::TEMPLATE, MakeBoardItem, [](engine::Node& n) {
      if (auto* item = n.GetComponent<BoardItem>()) {
        item->Unlink();
        item->SetBackground(ITEM_UNSELECTED_1);
        item->onClick = nullptr;
      }
    });
  }
  if (!pool.Has(BoardGroupItem::TEMPLATE)) {
    pool.Register(BoardGroupItem::TEMPLATE, MakeGroupItem, [](engine::Node& n) {
      if (auto* item = n.GetComponent<BoardGroupItem>()) {
        item->group.reset();
        item->SetBackground(ITEM_UNSELECTED_1);
        item->onClick = nullptr;
      }
    });
  }
  if (!pool.Has(BoardHeaderItem::TEMPLATE)) {
    // A header holds no record and no callback, so it needs no clearing; its text is set after
    // each spawn.
    pool.Register(BoardHeaderItem::TEMPLATE, MakeHeaderItem);
  }
}

}  // namespace lists
}  // namespace game
