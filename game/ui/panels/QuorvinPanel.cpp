/*
 * Drives a panel through its show and hide cycle. Show and Hide first call ShowPanel or HidePanel,
 * which update the type's slot, move the node and set PanelState; then they settle the board and
 * banner and call OnShow or OnHide. SlideShown and SlideHidden finish the cycle, run by the
 * tween's completion for bars and called directly for MAIN. The slots live in the host and are
 * shared by its panels, so the order in which they are cleared and filled matters.
 */
#include "game/ui/panels/QuorvinPanel.h"

#include <cmath>

#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"

namespace game {

PanelHost* QuorvinPanel::Host() const {
  return panelHost;
}

QuorvinPanel* QuorvinPanel::GetCurrentPanel(PANEL_TYPE panelType) const {
  PanelHost* host = Host();
  QuorvinPanel** slot = host ? host->CurrentPanelSlot(static_cast<int32_t>(panelType)) : nullptr;
  return slot ? *slot : nullptr;
}

void QuorvinPanel::SetCurrentPanel(PANEL_TYPE panelType, QuorvinPanel* setPanel) {
  PanelHost* host = Host();
  QuorvinPanel** slot = host ? host->CurrentPanelSlot(static_cast<int32_t>(panelType)) : nullptr;
  if (slot) *slot = setPanel;
}

engine::Vec3 QuorvinPanel::GetShowPosition(PANEL_TYPE panelType) const {
  PanelHost* host = Host();
  return host ? host->ShowPosition(static_cast<int32_t>(panelType)) : engine::Vec3{};
}

engine::Vec3 QuorvinPanel::GetHidePosition(PANEL_TYPE panelType) const {
  PanelHost* host = Host();
  return host ? host->HidePosition(static_cast<int32_t>(panelType)) : engine::Vec3{};
}

void QuorvinPanel::StopSlide() {
  if (TweenPanel) services().tweens->Stop(TweenPanel);
  TweenPanel = {};
}

void QuorvinPanel::Activate(float forceLength) {
  StopSlide();
  // PanelState flips when a slide starts, not when it ends, so toggling in mid-slide reverses the
  // panel from where it stands. Only exactly -1 selects the default; 0 is passed on as a length of
  // 0.
  const float length = forceLength == -1 ? PANEL_SHOW_TIME : forceLength;
  if (PanelState == PANEL_STATE::HIDING) {
    Show(length);
  } else {
    Hide(length, true);
  }
}

void QuorvinPanel::Show(float length) {
  ShowPanel(GetPanelType(), GetPanelTransform(), length);
  PanelHost* host = Host();
  if (host && host->HasAdScheduler()) {
    // A bar with ads matches neither test and leaves the banner as it is.
    if (GetPanelType() == PANEL_TYPE::MAIN && HasAds()) host->ShowBannerAd();
    if (!HasAds()) host->HideBannerAd();
  }
  OnShow();
}

void QuorvinPanel::Hide(float length, bool hideAd) {
  HidePanel(GetPanelType(), GetPanelTransform(), length);
  PanelHost* host = Host();
  if (GetPanelType() == PANEL_TYPE::BAR) {
    // Closing a bar closes the full screen that was opened from it.
    if (QuorvinPanel* main = GetCurrentPanel(PANEL_TYPE::MAIN)) main->Hide(length, true);
  } else if (GetPanelType() == PANEL_TYPE::MAIN && host) {
    host->ShowBoard();
  }
  if (host && host->HasAdScheduler() && hideAd && GetPanelType() == PANEL_TYPE::MAIN) {
    host->HideBannerAd();
  }
  OnHide();
}

void QuorvinPanel::ShowPanel(PANEL_TYPE panelType, engine::Node* thePanel, float length) {
  if (!thePanel) return;
  const engine::Vec3 hide = GetHidePosition(panelType);
  const engine::Vec3 show = GetShowPosition(panelType);
  QuorvinPanel* current = GetCurrentPanel(panelType);
  const float z = thePanel->localPosition.z;
  // Truncation makes any y from 5000 up to but not including 5001 count as parked; 4999.9 becomes
  // 4999 and does not.
  if (std::trunc(thePanel->localPosition.y) == HIDDEN_Y)
    thePanel->localPosition = {hide.x, hide.y, z};
  thePanel->SetActive(true);
  // This must come before SetCurrentPanel, because the outgoing panel's HidePanel empties the
  // type's slot and would erase this panel from it. Passing false keeps the banner up during the
  // swap, leaving that choice to Show.
  if (current && current != this) current->Hide(length, false);
  SetCurrentPanel(panelType, this);
  StopSlide();
  if (panelType == PANEL_TYPE::MAIN) {
    SlideShown();
    thePanel->localPosition = {show.x, show.y, z};
  } else {
    auto slide = engine::TweenConfig::MoveLocalTo({show.x, show.y, z}, engine::Ease::SineOut);
    // The callback holds a bare this, so the id is kept in TweenPanel for StopSlide to cancel.
    slide.OnComplete([this] { SlideShown(); });
    TweenPanel = services().tweens->Start(thePanel, length, std::move(slide));
  }
  PanelState = PANEL_STATE::SHOWING;
  IsActive = true;
}

void QuorvinPanel::HidePanel(PANEL_TYPE panelType, engine::Node* thePanel, float length) {
  if (!thePanel) return;
  const engine::Vec3 hide = GetHidePosition(panelType);
  SetCurrentPanel(panelType, nullptr);
  StopSlide();
  const float z = thePanel->localPosition.z;
  if (panelType == PANEL_TYPE::MAIN) {
    SlideHidden();
    thePanel->localPosition = {hide.x, hide.y, z};
  } else {
    auto slide = engine::TweenConfig::MoveLocalTo({hide.x, hide.y, z}, engine::Ease::SineOut);
    slide.OnComplete([this] { SlideHidden(); });
    TweenPanel = services().tweens->Start(thePanel, length, std::move(slide));
  }
  PanelState = PANEL_STATE::HIDING;
}

void QuorvinPanel::SlideShown() {
  TweenPanel = {};
  OnShowFinished();
  PanelHost* host = Host();
  // The full screen covers the board now.
  if (GetPanelType() == PANEL_TYPE::MAIN && host) host->HideBoard();
}

void QuorvinPanel::SlideHidden() {
  TweenPanel = {};
  // The hook runs while the node is still active and IsActive is still true.
  OnHideFinished();
  if (engine::Node* n = GetPanelTransform()) n->SetActive(false);
  IsActive = false;
}

void QuorvinPanel::OnDestroy() {
  StopSlide();
  PanelHost* host = Host();
  if (!host) return;
  for (PANEL_TYPE t : {PANEL_TYPE::BAR, PANEL_TYPE::MAIN, PANEL_TYPE::EXTRA_BAR}) {
    QuorvinPanel** slot = host->CurrentPanelSlot(static_cast<int32_t>(t));
    // A slot is cleared only if it still points here, so a panel that has taken over the type
    // stays current.
    if (slot && *slot == this) *slot = nullptr;
  }
}

}  // namespace game
