// The main scene's side of the panels: the current panel per type and the positions, the
// board behind full screens, the black fades, the no-more-matches panel, the undo strip and
// the re-layout of everything that follows the screen size.

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/UndoSlide.h"
#include "game/scene/HudCounters.h"
#include "game/scene/SceneMain.h"
#include "game/settings/Options.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/OptionsScreen.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/panels/ScreenPanel.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game {
// Hands out the address of the scene's own member, so the caller can both read and replace the
// current panel of that type. The address lives as long as the scene. A number outside the three
// types gives null.
QuorvinPanel** SceneMain::CurrentPanelSlot(int32_t panelType) {
  switch (static_cast<QuorvinPanel::PANEL_TYPE>(panelType)) {
    case QuorvinPanel::PANEL_TYPE::BAR:
      return &CurrentBarPanel;
    case QuorvinPanel::PANEL_TYPE::MAIN:
      return &CurrentMainPanel;
    case QuorvinPanel::PANEL_TYPE::EXTRA_BAR:
      return &CurrentExtraBarPanel;
  }
  return nullptr;
}

// An unknown type gives the zero vector, which looks like any other position, unlike the null from
// CurrentPanelSlot.
engine::Vec3 SceneMain::ShowPosition(int32_t panelType) const {
  switch (static_cast<QuorvinPanel::PANEL_TYPE>(panelType)) {
    case QuorvinPanel::PANEL_TYPE::BAR:
      return positions.POSITION_BAR_PANEL_SHOW;
    case QuorvinPanel::PANEL_TYPE::MAIN:
      return positions.POSITION_MAIN_PANEL_SHOW;
    case QuorvinPanel::PANEL_TYPE::EXTRA_BAR:
      return positions.POSITION_EXTRA_BAR_PANEL_SHOW;
  }
  return {};
}

// The counterpart of ShowPosition. A new panel type needs a case here, there and in
// CurrentPanelSlot.
engine::Vec3 SceneMain::HidePosition(int32_t panelType) const {
  switch (static_cast<QuorvinPanel::PANEL_TYPE>(panelType)) {
    case QuorvinPanel::PANEL_TYPE::BAR:
      return positions.POSITION_BAR_PANEL_HIDE;
    case QuorvinPanel::PANEL_TYPE::MAIN:
      return positions.POSITION_MAIN_PANEL_HIDE;
    case QuorvinPanel::PANEL_TYPE::EXTRA_BAR:
      return positions.POSITION_EXTRA_BAR_PANEL_HIDE;
  }
  return {};
}

// Undoes HideBoard, but brings back the title or the finished screen only if HideBoard hid it and
// the board is still in the matching state. If the title was covered and a board was started
// meanwhile, the state is no longer NONE and the title stays away.
void SceneMain::ShowBoard() {
  if (TheBoard) TheBoard->Show();
  if (TheTutorial) TheTutorial->SetBoardCovered(false);
  if (titleCovered_ && TheBoard && TheBoard->BoardState == Board::BOARD_STATE::NONE) {
    TheStartupBehaviour->ShowNode();
  }
  // Cleared even when nothing was restored; otherwise a later call could bring the title back on
  // the strength of an old covering.
  titleCovered_ = false;
  if (finishedCovered_ && TheBoard && TheBoard->BoardState == Board::BOARD_STATE::COMPLETED) {
    TransformPanelFinished->SetActive(true);
  }
  finishedCovered_ = false;
}

// The covered flags are only ever set here, so a second call, which finds the title already
// hidden, does not lose what the first one noted.
void SceneMain::HideBoard() {
  if (TheBoard) TheBoard->Hide();
  // The tutorial's bands are the board's: under a full screen they would be drawn over it.
  if (TheTutorial) TheTutorial->SetBoardCovered(true);
  // Full screens are translucent: the title would show through them.
  if (TheStartupBehaviour && TheStartupBehaviour->trans().active()) {
    TheStartupBehaviour->HideNode();
    titleCovered_ = true;
  }
  // So would the finished screen; it comes back with the board while that is still finished.
  if (TransformPanelFinished && TransformPanelFinished->active()) {
    TransformPanelFinished->SetActive(false);
    finishedCovered_ = true;
  }
}

void SceneMain::SetCountersVisible(bool visible) {
  if (TheCounters) TheCounters->SetVisible(visible);
}

void SceneMain::FadeInBlack() {
  engine::Node& n = SpriteBlackBackground->node();
  // A fade-out still running would go on to switch the node off, so it is stopped before the new
  // fade begins.
  services().tweens->StopAll(&n);
  n.color = engine::Color::Clear();
  n.SetActive(true);
  services().tweens->Start(&n, 1, engine::TweenConfig::ColorTo({0, 0, 0, 0.5f}));
}

// Starts from whatever colour the cover has, so it serves after FadeInBlack's half black and after
// MakeScreenBlack's full black. The node stays active until the fade completes.
void SceneMain::FadeOutBlack() {
  engine::Node& n = SpriteBlackBackground->node();
  services().tweens->StopAll(&n);
  auto fade = engine::TweenConfig::ColorTo(engine::Color::Clear());
  fade.OnComplete([this] { TweenFadeOutBlackCompleted(); });
  services().tweens->Start(&n, 0.5f, std::move(fade));
}

