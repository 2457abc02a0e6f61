#pragma once
// What the catalogue asks of the screens and the board around it: the group list and board
// list screens, the calendar's selection, the tile set, the board in play, the message box and
// the ad scheduler. The catalogue makes every decision itself and calls out through this one
// interface only to show or start something, so it runs and is tested without any screen.
// Two roles: the screens that show the catalogue, and the board in play. Every method is
// pure; tests start from NullCatalogueHost.
#include <functional>
#include <string>

namespace game {

class BoardData;

// The screens that show the catalogue.
class CatalogueScreenHost {
 public:
  virtual ~CatalogueScreenHost() = default;

  // Setup: the reusable item of today's daily board (made once per run), then the shown list.
  virtual void CreateDailyBoardItem() = 0;
  virtual void ShowGroupList() = 0;
  // A forced setup: the calendar chooses today again when it next shows the current month.
  virtual void ResetDailySelection() = 0;

  // The board list screen.
  virtual bool HasBoardItem(const BoardData& record) const = 0;
  virtual void HighlightBoardItem(BoardData& record) = 0;
  virtual void ScrollBoardList(float offset) = 0;
  // The game view's height in interface units (for the visible length of the lists).
  virtual float ViewHeight() const = 0;
};

// The board in play, when the player chooses a board.
class CataloguePlayHost {
 public:
  virtual ~CataloguePlayHost() = default;

  // Without a tile set the board is not opened; the catalogue sets the Tileset option and asks
  // for that set to be loaded (and the options screen's choice to be forgotten).
  virtual bool IsTilesetLoaded() const = 0;
  virtual void LoadTileset(const std::string& name) = 0;
  // A board is PLAYING and its clock has started.
  virtual bool IsBoardPlayingWithTimer() const = 0;
  // A YES_NO message box by text IDs; `reply` gets true for the confirm button.
  virtual void AskYesNo(const std::string& textId, const std::string& yesId,
                        const std::string& noId, std::function<void(bool)> reply) = 0;
  virtual void ShowInterstitialIfDue() = 0;
  // Shows the board and starts `boardFile` on it.
  virtual void ShowAndCreateBoard(const std::string& boardFile) = 0;
  // Hides the board list (and the game menu), the current bar panel and the start-up panel.
  virtual void HidePanelsForBoard() = 0;
};

class CatalogueHost : public CatalogueScreenHost, public CataloguePlayHost {};

// The base of the tests' hosts: no screen shows anything, a tile set is loaded, no board is in
// play and nobody answers a question.
class NullCatalogueHost : public CatalogueHost {
 public:
  void CreateDailyBoardItem() override {}
  void ShowGroupList() override {}
  void ResetDailySelection() override {}
  bool HasBoardItem(const BoardData& /*record*/) const override { return false; }
  void HighlightBoardItem(BoardData& /*record*/) override {}
  void ScrollBoardList(float /*offset*/) override {}
  float ViewHeight() const override { return 0; }

  bool IsTilesetLoaded() const override { return true; }
  void LoadTileset(const std::string& /*name*/) override {}
  bool IsBoardPlayingWithTimer() const override { return false; }
  void AskYesNo(const std::string& /*textId*/, const std::string& /*yesId*/,
                const std::string& /*noId*/, std::function<void(bool)> /*reply*/) override {}
  void ShowInterstitialIfDue() override {}
  void ShowAndCreateBoard(const std::string& /*boardFile*/) override {}
  void HidePanelsForBoard() override {}
};

}  // namespace game
