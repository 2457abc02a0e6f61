#pragma once
// The calendar of daily boards: one month as a grid of day items (seven a row, weeks starting
// on Monday or Sunday by language), arrows to step back up to twelve months and forward to the
// current one, and for the chosen day its board's thumbnail, its best time and a play button.
//
// The shown month and the chosen day last for the run: opening the calendar again shows the
// same month with the same day chosen. A day after today shows nothing and cannot be chosen.
// Content is built in code under the panel's content node; the panel calls OnShow.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/catalogue/DailyBoards.h"
#include "game/catalogue/screens/ListItemTap.h"

namespace engine {
class Node;
class SlicedSprite;
class Sprite;
class TextLabel;
}  // namespace engine

namespace game {

class BoardGroupList;
class BoardThumbnail;
class DailyScreenBehaviour;
class ListTouch;
class ThumbnailCache;

class DailyScreenItem : public ListItem {
 public:
  static constexpr engine::Color COLOR_ACTIVE{186 / 255.0f, 28 / 255.0f, 42 / 255.0f, 1};
  static constexpr engine::Color COLOR_NOTACTIVE{0.5f, 0.5f, 0.5f, 0.5f};
  static constexpr engine::Color COLOR_FUTURE{0, 0, 0, 0};

  engine::TextLabel* text = nullptr;
  engine::SlicedSprite* background = nullptr;
  engine::Sprite* star = nullptr;
  daily::Date dailyDate{2015, 1, 1, 0, 0, 0};
  bool futureDate = false;
  DailyScreenBehaviour* screen = nullptr;

  void Setup(const daily::Date& date);
  // Chooses this day (nothing for a day after today).
  void ButtonClick();
  void SetBackground(engine::Color color);
  engine::Color BackgroundColor() const;

 protected:
  void OnClick() override { ButtonClick(); }
};

class DailyScreenBehaviour : public QuorvinComponent {
 public:
  static constexpr int32_t MAX_PREVIOUS_MONTH = daily::MAX_PREVIOUS_MONTH;
  static constexpr int32_t NUM_DAY_ITEMS = 42;
  static constexpr engine::Color COLOR_ACTIVE{1, 1, 1, 1};
  static constexpr engine::Color COLOR_NOTACTIVE{1, 1, 1, 0.2f};

  BoardGroupList* groups = nullptr;
  ThumbnailCache* thumbnails = nullptr;
  // Where a play without a daily record is reported (the scene's error reporter); none: the
  // log.
  std::function<void(const std::string&)> reportError;

  std::vector<DailyScreenItem*> AllDays;
  // TextHeaderDay1 to TextHeaderDay7, left to right.
  std::array<engine::TextLabel*, 7> TextHeaderDay{};
  engine::TextLabel* TextCurrentMonth = nullptr;
  engine::Node* SpritePreviousMonth = nullptr;
  engine::Node* SpriteNextMonth = nullptr;
  BoardThumbnail* SpriteBoard = nullptr;
  engine::TextLabel* TextLabelBestTime = nullptr;
  engine::Node* GoLabelBestTime = nullptr;
  engine::TextLabel* TextButtonPlay = nullptr;
  engine::TextLabel* TextLabelInfo = nullptr;

  DailyScreenItem* SelectedItem = nullptr;
  daily::Date PreviouslySelectedDate;
  int32_t showingMonth = 0;
  bool weekStartsWithMonday = false;

  void Build(engine::Vec2 area);
  void Layout(engine::Vec2 area);

  void OnShow();
  void ShowMonth(int32_t addMonth);
  void ButtonPreviousMonth();
  void ButtonNextMonth();
  void ButtonPlay();
  // After a forced setup of the catalogue: today is chosen when the current month shows next.
  void ResetSelection();

  daily::Date Now() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Node* calendar_ = nullptr;
  engine::Node* detail_ = nullptr;
  engine::Node* play_ = nullptr;
  ListTouch* touch_ = nullptr;
};

DailyScreenBehaviour* BuildDailyScreen(engine::Node* parent, engine::Vec2 area,
                                       BoardGroupList& groups, ThumbnailCache* thumbnails);

}  // namespace game