void SceneMain::TweenFadeOutBlackCompleted() {
  SpriteBlackBackground->node().SetActive(false);
}

// Opaque at once, with no fade. A running tween is stopped first, or it would go on changing the
// colour.
void SceneMain::MakeScreenBlack() {
  engine::Node& n = SpriteBlackBackground->node();
  services().tweens->StopAll(&n);
  n.color = engine::Color::Black();
  n.SetActive(true);
}

bool SceneMain::IsPanelNoMoreMatchesShowing() const {
  return noMoreMatchesShowing_;
}

// A repeated call does nothing. The flag is raised at the start of the slide, so the panel counts
// as showing while it is still on its way in.
void SceneMain::ShowPanelNoMoreMatches() {
  if (noMoreMatchesShowing_) return;
  noMoreMatchesShowing_ = true;
  engine::Node& n = *TransformPanelNoMoreMatches;
  // The depth is carried through both slides, so that only the position on the screen changes.
  const float z = n.localPosition.z;
  n.localPosition = {0, positions.POSITION_BOTTOM_SMALL_PANEL_HIDE.y, z};
  n.SetActive(true);
  // The panel may still be sliding out, since hiding clears the flag at once. Left running, that
  // slide would end by deactivating the panel just shown.
  services().tweens->Stop(tweenNoMoreMatches_);
  tweenNoMoreMatches_ = services().tweens->Start(
      &n, 1, engine::TweenConfig::MoveLocalTo({0, 0, z}, engine::Ease::SineOut));
  if (!ThePuzzleMenuBehaviour->IsShowing()) ThePuzzleMenuBehaviour->Activate();
  ShowUndoList();
}

// Lowers the flag at once, although the panel stays visible for the half second of the slide. With
// `hideUndoList` false the strip stays up. The puzzle menu that showing may have activated is left
// alone.
void SceneMain::HidePanelNoMoreMatches(bool hideUndoList) {
  if (!noMoreMatchesShowing_) return;
  noMoreMatchesShowing_ = false;
  engine::Node& n = *TransformPanelNoMoreMatches;
  const float z = n.localPosition.z;
  services().tweens->Stop(tweenNoMoreMatches_);
  auto slide = engine::TweenConfig::MoveLocalTo(
      {0, positions.POSITION_BOTTOM_SMALL_PANEL_HIDE.y, z}, engine::Ease::SineOut);
  slide.OnComplete([this] { TweenCompletedHidePanelNoMoreMatches(); });
  tweenNoMoreMatches_ = services().tweens->Start(&n, 0.5f, std::move(slide));
  if (hideUndoList) HideUndoList();
}

void SceneMain::TweenCompletedHidePanelNoMoreMatches() {
  // Drops the handle of the finished slide, so that a later Stop does not refer to it.
  tweenNoMoreMatches_ = {};
  TransformPanelNoMoreMatches->SetActive(false);
}

void SceneMain::ShowUndoList() {
  if (TheUndoSlide) TheUndoSlide->ShowUndoList();
}

void SceneMain::HideUndoList() {
  if (TheUndoSlide) TheUndoSlide->HideUndoList();
}

// Passes the current view size to everything that depends on it. Parts that do not exist yet are
// skipped, and without a camera there is no size to lay out by.
void SceneMain::LayoutInterface() {
  if (!CameraToolkit) return;
  const engine::Vec2 screen = CameraToolkit->ViewSize();
  for (engine::SlicedSprite* cover : {SpriteBlackBackground, SpriteOverlayBlackBackground}) {
    // Slightly larger than the view, so no edge shows uncovered: a 1280 x 720 view gets a cover of
    // 1288 x 728.
    if (cover) cover->dimensions = {screen.x + 8, screen.y + 8};
  }
  if (TheGameMenuBehaviour) TheGameMenuBehaviour->Layout(screen);
  if (ThePuzzleMenuBehaviour) ThePuzzleMenuBehaviour->Layout(screen);
  for (QuorvinPanel* p :
       {TheBoardGroupList, TheBoardList, TheDailyScreenBehaviour, TheGoalList, TheOptionsBehaviour,
        TheQuorvinAccountsBehavior, TheHelpBehaviour, TheCreditsBehaviour}) {
    // The cast yields null both for a panel that is null and for one that is not a ScreenPanel, so
    // one test skips both.
    if (auto* screenPanel = dynamic_cast<ScreenPanel*>(p)) screenPanel->Layout(screen);
  }
  if (TheOptionsScreen) TheOptionsScreen->Layout(screen);
  LayoutListScreens();
  if (TheTutorial) TheTutorial->Layout(screen);
  // The strip's rest position follows the game view's size.
  if (TheBoard && TheBoard->TransformUndoList) TheBoard->PlaceUndoList();
}

}  // namespace game
