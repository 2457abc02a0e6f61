/*
 * Builds and runs the calendar of daily boards. `BuildDailyScreen` adds the component, and `Build`
 * creates the nodes and ends with `Layout`; both must be done before `OnShow`, which uses the
 * labels and cells directly. Showing a month assigns dates to a fixed set of cells and then
 * chooses a day through `DailyScreenItem::ButtonClick`, the same path a tap takes. That click
 * fills the detail area and records the choice in `SelectedItem`, which `ButtonPlay` reads, and in
 * `PreviouslySelectedDate`, which the next `OnShow` restores.
 */
#include "game/catalogue/screens/DailyScreenBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardThumbnail.h"
#include "game/catalogue/screens/ListTouch.h"
#include "game/catalogue/screens/ScreenText.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

constexpr float kTitleHeight = 56;
constexpr float kHeaderHeight = 32;
constexpr float kDetailHeight = 250;
constexpr float kStarsWidth = 70;  // the stars frame's natural width in units

// Compares the day alone, because the date from the clock may carry more than the grid's dates,
// whose remaining fields are zero.
bool SameDay(const daily::Date& a, const daily::Date& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

ui::LabelStyle Style(float size) {
  ui::LabelStyle s;
  s.size = size;
  return s;
}

}  // namespace

// Day items --------------------------------------------------------------------------------

void DailyScreenItem::SetBackground(engine::Color color) {
  if (background) background->node().color = color;
}

engine::Color DailyScreenItem::BackgroundColor() const {
  return background ? background->node().color : engine::Color{};
}

// Must run before `ButtonClick` on a reused cell, as the click relies on both `dailyDate` and
// `futureDate`. A future day gets a fully transparent background.
void DailyScreenItem::Setup(const daily::Date& date) {
  dailyDate = date;
  SetBackground(COLOR_NOTACTIVE);
  futureDate = daily::IsFutureDate(date, services().wallClock.Now());
  if (futureDate) SetBackground(COLOR_FUTURE);
}

void DailyScreenItem::ButtonClick() {
  if (futureDate || !screen) return;
  DailyScreenBehaviour& s = *screen;
  // No record is a normal case here: the day can still be chosen, just without a best time.
  std::shared_ptr<BoardData> record = s.groups ? s.groups->FindDailyBoardData(dailyDate) : nullptr;
  // The old cell is greyed before this one is coloured, so clicking the chosen day again leaves it
  // highlighted.
  if (s.SelectedItem) s.SelectedItem->SetBackground(COLOR_NOTACTIVE);
  s.SelectedItem = this;
  s.PreviouslySelectedDate = dailyDate;
  SetBackground(COLOR_ACTIVE);

  // Replaces the bare month name set by `ShowMonth` with the full date: the month's text followed
  // by, for example, " 5, 2024".
  s.TextCurrentMonth->SetText(lists::Text(*this, daily::MonthTextId(dailyDate.month)) + " " +
                              std::to_string(dailyDate.day) + ", " +
                              std::to_string(dailyDate.year));
  // A null picture is stored as well, which clears the previous day's board, since
  // `BoardThumbnail` draws nothing without a texture.
  if (s.SpriteBoard) {
    s.SpriteBoard->texture = s.thumbnails ? s.thumbnails->Get(services().resources.get(),
                                                              daily::GetDailyBoardPath(dailyDate))
                                          : nullptr;
  }
  const bool best = record && record->Completed;
  s.GoLabelBestTime->SetActive(best);
  s.TextLabelBestTime->SetText(best ? catalogue::FormatBestTime(record->CompletedTime) : "");
  s.TextButtonPlay->SetText(lists::Text(*this, "PLAY"));
  s.TextLabelInfo->SetText("");
}

// The calendar -----------------------------------------------------------------------------

daily::Date DailyScreenBehaviour::Now() const {
  return services().wallClock.Now();
}

// Keeps plain pointers to `groups` and `thumbnails`, so both must outlive the screen's use of
// them.
DailyScreenBehaviour* BuildDailyScreen(engine::Node* parent, engine::Vec2 area,
                                       BoardGroupList& groups, ThumbnailCache* thumbnails) {
  engine::Node* n = ui::MakeNode(parent, "DailyScreen");
  auto* screen = n->AddComponent<DailyScreenBehaviour>();
  screen->groups = &groups;
  screen->thumbnails = thumbnails;
  screen->Build(area);
  return screen;
}

void DailyScreenBehaviour::Awake() {
  // Starts with today, so the first `OnShow` chooses the current day.
  PreviouslySelectedDate = Now();
  if (App* app = OwnerAppOf(*this)) {
    auto& c = app->commands();
    // These names match the command strings given to the buttons in `Build`; changing one side
    // alone breaks the link.
    c.Register(this, "DailyScreenBehaviour", "ButtonPreviousMonth",
               [this] { ButtonPreviousMonth(); });
    c.Register(this, "DailyScreenBehaviour", "ButtonNextMonth", [this] { ButtonNextMonth(); });
    c.Register(this, "DailyScreenBehaviour", "ButtonPlay", [this] { ButtonPlay(); });
  }
}

