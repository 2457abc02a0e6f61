#pragma once
// What the catalogue asks of the screens and the board around it: the group list and board
// list screens, the calendar's selection, the tile set, the board in play, the message box and
// the ad scheduler. The catalogue makes every decision itself and calls out through this one
// interface only to show or start something, so it runs and is tested without any screen.
// Every call has a harmless default.
#include <functional>
#include <string>

namespace game {

class BoardData;

class CatalogueHost {
 public:
  virtual ~CatalogueHost() = default;

  // Setup: the reusable item of today's daily board (made once per run), then the shown list.
  virtual void CreateDailyBoardItem() {}
  virtual void ShowGroupList() {}
  // A forced setup: the calendar chooses today again when it next shows the current month.
  virtual void ResetDailySelection() {}

  // Choosing a board. Without a tile set the board is not opened; the catalogue sets the
  // Tileset option and asks for that set to be loaded (and the options screen's choice to be
  // forgotten).
  virtual bool IsTilesetLoaded() const { return true; }
  virtual void LoadTileset(const std::string& /*name*/) {}
  // A board is PLAYING and its clock has started.
  virtual bool IsBoardPlayingWithTimer() const { return false; }
  // A YES_NO message box by text IDs; `reply` gets true for the confirm button.
  virtual void AskYesNo(const std::string& /*textId*/, const std::string& /*yesId*/,
                        const std::string& /*noId*/, std::function<void(bool)> /*reply*/) {}
  virtual void ShowInterstitialIfDue() {}
  // Shows the board and starts `boardFile` on it.
  virtual void ShowAndCreateBoard(const std::string& /*boardFile*/) {}
  // Hides the board list (and the game menu), the current bar panel and the start-up panel.
  virtual void HidePanelsForBoard() {}

  // The board list screen.
  virtual bool HasBoardItem(const BoardData& /*record*/) const { return false; }
  virtual void HighlightBoardItem(BoardData& /*record*/) {}
  virtual void ScrollBoardList(float /*offset*/) {}
  // The game view's height in interface units (for the visible length of the lists).
  virtual float ViewHeight() const { return 0; }
};

}  // namespace game
