// The main scene as the board's host: the clock and matches labels, the finished screen and
// stars counter, the menus and menu buttons, questions, sounds and analytics.
#include "engine/core/Log.h"
#include "engine/core/Stack.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/ads/QuorvinAdSystem.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/audio/SoundCore.h"
#include "game/board/Board.h"
#include "game/online/QuorvinExceptionHandler.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/scene/HudCounters.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SceneMainAdapters.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/stars/FinishedBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"

namespace game {
namespace {

// The slide time and the small lift belong to the finished screen alone; the lift applies only
// while a paid banner shows.
constexpr float kFinishedSlide = 1;
constexpr float kFinishedBannerLift = 5;

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

}  // namespace

void SceneMain::ShowPanelFinished(const rules::Stars& stars) {
  engine::Node& panel = *TransformPanelFinished;
  // A second call while the panel is up changes nothing: the slide and the fade do not start over,
  // and the stars passed with that call are not shown.
  if (panel.active()) return;
  // The depth is read once and used both in the starting place and in the tween's target, so the
  // slide moves only x and y and the panel keeps its order among the other screens.
  const float z = panel.localPosition.z;
  const engine::Vec3 hidden = positions.POSITION_MAIN_PANEL_HIDE;
  panel.localPosition = {hidden.x, hidden.y, z};
  panel.SetActive(true);
  // A tween still running on the panel would pull against the new slide, so it is stopped first.
  services().tweens->StopAll(&panel);
  services().tweens->Start(&panel, kFinishedSlide,
                           engine::TweenConfig::MoveLocalTo({0, 0, z}, engine::Ease::SineOut));
  FadeInBlack();
  TheFinishedBehaviour->Show(stars);
  TheStarsBehaviour->Show(true);
  if (TheCounters) TheCounters->HideClock();
  // The banner is requested before the window's height is chosen, because the choice below reads
  // IsBannerAdShowing() just once. A banner that appears later does not move the window from here.
  if (QuorvinAdSystem* ads = AdSystem()) ads->ShowBannerAd(true, false);
  // A banner ad along the bottom edge lifts the window a little.
  TransformPanelFinishedWindow->localPosition.y = IsBannerAdShowing() ? kFinishedBannerLift : 0;
}

void SceneMain::HidePanelFinished() {
  engine::Node& panel = *TransformPanelFinished;
  // A screen over it may have put it away for the while: it still closes in full.
  if (!panel.active() && !finishedCovered_) return;
  // With the flag cleared and the panel inactive, a second call returns at the test above and does
  // not fade, hide the stars or touch the ads again.
  finishedCovered_ = false;
  // A slide still under way would go on carrying the panel back to the centre after it has been
  // put away.
  services().tweens->StopAll(&panel);
  // The panel is put away at once, without a slide. ShowPanelFinished sets its own starting place,
  // so this parking place need not match it.
  panel.localPosition = {0, positions.POSITION_COMPLETELY_HIDDEN.y, panel.localPosition.z};
  panel.SetActive(false);
  if (SpriteBlackBackground->node().active()) FadeOutBlack();
  TheStarsBehaviour->Hide();
  if (QuorvinAdSystem* ads = AdSystem()) ads->HideBannerAd();
  if (TheCounters) TheCounters->ShowClockIfWanted();
  // HideBannerAd speaks to the ad scheduler only; the house banner sits on a node of its own,
  // which is switched off separately.
  if (TransformPanelQuorvinAdBanner) TransformPanelQuorvinAdBanner->SetActive(false);
}

bool SceneMain::IsGameMenuShowing() const {
  return TheGameMenuBehaviour && TheGameMenuBehaviour->IsShowing();
}

bool SceneMain::MenuButtonsHeldBack() const {
  // The buttons ignore every press during the tutorial's match phase, so they stay hidden
  // whoever asks for them then (a closed panel, a bar, a new tile set).
  return TheTutorial && TheTutorial->TutorialMatchMessage;
}

// Hiding works at any time, but a request to show during the held-back phase is dropped and not
// remembered, so somebody has to ask again once the phase is over.
void SceneMain::ShowMenuButton(bool show) {
  if (GoButtonMenu) GoButtonMenu->SetActive(show && !MenuButtonsHeldBack());
}

void SceneMain::ShowPuzzleMenuButton(bool show) {
  if (GoButtonPuzzleMenu) GoButtonPuzzleMenu->SetActive(show && !MenuButtonsHeldBack());
}

// The options are reached through the game menu's own command, so the menu is brought up first
// unless it is already there.
void SceneMain::OpenOptionsScreen() {
  if (!TheGameMenuBehaviour->IsShowing()) TheGameMenuBehaviour->Activate();
  TheGameMenuBehaviour->ButtonOptions();
}

void SceneMain::ShowMessageBoxYesNo(const std::string& textId, const std::string& yesId,
                                    const std::string& noId, std::function<void(bool)> reply) {
  // The three ids are turned into texts here, so callers pass ids and not wording.
  TheMessageBoxBehaviour->Show(MessageBoxBehaviour::MSGBOX_TYPE::YES_NO, Text(textId), Text(yesId),
                               Text(noId), "",
                               [reply = std::move(reply)](MessageBoxBehaviour::MSGBOX_RESULT r) {
                                 // Only CONFIRM counts as yes; whatever other result the box gives
                                 // reaches the caller as false. A caller may pass an empty
                                 // function.
                                 if (reply) reply(r == MessageBoxBehaviour::MSGBOX_RESULT::CONFIRM);
                               });
}

void SceneMain::ShowPopupMessage(const std::string& textId, const std::string& icon) {
  // The last argument is the goal a popup belongs to; these messages have none, while
  // QueueGoalPopup passes one.
  ThePopupMessageBehaviour->Show(Text(textId), icon, false, false, nullptr);
}

// Hiding is done directly, but showing is left to the board, which decides which buttons appear.
// While a full screen is open a request to show does nothing.
void SceneMain::ShowMenuButtons(bool show) {
  if (!show) {
    ShowMenuButton(false);
    ShowPuzzleMenuButton(false);
  } else if (TheBoard && !CurrentMainPanel) {
    TheBoard->ShowButtons();
  }
}

void SceneMain::PlaySoundClip(const std::string& clip) {
  if (!TheSoundCore) return;
  SoundCore& s = *TheSoundCore;
  const std::pair<const char*, SoundCore::Clip*> clips[] = {
      {"SoundTileMatch", &s.SoundTileMatch},
      {"SoundTileMatch2", &s.SoundTileMatch2},
      {"SoundTileHit1", &s.SoundTileHit1},
      {"SoundTileHit2", &s.SoundTileHit2},
      {"SoundBoardFinished", &s.SoundBoardFinished},
      {"SoundGotStar", &s.SoundGotStar},
      {"SoundHint", &s.SoundHint},
      {"SoundStar", &s.SoundStar},
  };
  for (const auto& [name, slot] : clips) {
    // The clip is a std::string, so this compares the characters and not the addresses; the match
    // is exact, including case.
    if (clip == name) {
      // This calls the overload that takes a clip slot, not this method again.
      PlaySoundClip(*slot, false);
      return;
    }
  }
  engine::Log::Warn("no sound clip named {}", clip);
}

void SceneMain::CrashLog(const std::string& text) {
  engine::Log::Warn("error report: {}", text);
  // The warning above is logged in any case; the report with the call stack is sent only when a
  // handler exists. The stack is captured here, while the caller is still on it.
  if (QuorvinExceptionHandler* reports = AppOf(*this).globals().exceptionHandler.Get()) {
    reports->CrashLog(text, engine::CaptureStack(), "");
  }
}

}  // namespace game