void DailyScreenBehaviour::OnDestroy() {
  // The registered callbacks capture `this`, so they must go before the component does.
  if (App* app = OwnerAppOf(*this)) app->commands().RemoveAll(this);
}

void DailyScreenBehaviour::Build(engine::Vec2 area) {
  calendar_ = ui::MakeNode(&trans(), "Calendar");
  TextCurrentMonth = ui::MakeLabel(calendar_, "TextCurrentMonth", {}, "", Style(ui::kTypeTitle));
  ui::ButtonStyle arrow;
  arrow.size = {48, 48};
  arrow.backing.clear();
  arrow.iconSize = 36;
  arrow.icon = "arrow-left";
  // The icon node is kept rather than the button, so that `ShowMonth` can tint the arrow. `Layout`
  // reaches the button through the icon's parent.
  SpritePreviousMonth = ui::MakeButton(calendar_, "ButtonPreviousMonth", {},
                                       "DailyScreenBehaviour.ButtonPreviousMonth", arrow)
                            ->node()
                            .Find("Icon");
  arrow.icon = "arrow-right";
  SpriteNextMonth = ui::MakeButton(calendar_, "ButtonNextMonth", {},
                                   "DailyScreenBehaviour.ButtonNextMonth", arrow)
                        ->node()
                        .Find("Icon");
  for (size_t i = 0; i < TextHeaderDay.size(); ++i) {
    ui::LabelStyle s = Style(ui::kTypeLabel);
    s.color = ui::kTextSecondary;
    TextHeaderDay[i] = ui::MakeLabel(calendar_, "TextHeaderDay" + std::to_string(i + 1), {}, "", s);
  }
  engine::Node* grid = ui::MakeNode(calendar_, "Grid");
  grid->AddComponent<engine::BoxCollider>();
  touch_ = grid->AddComponent<ListTouch>();
  touch_->limitMovement = false;
  // Six rows of seven are enough for any month: 31 days starting in the last column need 6 + 31 =
  // 37 cells. Cells are created once, start hidden and are reused for each month.
  for (int i = 0; i < NUM_DAY_ITEMS; ++i) {
    engine::Node* day = ui::MakeNode(grid, "Day" + std::to_string(i), {0, 0, -0.2f});
    day->AddComponent<engine::BoxCollider>();
    auto* item = day->AddComponent<DailyScreenItem>();
    item->screen = this;
    engine::Node* back = ui::MakeNode(day, "Background");
    item->background = ui::AddSliced(back, "list-row", {40, 40});
    item->text = ui::MakeLabel(day, "Text", {0, 0, -0.1f}, "", Style(ui::kTypeBody));
    item->star = ui::AddSprite(ui::MakeNode(day, "Star", {0, 0, -0.1f}), "stars-000");
    day->SetActive(false);
    AllDays.push_back(item);
  }

  detail_ = ui::MakeNode(&trans(), "Detail");
  SpriteBoard = ui::MakeNode(detail_, "SpriteBoard")->AddComponent<BoardThumbnail>();
  GoLabelBestTime = ui::MakeNode(detail_, "GoLabelBestTime");
  ui::AddSprite(ui::MakeNode(GoLabelBestTime, "Clock", {-44, 0, 0}), "clock", 24);
  ui::LabelStyle timeStyle = Style(ui::kTypeBody);
  timeStyle.anchor = engine::TextLabel::Anchor::MiddleLeft;
  timeStyle.alignment = engine::TextLabel::Alignment::Left;
  TextLabelBestTime =
      ui::MakeLabel(GoLabelBestTime, "TextLabelBestTime", {-26, 0, 0}, "", timeStyle);
  ui::ButtonStyle play;
  play.size = {200, 56};
  play.backing = "button-accent";
  play_ =
      &ui::MakeButton(detail_, "ButtonPlay", {}, "DailyScreenBehaviour.ButtonPlay", play)->node();
  TextButtonPlay = ui::MakeLabel(play_, "TextButtonPlay", {0, 0, -0.1f}, "", Style(ui::kTypeBody));
  ui::LabelStyle info = Style(ui::kTypeLabel);
  info.color = ui::kTextSecondary;
  TextLabelInfo = ui::MakeLabel(detail_, "TextLabelInfo", {}, "", info);
  // Comes last because `Layout` dereferences the nodes created above.
  Layout(area);
}

