#pragma once
// The three catalogue screens together (group list, board list, calendar) and what the
// catalogue asks of them. It is the catalogue's host: the screen calls (the daily row, the
// shown list, the marked board, the calendar's choice) are answered here, and the calls about
// the board in play (tile set, running clock, message box, ads, starting a board) go on to the
// scene's host.
//
// Where taps on rows lead (the board list and the calendar panels) is the owner's to say
// (`SetNavigation`); until then a tap on a row opens nothing.
#include <memory>

#include "engine/core/Math.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/catalogue/screens/BoardGroupListScreen.h"
#include "game/catalogue/screens/BoardThumbnail.h"

namespace engine {
class Node;
}

namespace game {

class BoardGroupList;
class BoardListScreen;
class DailyScreenBehaviour;

class CatalogueScreens : public CatalogueHost {
 public:
  // Makes itself the host of `groups`; `sceneHost` (may be null) gets the board calls.
  CatalogueScreens(BoardGroupList& groups, CataloguePlayHost* sceneHost);
  ~CatalogueScreens() override;
  CatalogueScreens(const CatalogueScreens&) = delete;
  CatalogueScreens& operator=(const CatalogueScreens&) = delete;

  // Builds each screen under its panel's content node, for a content area of `area` units.
  void Build(engine::Node* groupListParent, engine::Node* boardListParent,
             engine::Node* dailyParent, engine::Vec2 area);
  void Layout(engine::Vec2 area);
  // Where taps lead.
  void SetNavigation(ListNavigation navigation);

  BoardGroupList& groups() { return groups_; }
  ThumbnailCache& thumbnails() { return thumbnails_; }
  BoardGroupListScreen* groupList = nullptr;
  BoardListScreen* boardList = nullptr;
  DailyScreenBehaviour* daily = nullptr;

  // CatalogueHost: the screens.
  void CreateDailyBoardItem() override;
  void ShowGroupList() override;
  void ResetDailySelection() override;
  bool HasBoardItem(const BoardData& record) const override;
  void HighlightBoardItem(BoardData& record) override;
  void ScrollBoardList(float offset) override;
  float ViewHeight() const override;
  // CatalogueHost: the board in play, passed on.
  bool IsTilesetLoaded() const override;
  void LoadTileset(const std::string& name) override;
  bool IsBoardPlayingWithTimer() const override;
  void AskYesNo(const std::string& textId, const std::string& yesId, const std::string& noId,
                std::function<void(bool)> reply) override;
  void ShowInterstitialIfDue() override;
  void ShowAndCreateBoard(const std::string& boardFile) override;
  void HidePanelsForBoard() override;

 private:
  BoardGroupList& groups_;
  CataloguePlayHost* sceneHost_;
  ThumbnailCache thumbnails_;
  ListNavigation navigation_;
};

}  // namespace game
