/*
 * Steps the first-run lesson through its messages, using the public flags and MatchesLeft as its
 * state. BoardMatched picks Match or LastMatch by the flag that is set, and the fade completions
 * then swap the text or end the lesson. The undo explanation runs beside this on its own overlay,
 * from ShowUndoMessage to Undoed.
 */
#include "game/tutorial/Tutorial.h"

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

}  // namespace

void Tutorial::Awake() {
  MessageOverlay.Build(&node(), "GoTutorialMessage", TutorialOverlay::Edge::Bottom);
  UndoOverlay.Build(&node(), "GoTutorialUndo", TutorialOverlay::Edge::Top);
  LayoutFromView();
}

TutorialHost& Tutorial::Host() {
  return host ? *host : defaultHost_;
}

void Tutorial::Layout(engine::Vec2 screen) {
  MessageOverlay.Layout(screen);
  UndoOverlay.Layout(screen);
}

void Tutorial::LayoutFromView() {
  if (App* app = OwnerAppOf(*this)) Layout(app->interfaceCamera().ViewSize());
}

// Does not set TutorialMatchMessage: the caller must do so, or BoardMatched ignores the matches.
void Tutorial::StartTutorialMatchMessage() {
  IsActive = true;
  MatchesLeft = MATCHES_IN_MATCH_PHASE;
  LayoutFromView();
  MessageOverlay.Show();
  MessageOverlay.SetText(Text("tutorial match"));
  MessageOverlay.SetTextAlpha(0);
  MessageOverlay.FadeText(1, FADE_TIME);
  MessageOverlay.FadeBackground(BACKGROUND_ALPHA, FADE_TIME);
  Host().ShowMenuButtons(false);
}

// MatchesLeft goes 2, 1, 0, and 0 starts the closing message. The phase flag stays set during the
// fade, so another match in that time counts here again and restarts the fade.
void Tutorial::Match() {
  MatchesLeft -= 1;
  if (MatchesLeft <= 0) StartTutorialLastMessage();
}

void Tutorial::StartTutorialLastMessage() {
  MessageOverlay.FadeText(0, FADE_TIME, [this] {
    // The flags change together with the text, while the label is invisible.
    TutorialMatchMessage = false;
    TutorialLastMessage = true;
    MessageOverlay.SetText(Text("tutorial last"));
    MessageOverlay.FadeText(1, FADE_TIME);
  });
}

// MatchesLeft is not reset for this phase. It usually arrives as 0, drops to -1 and passes the
// check, so one match is enough.
void Tutorial::LastMatch() {
  MatchesLeft -= 1;
  if (MatchesLeft >= 1) return;
  TutorialLastMessage = false;
  // The lesson is over and the player goes on with the board: its menus are back.
  Host().ShowMenuButtons(true);
  MessageOverlay.FadeText(0, FADE_TIME);
  // The completion hangs on the background fade, which starts last and runs as long as the text
  // fade.
  MessageOverlay.FadeBackground(0, FADE_TIME, [this] {
    MessageOverlay.Hide();
    IsActive = false;
  });
}

// The early return keeps a TutorialMatchMessage that was set before the board was created, since
// IsActive is still false then.
void Tutorial::CloseTutorial() {
  if (!IsActive) return;
  IsActive = false;
  TutorialTouchMessage = false;
  TutorialMatchMessage = false;
  TutorialLastMessage = false;
  TutorialUndoMessage = false;
  MessageOverlay.Hide();
  Host().ShowMenuButtons(true);
}

void Tutorial::ShowUndoMessage() {
  const auto& options = Globals::Get().options;
  // The menus only ask while the lesson is unseen; asking again after it was seen is harmless.
  if (options && options->TutorialUndoShown) return;
  if (Host().UndoListCount() == 0) return;
  TutorialUndoMessage = true;
  LayoutFromView();
  // An earlier fade would go on changing the colours set below, and its completion could hide the
  // band again.
  UndoOverlay.StopFades();
  // On desktop builds the keyboard undoes too.
  UndoOverlay.SetText(Globals::IsPcBuild()
                          ? Text("tutorial undo") + " " + Text("tutorial undo keys")
                          : Text("tutorial undo"));
  UndoOverlay.SetTextAlpha(1);
  UndoOverlay.background->node().color = {0, 0, 0, BACKGROUND_ALPHA};
  UndoOverlay.Show();
}

void Tutorial::HideUndoMessage() {
  UndoOverlay.Hide();
}

void Tutorial::Undoed() {
  if (const auto& options = Globals::Get().options) options->TutorialUndoShown = true;
  TutorialUndoMessage = false;
  UndoOverlay.FadeText(0, FADE_TIME);
  UndoOverlay.FadeBackground(0, FADE_TIME, [this] { UndoOverlay.Hide(); });
}

// Switches the parent node of both bands, so each band's own active state is kept.
void Tutorial::SetBoardCovered(bool covered) {
  node().SetActive(!covered);
}

bool Tutorial::IsBoardCovered() const {
  return !node().active();
}

bool Tutorial::IsOverlayVisible(const TutorialOverlay& overlay) const {
  return overlay.IsShown() && node().ActiveInHierarchy();
}

void Tutorial::BoardMatched() {
  if (TutorialMatchMessage) {
    Match();
  } else if (TutorialLastMessage) {
    LastMatch();
  }
}

void Tutorial::BoardUndoed() {
  if (TutorialUndoMessage) Undoed();
}

Tutorial* BuildTutorial(engine::Node* parent, TutorialHost* host) {
  engine::Node* n = ui::MakeNode(parent, "TheTutorial");
  Tutorial* tutorial = n->AddComponent<Tutorial>();
  tutorial->host = host;
  return tutorial;
}

}  // namespace game
