#pragma once
// One entry of the background list or of the tile-set list on the options screen: a
// thumbnail, the selection frame and the download mark, and the tap rule that decides when a
// press chooses the entry.
//
// The tap rule: a release less than half a second after the press acts, once per press, and
// chooses the entry only when the pointer moved less than MOVE_LENGTH interface units in each
// direction and no other scrolling list is being swiped. The options screen feeds presses
// and releases in; the entry needs no input code of its own.
//
// The thumbnail is the packaged small picture "thumbnails/<backgrounds|tilesets>/<name>.png"
// (name lower-cased); an entry whose thumbnail is missing shows a neutral tile with its name.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/download/ItemDownloadManager.h"

namespace engine {
class Sprite;
class SlicedSprite;
class TextLabel;
}  // namespace engine

namespace game {

class OptionsBehaviour;

class ContentItem : public QuorvinComponent {
 public:
  static constexpr float MOVE_LENGTH = 10;
  static constexpr double CLICK_SECONDS = 0.5;
  static constexpr float WIDTH = 120;
  static constexpr float HEIGHT = 96;

  // The screen that owns the list (set when built).
  OptionsBehaviour* screen = nullptr;
  bool IsDownloadable = false;
  engine::Node* SpriteSelected = nullptr;
  engine::Node* SpriteDownload = nullptr;
  engine::Vec2 downPosition;
  double downTime = -1;
  bool didClickThisFrame = false;
  bool hasRunInit = false;
  // Clicks that chose the entry, for tests and scripts.
  int clicks = 0;

  const std::string& Name() const { return entry_->name; }
  ContentEntry::Kind Kind() const { return entry_->kind; }
  // The request the download manager gets (the same object for every load of this entry).
  const std::shared_ptr<ContentEntry>& Entry() const { return entry_; }

  void Init();
  void Start() override;
  // The download mark shows exactly when the entry is downloadable and not cached.
  void CheckIsCached();
  std::string GetFilePath() const;
  bool IsFileCached() const;
  void ShowSelected(bool selected);

  // Pointer positions are screen pixels; `moveLimitPixels` is MOVE_LENGTH in pixels.
  void Press(engine::Vec2 pixel, double now);
  void Release(engine::Vec2 pixel, double now, float moveLimitPixels, bool otherListSwiped);
  // Chooses the entry (what a tap that passed the rule does).
  void Choose();

  // Builds the entry's look under its node; `packaged` is the name of the packaged entry.
  void Build(std::shared_ptr<ContentEntry> entry, const std::string& packaged);

 protected:
  std::string packaged_;

 private:
  void Click(engine::Vec2 pixel, float moveLimitPixels, bool otherListSwiped);
  std::shared_ptr<ContentEntry> entry_ = std::make_shared<ContentEntry>();
};

class BackgroundItem : public ContentItem {
 public:
  const std::string& Background() const { return Name(); }
};

class TilesetItem : public ContentItem {
 public:
  const std::string& Tileset() const { return Name(); }
};

}  // namespace game
