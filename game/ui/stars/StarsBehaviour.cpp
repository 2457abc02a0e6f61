/*
 * Shows the star total on a panel that slides in, counts queued amounts up one pulse at a time and
 * slides out again. The stored total is raised at once, while originalStarsCount holds the number
 * on display and catches up as Update works through ListQueuedPopups. Update starts a count when
 * no slide or pulse is running, and the end of each pulse removes its entry. The completion
 * callbacks close the panel once the queue is empty, unless Show(true) asked for it to stay open.
 */
#include "game/ui/stars/StarsBehaviour.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/app/Globals.h"
#include "game/audio/SoundCore.h"
#include "game/board/Board.h"
#include "game/board/Tile.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/settings/Options.h"
#include "game/ui/ScreenPositions.h"

namespace game {
namespace {

// The stored total; 0 before the options exist.
int32_t StoredTotal() {
  const auto& options = Globals::Get().options;
  return options ? options->StarsCount() : 0;
}

}  // namespace

// Callers take x and y from here and keep the panel's own z, so its depth order does not change.
engine::Vec3 StarsBehaviour::HiddenPosition() const {
  return ScreenPositions::ForApp(OwnerAppOf(*this)).POSITION_TOP_SMALL_PANEL_HIDE;
}

void StarsBehaviour::Awake() {
  if (services().audio) {
    ownedSource_ = services().audio->CreateSource();
    StarAudioSource = ownedSource_.get();
  }
}

// The completion callbacks capture this component, so the animations must not outlive it.
void StarsBehaviour::OnDestroy() {
  StopTween(tweenFadeIn);
  StopTween(tweenFadeOut);
  if (tweenSequence) tweenSequence->Destroy();
}

void StarsBehaviour::AddStars(int32_t addStars) {
  // Fixes the displayed number before the total grows: with 10 stored and 1 added, the label
  // starts at 10 and the pulse takes it to 11.
  StartCount();
  if (const auto& options = Globals::Get().options) {
    options->SetStarsCount(options->StarsCount() + addStars);
  }
  ListQueuedPopups.push_back(addStars);
  if (!isShowing) Show(false);
}

void StarsBehaviour::PayAhead(int32_t stars) {
  // A counter in use keeps its number; one not in use takes it up at its next start.
  if (const auto& options = Globals::Get().options) {
    options->SetStarsCount(options->StarsCount() + stars);
  }
  paidAhead_ += stars;
}

// Shows stars that PayAhead has already stored, so the total is not raised again.
void StarsBehaviour::CountIn(int32_t stars) {
  // Must run before paidAhead_ is lowered. With 10 stars and 3 paid ahead, 13 are stored and the
  // count starts at 13 - 3 = 10; lowering first would start it at 11 and then count that star
  // again.
  StartCount();
  paidAhead_ = std::max(0, paidAhead_ - stars);
  ListQueuedPopups.push_back(stars);
  if (!isShowing) Show(false);
}

// -1 means that no count is in progress; otherwise the displayed number is left as it is.
void StarsBehaviour::StartCount() {
  if (originalStarsCount == -1) originalStarsCount = StoredTotal() - Uncounted();
}

int32_t StarsBehaviour::Uncounted() const {
  int32_t queued = 0;
  for (int32_t n : ListQueuedPopups) queued += n;
  return paidAhead_ + queued;
}

void StarsBehaviour::Show(bool setWasCalledFromShow) {
  // Set before the early return below, so Show(true) also keeps open a panel that AddStars has
  // already opened.
  wasCalledFromShow = setWasCalledFromShow;
  trans().SetActive(true);
  StartCount();
  if (isShowing) return;
  // A slide out left running would switch the panel off at its end.
  StopTween(tweenFadeOut);
  isShowing = true;
  if (IsTweening(tweenFadeIn) || tweenSequence) return;
  SetTextStars();
  engine::Node& panel = trans();
  const float z = panel.localPosition.z;
  const engine::Vec3 hidden = HiddenPosition();
  panel.localPosition = {hidden.x, hidden.y, z};
  tweenFadeIn = services().tweens->Start(
      &panel, SLIDE_TIME,
      engine::TweenConfig::MoveLocalTo({0, 0, z}, engine::Ease::SineOut).OnComplete([this] {
        TweenCompleteFadeIn();
      }));
}

void StarsBehaviour::Hide() {
  // Cleared even when the next line refuses to hide: the running pulse or slide in then calls Hide
  // itself once the queue is empty.
  wasCalledFromShow = false;
  if (!isShowing || tweenSequence || IsTweening(tweenFadeIn)) return;
  isShowing = false;
  originalStarsCount = -1;
  // Dropping entries loses no stars, since their amounts are already in the stored total.
  ListQueuedPopups.clear();
  engine::Node& panel = trans();
  const float z = panel.localPosition.z;
  const engine::Vec3 hidden = HiddenPosition();
  StopTween(tweenFadeOut);
  tweenFadeOut = services().tweens->Start(
      &panel, SLIDE_TIME,
      engine::TweenConfig::MoveLocalTo({hidden.x, hidden.y, z}, engine::Ease::SineOut)
          .OnComplete([this] { TweenCompleteFadeOut(); }));
}

void StarsBehaviour::SetTextStars() {
  // The label needs no character limit: it is sized to its text when drawn.
  if (LabelStars) LabelStars->SetText(std::to_string(originalStarsCount));
}

void StarsBehaviour::Update(float /*dt*/) {
  // Frees the previous pulse here, outside its own callback.
  finished_.reset();
  if (!ListQueuedPopups.empty()) RequestFrame();  // counts still to show
  if (ListQueuedPopups.empty() || IsTweening(tweenFadeIn) || IsTweening(tweenFadeOut) ||
      tweenSequence) {
    return;
  }
  // The entry stays queued until its pulse ends, and its whole amount is added in one step: an
  // entry of 3 takes 10 straight to 13.
  originalStarsCount += ListQueuedPopups.front();
  SetTextStars();
  PlayStarSound();
  Pulse();
}

void StarsBehaviour::Pulse() {
  // Without a label the panel itself pulses, so that the count still goes on.
  engine::Node* label = LabelStars ? &LabelStars->node() : &trans();
  tweenSequence = std::make_unique<TweenSequence>(label, [this] { OnCompleteTweenSequence(); });
  const engine::Vec3 big{PULSE_SCALE, PULSE_SCALE, 1};
  tweenSequence->Add(PULSE_TIME, engine::TweenConfig::ScaleTo(big, engine::Ease::SineInOut));
  tweenSequence->Add(PULSE_TIME, engine::TweenConfig::ScaleTo({1, 1, 1}, engine::Ease::SineInOut));
  tweenSequence->Play();
}

void StarsBehaviour::OnCompleteTweenSequence() {
  if (!ListQueuedPopups.empty()) ListQueuedPopups.pop_front();
  // Moving the sequence out keeps it alive while its callback is still running, and empties
  // tweenSequence so that Hide and the next Update are not held back.
  finished_ = std::move(tweenSequence);
  if (ListQueuedPopups.empty() && !wasCalledFromShow) Hide();
}

void StarsBehaviour::TweenCompleteFadeIn() {
  // Cleared first, so that Hide does not take the slide in for one still running.
  tweenFadeIn = {};
  if (ListQueuedPopups.empty() && !wasCalledFromShow) Hide();
}

void StarsBehaviour::TweenCompleteFadeOut() {
  // Remembered before the save, which clears it. It is put back only if the tile still belongs to
  // this board.
  Tile* selected = board ? board->SelectedTile : nullptr;
  tweenFadeOut = {};
  trans().SetActive(false);
  if (const auto& manager = Globals::Get().saveManager) manager->Save(true, true);
  // The board's save drops the selection; the player's choice should survive a save that the
  // player never asked for.
  if (board && selected && selected->board == board) {
    selected->SetState(Tile::TILE_STATE::SELECTED);
    board->SelectedTile = selected;
  }
}

bool StarsBehaviour::IsTweening(engine::TweenId id) const {
  return id && services().tweens->IsRunning(id);
}

// Takes the id by reference and clears it, so a stopped tween is not asked about again.
void StarsBehaviour::StopTween(engine::TweenId& id) {
  if (id) services().tweens->Stop(id);
  id = {};
}

SoundCore* StarsBehaviour::Sounds() const {
  return soundCore;
}

void StarsBehaviour::PlayStarSound() {
  SoundCore* core = Sounds();
  // Without a sound the count goes on silently, since Update starts the pulse either way.
  if (!core || !StarAudioSource || !core->SoundStar) return;
  StarAudioSource->SetClip(core->SoundStar);
  StarAudioSource->SetLoop(false);
  core->PlaySound(StarAudioSource);
}

}  // namespace game
