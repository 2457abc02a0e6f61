#pragma once
// The rows of the two board list screens, handed out by the object pool "PoolMain":
// `BoardItem` (one board: thumbnail, number, stars, best time), `BoardGroupItem` (a group of up
// to 100 boards with its progress) and `BoardHeaderItem` (a section title).
//
// A row is built once by its pool template and then only re-filled: Show sets every part it
// owns, so a reused row never keeps a text, a colour or a picture of the record it showed
// before. A board item and its record point at each other while the row is out of the pool.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "game/catalogue/BoardCatalogue.h"
#include "game/catalogue/screens/ListItemTap.h"

namespace engine {
class Node;
class ObjectPool;
class SlicedSprite;
class Sprite;
class TextLabel;
}  // namespace engine

namespace game {

class BoardData;
class BoardThumbnail;
class ThumbnailCache;

class BoardItem : public ListItem {
 public:
  static constexpr const char* TEMPLATE = "BoardItem";

  engine::SlicedSprite* SpriteBackground = nullptr;
  engine::TextLabel* TextBoardNumber = nullptr;
  engine::TextLabel* TextBestTime = nullptr;
  BoardThumbnail* SpriteBoard = nullptr;
  engine::Sprite* SpriteStar = nullptr;
  engine::Node* SpriteClock = nullptr;
  std::shared_ptr<::game::BoardData> BoardData;
  // What a tap does (set by the screen that shows the row).
  std::function<void(BoardItem&)> onClick;

  // Fills the row from `record`: numbers shown as BoardNumber - `adjust`; the thumbnail from
  // `thumbnails` when given, else none. With `thumbnailNow` false the picture waits for
  // ShowThumbnail: a long list holds pictures only for the rows in view.
  void Show(const std::shared_ptr<::game::BoardData>& record, int32_t adjust,
            ThumbnailCache* thumbnails, bool thumbnailNow = true);
  // Holds the row's thumbnail while `inView`, and none otherwise.
  void ShowThumbnail(bool inView);
  // Breaks the link with the record (before the row goes back to the pool).
  void Unlink();
  void SetBackground(engine::Color color);
  // Places the row's parts for a list `width` units wide.
  void Layout(float width);

 protected:
  void OnClick() override {
    if (onClick) onClick(*this);
  }

 private:
  ThumbnailCache* thumbnails_ = nullptr;
};

class BoardGroupItem : public ListItem {
 public:
  static constexpr const char* TEMPLATE = "BoardGroupItem";

  engine::SlicedSprite* SpriteBackground = nullptr;
  engine::TextLabel* LabelDescription = nullptr;
  engine::TextLabel* LabelProgress = nullptr;
  int32_t FromBoard = -1;
  int32_t ToBoard = -1;
  int32_t AdjustNumber = -1;
  std::shared_ptr<const BoardGroup> group;
  std::function<void(BoardGroupItem&)> onClick;

  // "{boards} {from}-{to}" and the group's progress text for `percent`.
  void Show(const std::shared_ptr<const BoardGroup>& theGroup, int32_t percent);
  void SetBackground(engine::Color color);
  void Layout(float width);

 protected:
  void OnClick() override {
    if (onClick) onClick(*this);
  }
};

class BoardHeaderItem : public QuorvinComponent {
 public:
  static constexpr const char* TEMPLATE = "BoardHeaderItem";
  engine::TextLabel* LabelHeader = nullptr;
  void Layout(float width);
};

namespace lists {
inline constexpr float kRowHeight = 46;  // drawn height of a 50-unit row (44-unit targets)
// Registers the three templates with the pool once.
void RegisterBoardItemTemplates(engine::ObjectPool& pool);
}  // namespace lists

}  // namespace game