void DailyScreenBehaviour::Layout(engine::Vec2 area) {
  // Wide areas put the detail beside the calendar. An area of 1000 by 600 is wide, as 1000 exceeds
  // 660; its cells are min(580, 448) / 7 = 64 units across.
  const bool wide = area.x > area.y * 1.1f;
  // Whole units per cell, so the rows' slices meet on pixel edges.
  const float cell = std::floor(
      (wide ? std::min(area.x * 0.58f, 7 * 64.0f) : std::min(area.x - 32, 7 * 72.0f)) / 7);
  const float calW = cell * 7;
  // On narrow areas the detail sits below, so its height is taken off the room for the rows.
  const float rowsRoom = area.y - kTitleHeight - kHeaderHeight - 16 - (wide ? 0 : kDetailHeight);
  // Rows are at least 44 units high, even when the room is smaller, and at most 64 or the cell's
  // width. The inner `max` keeps the upper bound from dropping below 44, which `std::clamp` does
  // not allow. For 1000 by 600 the room is 496, about 82 a row, so the height becomes 64.
  const float cellH =
      std::floor(std::clamp(rowsRoom / 6, 44.0f, std::max(44.0f, std::min(cell, 64.0f))));
  const float calH = kTitleHeight + kHeaderHeight + 6 * cellH;
  // Positions are measured from the centre with y pointing up. For 1000 by 600 the calendar is 448
  // by 472 and its centre lands at (-260, 56).
  const float calX = std::round(wide ? -area.x / 2 + calW / 2 + 16 : 0);
  const float calY = std::round(area.y / 2 - calH / 2 - 8);
  calendar_->localPosition = {calX, calY, 0};

  const float top = calH / 2;
  TextCurrentMonth->node().localPosition = {0, top - kTitleHeight / 2, -0.2f};
  SpritePreviousMonth->parent()->localPosition = {-calW / 2 + 24, top - kTitleHeight / 2, -0.2f};
  SpriteNextMonth->parent()->localPosition = {calW / 2 - 24, top - kTitleHeight / 2, -0.2f};
  for (size_t i = 0; i < TextHeaderDay.size(); ++i) {
    TextHeaderDay[i]->node().localPosition = {-calW / 2 + cell * (static_cast<float>(i) + 0.5f),
                                              top - kTitleHeight - kHeaderHeight / 2, -0.2f};
  }
  engine::Node* grid = touch_ ? &touch_->node() : nullptr;
  const float gridH = 6 * cellH;
  grid->localPosition = {0, top - kTitleHeight - kHeaderHeight - gridH / 2, -0.1f};
  grid->GetComponent<engine::BoxCollider>()->size = {calW, gridH};
  // Cells run left to right, then down. With 64-unit cells, k = 8 is column 1 of row 1, at x =
  // -224 + 96 = -128 and y = 192 - 96 = 96.
  for (int k = 0; k < NUM_DAY_ITEMS; ++k) {
    DailyScreenItem* item = AllDays[static_cast<size_t>(k)];
    const float x = -calW / 2 + cell * (static_cast<float>(k % 7) + 0.5f);
    const float y = gridH / 2 - cellH * (static_cast<float>(k / 7) + 0.5f);
    item->node().localPosition = {x, y, -0.2f};
    // The touch area is slightly smaller than the cell and the background smaller still, which
    // leaves gaps between neighbours.
    item->node().GetComponent<engine::BoxCollider>()->size = {cell - 2, cellH - 2};
    item->background->dimensions = {cell - 6, cellH - 6};
    // Stars shrink to fit but are never enlarged: a 64-unit cell gives 54 / 70, about 0.77.
    const float s = std::min(1.0f, (cell - 10) / kStarsWidth);
    item->star->node().localScale = {s, s, 1};
  }

  // The chosen day's board: beside the calendar on wide areas, below it otherwise.
  const float calRight = calX + calW / 2;
  const float detailW = wide ? area.x / 2 - calRight - 16 : area.x - 32;
  // Centres the detail in the space left over. For 1000 by 600 the calendar ends at x = -36, so
  // the middle of the rest is (-36 + 500) / 2 = 232.
  const float detailX = wide ? (calRight + area.x / 2) / 2 : 0;
  const float detailY = wide ? 0 : (calY - calH / 2 - area.y / 2) / 2;
  detail_->localPosition = {detailX, detailY, 0};
  // The picture's box keeps a width of 1.6 times its height where there is room, at most 208 by
  // 130.
  const float thumbH = std::min(130.0f, detailW * 0.6f);
  SpriteBoard->size = {std::min(detailW, thumbH * 1.6f), thumbH};
  SpriteBoard->node().localPosition = {0, 60, -0.2f};
  GoLabelBestTime->localPosition = {0, -20, -0.2f};
  play_->localPosition = {0, -72, -0.3f};
  TextLabelInfo->node().localPosition = {0, -112, -0.2f};
}

