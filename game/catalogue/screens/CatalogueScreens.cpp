/*
 * Connects the catalogue to its three screens and to the scene. Calls about lists and the calendar
 * go to the screen concerned, and calls about the board in play go to `sceneHost_`. A screen that
 * was not built or a missing scene host turns a call into a no-op or a fixed answer. The screens
 * share one thumbnail cache, so a board read for one is ready for the others; they receive its
 * address, which ties their use of it to this object's lifetime.
 */
#include "game/catalogue/screens/CatalogueScreens.h"

#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardListScreen.h"
#include "game/catalogue/screens/DailyScreenBehaviour.h"

namespace game {

CatalogueScreens::CatalogueScreens(BoardGroupList& groups, CataloguePlayHost* sceneHost)
    : groups_(groups), sceneHost_(sceneHost) {
  groups_.SetHost(this);
}

CatalogueScreens::~CatalogueScreens() {
  // Detaches from the catalogue, which would otherwise keep a pointer to a destroyed host.
  groups_.SetHost(nullptr);
}

void CatalogueScreens::Build(engine::Node* groupListParent, engine::Node* boardListParent,
                             engine::Node* dailyParent, engine::Vec2 area) {
  // A null parent skips that screen and leaves its pointer as it was.
  if (groupListParent) {
    groupList = BuildBoardGroupListScreen(groupListParent, area, groups_, &thumbnails_);
  }
  if (boardListParent)
    boardList = BuildBoardListScreen(boardListParent, area, groups_, &thumbnails_);
  if (dailyParent) daily = BuildDailyScreen(dailyParent, area, groups_, &thumbnails_);
  // Hands the stored navigation to the new lists, so `SetNavigation` works both before and after
  // `Build`.
  SetNavigation(navigation_);
}

void CatalogueScreens::Layout(engine::Vec2 area) {
  if (groupList) groupList->Layout(area);
  if (boardList) boardList->Layout(area);
  if (daily) daily->Layout(area);
}

void CatalogueScreens::SetNavigation(ListNavigation navigation) {
  navigation_ = std::move(navigation);
  if (groupList) groupList->navigation = navigation_;
  if (boardList) boardList->navigation = navigation_;
}

// The daily row has no builder of its own here: the group list is told to create its items.
void CatalogueScreens::CreateDailyBoardItem() {
  if (groupList) groupList->CreateBoardItems();
}

void CatalogueScreens::ShowGroupList() {
  if (groupList) groupList->ShowList();
}

void CatalogueScreens::ResetDailySelection() {
  if (daily) daily->ResetSelection();
}

bool CatalogueScreens::HasBoardItem(const BoardData& record) const {
  return boardList && boardList->HasBoardItem(record);
}

void CatalogueScreens::HighlightBoardItem(BoardData& record) {
  if (boardList) boardList->HighlightBoardItem(record);
}

void CatalogueScreens::ScrollBoardList(float offset) {
  if (boardList) boardList->ScrollTo(offset);
}

float CatalogueScreens::ViewHeight() const {
  return boardList ? boardList->ViewHeight() : 0;
}

// With no scene host the tile set counts as loaded.
bool CatalogueScreens::IsTilesetLoaded() const {
  return sceneHost_ ? sceneHost_->IsTilesetLoaded() : true;
}

void CatalogueScreens::LoadTileset(const std::string& name) {
  if (sceneHost_) sceneHost_->LoadTileset(name);
}

bool CatalogueScreens::IsBoardPlayingWithTimer() const {
  return sceneHost_ && sceneHost_->IsBoardPlayingWithTimer();
}

// With no scene host nothing is asked and `reply` is not run, so a caller cannot count on an
// answer.
void CatalogueScreens::AskYesNo(const std::string& textId, const std::string& yesId,
                                const std::string& noId, std::function<void(bool)> reply) {
  if (sceneHost_) sceneHost_->AskYesNo(textId, yesId, noId, std::move(reply));
}

void CatalogueScreens::ShowInterstitialIfDue() {
  if (sceneHost_) sceneHost_->ShowInterstitialIfDue();
}

void CatalogueScreens::ShowAndCreateBoard(const std::string& boardFile) {
  if (sceneHost_) sceneHost_->ShowAndCreateBoard(boardFile);
}

void CatalogueScreens::HidePanelsForBoard() {
  if (sceneHost_) sceneHost_->HidePanelsForBoard();
}

}  // namespace game
