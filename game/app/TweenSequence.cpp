/*
 * Steps through a list of tweens, jumps and waits on one node. Play loops over RunSteps, which
 * applies jumps on the spot and hands a timed step to StartTween; the tween's completion comes
 * back through OnTweenFinished to TweenComplete, which advances `index` and calls Play again.
 * `playing_` turns a nested Play into a request for another pass, and `generation_` tells a
 * current completion from a stale one. Running off the end of the list leads to Complete, which
 * rewinds so that the chain can be played again.
 */
#include "game/app/TweenSequence.h"

#include "engine/core/Log.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"

namespace game {

TweenItem TweenItem::Normal(float duration, engine::TweenConfig config) {
  TweenItem t;
  t.duration = duration;
  t.tweenConfig = std::move(config);
  return t;
}

TweenItem TweenItem::Position(engine::Vec3 worldTarget) {
  TweenItem t;
  t.tweenItemType = TWEENITEM_TYPE::POSITION;
  t.positionTarget = worldTarget;
  return t;
}

TweenItem TweenItem::LocalPosition(engine::Vec3 localTarget) {
  TweenItem t;
  t.tweenItemType = TWEENITEM_TYPE::LOCALPOSITION;
  t.positionTarget = localTarget;
  return t;
}

TweenItem TweenItem::Wait() {
  TweenItem t;
  t.tweenItemType = TWEENITEM_TYPE::WAIT;
  return t;
}

TweenSequence::TweenSequence(engine::Node* theTarget, std::function<void()> onCompleteHandler)
    : onComplete(std::move(onCompleteHandler)) {
  // Without a target there is nothing to animate, and the chain holds at its first tween.
  if (theTarget) {
    target = theTarget->ref();
    tweens_ = theTarget->scene().services().tweens.get();
  }
}

TweenSequence::~TweenSequence() {
  StopCurrentTween();
}

void TweenSequence::Add(float duration, engine::TweenConfig tweenConfig) {
  listTweenItems.push_back(TweenItem::Normal(duration, std::move(tweenConfig)));
}

void TweenSequence::AddCustom(TweenItem ti) {
  listTweenItems.push_back(std::move(ti));
}

void TweenSequence::Play() {
  if (destroyed_) return;
  // Reached while RunSteps is still on the stack, from a handler or from a tween that ends within
  // Start. The outer loop picks the request up once RunSteps has returned, so the stack does not
  // grow with the number of passes.
  if (playing_) {
    replayRequested_ = true;
    return;
  }
  playing_ = true;
  completionsThisPlay_ = 0;
  do {
    replayRequested_ = false;
    // Two passes of jumps bring the count to 2, and the third is refused before `isComplete` is
    // cleared, so the sequence still reads as complete. A tween that runs over frames ends this
    // call, and its completion enters Play afresh with the count at 0.
    if (completionsThisPlay_ >= 2) {
      engine::Log::Warn("tween sequence of instant steps replays itself; stopped");
      break;
    }
    isComplete = false;
    RunSteps();
  } while (replayRequested_ && !destroyed_);
  playing_ = false;
}

void TweenSequence::RunSteps() {
  while (!destroyed_) {
    if (index < 0) index = 0;
    // Holds for an empty list too (0 >= 0), which therefore completes at once.
    if (static_cast<size_t>(index) >= listTweenItems.size()) {
      Complete();
      return;
    }
    currentTweenItem = &listTweenItems[static_cast<size_t>(index)];
    switch (currentTweenItem->tweenItemType) {
      case TweenItem::TWEENITEM_TYPE::NORMAL:
        StartTween(*currentTweenItem);
        return;
      case TweenItem::TWEENITEM_TYPE::POSITION:
        if (engine::Node* n = target.Get()) n->SetWorldPosition(currentTweenItem->positionTarget);
        ++index;
        break;
      case TweenItem::TWEENITEM_TYPE::LOCALPOSITION:
        if (engine::Node* n = target.Get()) n->localPosition = currentTweenItem->positionTarget;
        ++index;
        break;
      case TweenItem::TWEENITEM_TYPE::WAIT:
      default:
        return;
    }
  }
}

void TweenSequence::StartTween(const TweenItem& item) {
  StopCurrentTween();
  engine::Node* node = target.Get();
  if (!tweens_ || !node) return;  // nothing to animate: hold here
  engine::TweenConfig config = item.tweenConfig;
  // The callback keeps this number while StopCurrentTween raises the counter: if tween 5 is
  // skipped, its late completion compares 5 with 6 and is dropped.
  const uint64_t generation = ++generation_;
  config.onComplete = [this, generation, user = std::move(config.onComplete)] {
    if (user) user();
    OnTweenFinished(generation);
  };
  const int32_t startedAt = index;
  const engine::TweenId id = tweens_->Start(node, item.duration, std::move(config));
  // A tween that finished inside Start has already moved the chain on.
  if (index == startedAt && generation == generation_ && !destroyed_) currentTween = id;
}

void TweenSequence::OnTweenFinished(uint64_t generation) {
  if (destroyed_ || generation != generation_) return;
  // The finishing tween is the library's to retire; forget it rather than stop it.
  currentTween = {};
  TweenComplete();
}

void TweenSequence::StopCurrentTween() {
  if (currentTween && tweens_) tweens_->Stop(currentTween);
  currentTween = {};
  ++generation_;
}

void TweenSequence::TweenComplete(engine::TweenId at) {
  if (destroyed_) return;
  if (at && tweens_ && tweens_->IsRunning(at)) tweens_->Stop(at);
  StopCurrentTween();
  ++index;
  Play();
}

void TweenSequence::Complete() {
  StopCurrentTween();
  isComplete = true;
  // Rewound before the handler runs, so that a Play from inside it begins at the first step.
  index = 0;
  currentTweenItem = nullptr;
  ++completionsThisPlay_;
  // A copy: the handler may replace onComplete while it runs.
  if (auto handler = onComplete) handler();
}

void TweenSequence::Destroy() {
  StopCurrentTween();
  isComplete = true;
  destroyed_ = true;
}

}  // namespace game
