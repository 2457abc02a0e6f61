// The main scene as the board's host: the clock and matches labels, the finished screen and
// stars counter, the menus and menu buttons, questions, sounds and analytics.
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/audio/SoundCore.h"
#include "game/scene/Globals.h"
#include "game/scene/SceneMain.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"

namespace game {
namespace {

constexpr float kFinishedSlide = 0.5f;

void SetLabelPair(engine::TextLabel* label, engine::TextLabel* shadow, const std::string& text) {
  if (label) label->SetText(text);
  if (shadow) shadow->SetText(text);
}

std::string Text(std::string_view id) {
  const auto& texts = Globals::Get().textManager;
  return texts ? texts->GetText(id) : std::string(id);
}

}  // namespace

void SceneMain::SetTimeText(const std::string& text) {
  SetLabelPair(TextTime, TextTimeShadow, text);
}

void SceneMain::SetMatchesLeftText(const std::string& text) {
  SetLabelPair(TextMatchesLeft, TextMatchesLeftShadow, Text("MENU MATCHES LEFT") + ": " + text);
}

void SceneMain::ShowPanelFinished(const rules::Stars& stars) {
  FadeInBlack();
  engine::Node& panel = *TransformPanelFinished;
  const float z = panel.localPosition.z;
  if (engine::Node* s = panel.Find("Stars")) {
    const std::string frame = std::string("stars-") + (stars.one ? '1' : '0') +
                              (stars.two ? '1' : '0') + (stars.three ? '1' : '0');
    s->GetComponent<engine::Sprite>()->SetFrame(frame);
  }
  panel.localPosition = {0, positions.POSITION_BOTTOM_PANEL_HIDE.y, z};
  panel.SetActive(true);
  services().tweens->StopAll(&panel);
  services().tweens->Start(&panel, kFinishedSlide,
                           engine::TweenConfig::MoveLocalTo({0, 0, z}, engine::Ease::SineOut));
}

void SceneMain::HidePanelFinished() {
  engine::Node& panel = *TransformPanelFinished;
  if (!panel.active()) return;
  services().tweens->StopAll(&panel);
  panel.localPosition = {0, positions.POSITION_COMPLETELY_HIDDEN.y, panel.localPosition.z};
  panel.SetActive(false);
  if (SpriteBlackBackground->node().active()) FadeOutBlack();
}

void SceneMain::AddStars(int32_t stars) {
  const auto& options = Globals::Get().options;
  if (!options) return;
  options->SetStarsCount(options->StarsCount() + stars);
  if (TextStars) TextStars->SetText(std::to_string(options->StarsCount()));
}

void SceneMain::ShowStarsDisplay() {
  const auto& options = Globals::Get().options;
  if (TextStars && options) TextStars->SetText(std::to_string(options->StarsCount()));
  TransformPanelStars->SetActive(true);
}

void SceneMain::HideBarPanel(float seconds) {
  if (CurrentBarPanel && CurrentBarPanel->IsShowing()) CurrentBarPanel->Activate(seconds);
}

bool SceneMain::IsGameMenuShowing() const {
  return TheGameMenuBehaviour && TheGameMenuBehaviour->IsShowing();
}

bool SceneMain::IsPuzzleMenuShowing() const {
  return ThePuzzleMenuBehaviour && ThePuzzleMenuBehaviour->IsShowing();
}

void SceneMain::ToggleGameMenu(float seconds) {
  if (TheGameMenuBehaviour) TheGameMenuBehaviour->Activate(seconds);
}

void SceneMain::ShowMenuButton(bool show) {
  if (GoButtonMenu) GoButtonMenu->SetActive(show);
}

void SceneMain::ShowPuzzleMenuButton(bool show) {
  if (GoButtonPuzzleMenu) GoButtonPuzzleMenu->SetActive(show);
}

bool SceneMain::IsMenuButton(const engine::Node& node) const {
  return &node == GoButtonMenu || &node == GoButtonPuzzleMenu;
}

void SceneMain::OpenOptionsScreen() {
  if (!TheGameMenuBehaviour->IsShowing()) TheGameMenuBehaviour->Activate();
  TheGameMenuBehaviour->ButtonOptions();
}

void SceneMain::ShowMessageBoxYesNo(const std::string& textId, const std::string& yesId,
                                    const std::string& noId, std::function<void(bool)> reply) {
  // The message box takes the question once it is part of the scene.
  PendingQuestion = Question{textId, yesId, noId, std::move(reply)};
  Globals::Log("Question: " + Text(textId));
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
    if (clip == name) {
      PlaySoundClip(*slot, false);
      return;
    }
  }
  engine::Log::Warn("no sound clip named {}", clip);
}

void SceneMain::AnalyticsEvent(const std::string& name,
                               const std::map<std::string, int32_t>& params) {
  std::map<std::string, std::string> text;
  for (const auto& [key, value] : params) text[key] = std::to_string(value);
  AnalyticsLogEventWithParameters(name, text);
}

void SceneMain::CrashLog(const std::string& text) {
  engine::Log::Warn("error report: {}", text);
}

}  // namespace game
