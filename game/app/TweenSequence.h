#pragma once
// A chain of tweens and instant steps played one after another on one node.
//
// Each NORMAL step starts one tween of the engine's tween library and the chain goes on from
// that tween's completion; jumps take no time; a WAIT step holds until someone calls
// TweenComplete. Decisions that are not obvious:
// - The sequence is neither copyable nor movable: the running tween calls back into it. Its
//   destructor stops that tween, so a sequence may be dropped at any moment.
// - Each started tween carries a generation number; a completion that arrives for a tween the
//   sequence has moved past (skipped, restarted, destroyed) is ignored, so a step never runs
//   twice and two tweens never fight over the node.
// - Play is re-entrant: an onComplete that calls Play again (a loop) restarts the chain from
//   the top of the outer call rather than recursing. A chain of only instant steps that
//   replays itself would never yield to the frame loop; it is stopped after its second pass
//   in one call, with a warning.
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"

namespace game {

struct TweenItem {
  enum class TWEENITEM_TYPE : int32_t { NORMAL = 1, POSITION = 2, LOCALPOSITION = 3, WAIT = 4 };

  TWEENITEM_TYPE tweenItemType = TWEENITEM_TYPE::NORMAL;
  float duration = 0;
  engine::TweenConfig tweenConfig;  // NORMAL: what the tween animates, with ease and delay
  engine::Vec3 positionTarget;      // POSITION (world) and LOCALPOSITION (local)

  static TweenItem Normal(float duration, engine::TweenConfig config);
  static TweenItem Position(engine::Vec3 worldTarget);
  static TweenItem LocalPosition(engine::Vec3 localTarget);
  static TweenItem Wait();
};

class TweenSequence {
 public:
  // `theTarget` may be null; NORMAL steps then hold, as a tween of a destroyed node would.
  TweenSequence(engine::Node* theTarget, std::function<void()> onCompleteHandler);
  ~TweenSequence();
  TweenSequence(const TweenSequence&) = delete;
  TweenSequence& operator=(const TweenSequence&) = delete;

  // Appends a NORMAL step. The config's own onComplete, if any, runs before the chain moves on.
  void Add(float duration, engine::TweenConfig tweenConfig);
  // Appends a prepared step (WAIT and the jumps).
  void AddCustom(TweenItem ti);
  // Plays from `index`. A running tween of the current step is restarted.
  void Play();
  // The current step has ended: stops `at` if it still runs (and any other running tween of
  // this sequence, which is being skipped), moves to the next step and plays it.
  void TweenComplete(engine::TweenId at = {});
  // Ends the chain: stops the running tween, sets isComplete, rewinds to the first step and
  // calls onComplete. The sequence may be played again.
  void Complete();
  // Stops for good: no further step runs and onComplete is not called.
  void Destroy();

  engine::NodeRef target;
  std::function<void()> onComplete;
  std::deque<TweenItem> listTweenItems;  // a deque, so currentTweenItem survives Add
  bool isComplete = false;               // the chain has ended (Complete) or was destroyed
  TweenItem* currentTweenItem = nullptr;
  engine::TweenId currentTween;
  int32_t index = 0;

  bool destroyed() const { return destroyed_; }

 private:
  // Runs steps from `index` until one takes time, the chain completes or a re-entrant call
  // asks for a fresh pass.
  void RunSteps();
  void StartTween(const TweenItem& item);
  void StopCurrentTween();
  void OnTweenFinished(uint64_t generation);

  engine::TweenManager* tweens_ = nullptr;
  uint64_t generation_ = 0;
  bool destroyed_ = false;
  bool playing_ = false;
  bool replayRequested_ = false;
  int completionsThisPlay_ = 0;
};

}  // namespace game
