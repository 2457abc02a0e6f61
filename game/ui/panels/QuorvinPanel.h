#pragma once
// Base of every panel: a menu bar that slides down from the top edge (BAR), a full screen
// that covers the board (MAIN), or a second bar (EXTRA_BAR, unused by this build's panels).
//
// At most one panel of each type is current; showing a panel hides the current one of its
// type. Bars slide (sine-out) between their show and hide positions; full screens jump
// within the frame, so only the bars are ever seen moving. A panel waits at the parking
// height HIDDEN_Y until its first show and is then moved to its hide position first, so it
// never slides in from 5000 units away.
//
// The bookkeeping it reads and writes (current panel per type, the positions computed from
// the screen, the board to hide behind a full screen, the banner ad) belongs to the main
// scene and is reached through PanelHost, which the scene hands to every panel it holds; a
// test can give a panel a host of its own.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"
#include "game/app/QuorvinComponent.h"

namespace game {

class QuorvinPanel;

class PanelHost {
 public:
  virtual ~PanelHost() = default;
  // The slot that holds the current panel of `panelType` (a PANEL_TYPE value); null for a
  // value that is not a panel type.
  virtual QuorvinPanel** CurrentPanelSlot(int32_t panelType) = 0;
  virtual engine::Vec3 ShowPosition(int32_t panelType) const = 0;
  virtual engine::Vec3 HidePosition(int32_t panelType) const = 0;
  // The board under a full screen: hidden once it is covered, shown again when uncovered.
  virtual void ShowBoard() = 0;
  virtual void HideBoard() = 0;
  // The banner ad: shown and hidden only when an ad scheduler exists.
  virtual bool HasAdScheduler() const = 0;
  virtual void ShowBannerAd() = 0;
  virtual void HideBannerAd() = 0;
};

class QuorvinPanel : public QuorvinComponent {
 public:
  enum class PANEL_STATE : int32_t { SHOWING = 1, HIDING = 2 };
  enum class PANEL_TYPE : int32_t { BAR = 1, MAIN = 2, EXTRA_BAR = 3 };

  static constexpr float PANEL_SHOW_TIME = 0.5f;
  static constexpr float PANEL_HIDE_TIME = 0.5f;
  static constexpr float HIDDEN_Y = 5000;

  // Shown or still hiding: set when the show starts, cleared when the hide has finished.
  bool IsActive = false;
  PANEL_STATE PanelState = PANEL_STATE::HIDING;
  engine::TweenId TweenPanel;
  // The scene's bookkeeping, handed in by whoever builds the panel; without one (a test's
  // loose panel) the panel shows and hides on its own and nothing else hears of it.
  PanelHost* panelHost = nullptr;

  virtual engine::Node* GetPanelTransform() = 0;
  virtual PANEL_TYPE GetPanelType() const = 0;
  virtual bool HasAds() const { return true; }
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnShowFinished() {}
  virtual void OnHideFinished() {}

  bool IsShowing() const { return PanelState == PANEL_STATE::SHOWING; }

  // Toggles the panel; -1 means the default length.
  void Activate(float forceLength = -1);
  void Show(float length);
  void Hide(float length, bool hideAd);
  void ShowPanel(PANEL_TYPE panelType, engine::Node* thePanel, float length);
  void HidePanel(PANEL_TYPE panelType, engine::Node* thePanel, float length);

  QuorvinPanel* GetCurrentPanel(PANEL_TYPE panelType) const;
  void SetCurrentPanel(PANEL_TYPE panelType, QuorvinPanel* setPanel);
  engine::Vec3 GetShowPosition(PANEL_TYPE panelType) const;
  engine::Vec3 GetHidePosition(PANEL_TYPE panelType) const;

  void OnDestroy() override;

 private:
  PanelHost* Host() const;
  void SlideShown();
  void SlideHidden();
  void StopSlide();
};

}  // namespace game
