/*
 * Fills in the finished screen and stamps the earned stars one by one. Show resets the earlier
 * stamps, writes the texts, queues the earned stars in ListStars and schedules ProcessStar. From
 * there the chain drives itself: ProcessStar takes one star off the queue and animates it, and the
 * end of that animation calls TweenComplete, which asks for the next star.
 */
#include "game/ui/stars/FinishedBehaviour.h"

#include <algorithm>
#include <optional>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/app/Globals.h"
#include "game/audio/SoundCore.h"
#include "game/board/Board.h"
#include "game/settings/TextManager.h"

namespace game {
namespace {

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

void SetText(engine::TextLabel* label, const std::string& text) {
  // Labels are sized to their text when drawn, so no character limit needs setting.
  if (label) label->SetText(text);
}

}  // namespace

std::string FinishedBehaviour::LastStarText(const std::string& noHint, const std::string& shuffle) {
  return noHint + "\n" + shuffle;
}

// An unknown star time, -1, is written as a time of zero.
std::string FinishedBehaviour::TimeStarText(const std::string& noHint, int32_t starTime) {
  return noHint + "\n" + rules::FormatBoardTime(std::max(starTime, 0));
}

FinishedBehaviour::Finish FinishedBehaviour::FinishOf(const Board* board) {
  Finish f;
  if (!board) return f;
  f.LastSetTime = board->LastSetTime;
  f.StarTime = board->StarTime;
  const std::optional<BoardRecord> record =
      board->host ? board->host->CurrentBoardData() : std::nullopt;
  // The finish updates its record after it has opened this screen, so the best time is
  // worked out here the same way; reading it again after the update gives the same value.
  if (record) {
    // BoardTime loses its fraction here, so 204.2 s competes as 204.
    f.BestTime = rules::BestTime(record->CompletedTime, static_cast<int32_t>(board->BoardTime));
  }
  return f;
}

void FinishedBehaviour::Show(const std::array<bool, 3>& newStars) {
  Show(newStars, FinishOf(board));
}

void FinishedBehaviour::Show(const std::array<bool, 3>& newStars, const Finish& finish) {
  // This has to come first: a leftover delayed call or landing from an earlier Show would take
  // stars from the new queue too soon.
  StopStamps();
  for (engine::Sprite* star : Stars()) {
    if (star) star->node().SetActive(false);
  }
  const std::string time = rules::FormatBoardTime(std::max(finish.LastSetTime, 0));
  SetText(TextTime, time);
  SetText(TextTimeShadow, time);
  const std::string noHint = Text("no hint");
  SetText(LabelTime, TimeStarText(noHint, finish.StarTime));
  SetText(LabelLastStar, LastStarText(noHint, Text("shuffle")));
  if (LabelBestTime) {
    // A best time of 0 still counts as known; a negative one hides the line.
    LabelBestTime->node().SetActive(finish.BestTime >= 0);
    SetText(LabelBestTime,
            Text("MENU BEST TIME") + ": " + rules::FormatBoardTime(std::max(finish.BestTime, 0)));
  }
  ListStars.clear();
  const auto stars = Stars();
  for (size_t i = 0; i < stars.size(); ++i) {
    // Unearned stars take no turn: with stars 1 and 3 earned, star 3 starts as soon as star 1 has
    // landed.
    if (newStars[i] && stars[i]) ListStars.push_back(stars[i]);
  }
  Invoke(FIRST_STAR_DELAY, [this] { ProcessStar(); });
}

void FinishedBehaviour::ProcessStar() {
  // A screen closed before its stars have landed stamps nothing more (and sounds no more).
  if (!trans().ActiveInHierarchy()) ListStars.clear();
  if (ListStars.empty()) return;
  engine::Sprite* star = ListStars.front();
  ListStars.erase(ListStars.begin());
  engine::Node& n = star->node();
  n.color = {1, 1, 1, 0};
  n.localScale = {STAMP_SCALE, STAMP_SCALE, 1};
  n.SetActive(true);
  engine::TweenManager& tweens = *services().tweens;
  // Of the two tweens, this one alone carries the completion callback, so each landing advances
  // the queue once.
  tweens.Start(&n, STAMP_TIME,
               engine::TweenConfig::ScaleTo({1, 1, 1}, engine::Ease::ExpoIn).OnComplete([this] {
                 TweenComplete();
               }));
  tweens.Start(&n, STAMP_TIME, engine::TweenConfig::ColorTo(engine::Color::White()));
}

void FinishedBehaviour::TweenComplete() {
  // The next star is started before this one sounds. After the last star the queue is empty, so
  // this call does nothing and the sound still plays.
  ProcessStar();
  SoundCore* core = soundCore;
  if (core && trans().ActiveInHierarchy()) PlaySoundClip(core, core->SoundGotStar, false);
}

void FinishedBehaviour::StopStamps() {
  // Drops the delayed first stamp; the loop then stops stars already in motion.
  CancelInvoke();
  for (engine::Sprite* star : Stars()) {
    if (star) services().tweens->StopAll(&star->node());
  }
}

}  // namespace game