void DailyScreenBehaviour::ResetSelection() {
  // Leaves `showingMonth` and the visible cells alone; the date takes effect at the next `OnShow`,
  // if that month contains it.
  PreviouslySelectedDate = Now();
}

void DailyScreenBehaviour::OnShow() {
  App* app = OwnerAppOf(*this);
  // Has to be settled before `ShowMonth`, which uses it to find the first day's column. Without an
  // app it is false.
  weekStartsWithMonday = app && daily::WeekStartsWithMonday(app->globals().gameLanguage);
  const std::vector<std::string> ids = daily::WeekdayHeaderIds(weekStartsWithMonday);
  for (size_t i = 0; i < TextHeaderDay.size() && i < ids.size(); ++i) {
    TextHeaderDay[i]->SetText(lists::Text(*this, ids[i]));
  }
  // Copied first, because `ShowMonth` clicks a day itself and so overwrites
  // `PreviouslySelectedDate`.
  const daily::Date previous = PreviouslySelectedDate;
  ShowMonth(showingMonth);
  for (DailyScreenItem* item : AllDays) {
    // Hidden cells may still hold dates of a month shown earlier, so they are passed over. If no
    // visible day matches, the choice made by `ShowMonth` stands.
    if (item->node().active() && SameDay(item->dailyDate, previous)) {
      item->ButtonClick();
      break;
    }
  }
}

// `addMonth` counts months back from the current one, with 0 for the current. The arrow colours
// come from `showingMonth` instead, so callers update that field before calling.
void DailyScreenBehaviour::ShowMonth(int32_t addMonth) {
  const daily::Date today = Now();
  const daily::MonthView view = daily::GetMonthView(today, addMonth, weekStartsWithMonday);
  // Months fill different cells, so all are hidden before the needed ones come back.
  for (DailyScreenItem* item : AllDays) item->node().SetActive(false);
  TextCurrentMonth->SetText(lists::Text(*this, daily::MonthTextId(view.firstDay.month)));
  SpritePreviousMonth->color = showingMonth < MAX_PREVIOUS_MONTH ? COLOR_ACTIVE : COLOR_NOTACTIVE;
  SpriteNextMonth->color = showingMonth <= 0 ? COLOR_NOTACTIVE : COLOR_ACTIVE;
  // The cells are about to receive new dates, so the old choice no longer names a day.
  SelectedItem = nullptr;
  bool clicked = false;
  DailyScreenItem* last = nullptr;
  for (int32_t d = 1; d <= view.numDays; ++d) {
    // With the first day in column 3, day 1 goes to cell 3 and day 31 to cell 33.
    const size_t index = static_cast<size_t>(view.firstColumn + d - 1);
    if (index >= AllDays.size()) break;
    DailyScreenItem* item = AllDays[index];
    const daily::Date date{view.firstDay.year, view.firstDay.month, d, 0, 0, 0};
    item->text->SetText(std::to_string(d));
    item->Setup(date);
    item->node().SetActive(true);
    // The click comes after `Setup`, which would otherwise repaint the highlight and leave the
    // click with the cell's old date.
    if (SameDay(date, today)) {
      item->ButtonClick();
      clicked = true;
    }
    auto record = groups ? groups->FindDailyBoardData(date) : nullptr;
    // A completed day shows its stars in place of its number. Both nodes are set each time, since
    // the cell may have shown the other state before.
    const bool done = record && record->Completed;
    if (done) item->star->SetFrame(catalogue::StarsSpriteName(*record));
    item->star->node().SetActive(done);
    item->text->node().SetActive(!done);
    last = item;
  }
  // A month without today gets its last day chosen, so the detail area does not keep a day from
  // another month.
  if (!clicked && last) last->ButtonClick();
}

void DailyScreenBehaviour::ButtonPreviousMonth() {
  if (showingMonth >= MAX_PREVIOUS_MONTH) return;
  // Incremented before the call, so the arrows are coloured for the new month; the guard above
  // stops at the furthest month allowed.
  ShowMonth(++showingMonth);
}

void DailyScreenBehaviour::ButtonNextMonth() {
  if (showingMonth <= 0) return;
  ShowMonth(--showingMonth);
}

// Looks the record up again by board path instead of keeping the one found on the click. Without a
// record the problem is reported and no board is selected.
void DailyScreenBehaviour::ButtonPlay() {
  if (!SelectedItem || !groups) return;
  const std::string path = daily::GetDailyBoardPath(SelectedItem->dailyDate);
  auto record = groups->FindDailyBoardData(path);
  if (!record) {
    const std::string report =
        "DailyScreenBehaviour.ButtonPlay Error: no daily record; board " + path;
    if (reportError) {
      reportError(report);
    } else {
      engine::Log::Warn("{}", report);
    }
    return;
  }
  groups->boardList.SelectedBoard(record);
}

}  // namespace game
