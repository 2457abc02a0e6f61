#pragma once
// The star counter at the top of the screen (`TheStarsBehaviour` of the main scene, on the
// panel node `TransformPanelStars`). Stars won are added to the stored total at once; the
// counter then slides in, counts each addition up with a pulse of its number and a star
// sound, and slides out again, saving the game when it has gone. Opened for the finished
// screen (`Show` with true) it stays until that screen closes.
//
// Decisions that are not obvious:
// - The label shows `originalStarsCount`, which trails the stored total by the additions not
//   yet counted (queued, or paid ahead for a popup still to come); -1 means the counter is not
//   in use and takes the total afresh next time.
// - A pulse's sequence reports its end from inside its own step, so the finished sequence is
//   kept until the next frame rather than destroyed inside that call.
// - A slide-out drops whatever is still queued: those stars are already in the total, and a
//   stale queue would count them a second time when the counter next comes in.
// - A slide-in that ends with nothing to count and no finished screen to stay for slides the
//   counter out again, so a Hide refused during the slide-in cannot leave it up for good.
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"
#include "game/app/QuorvinComponent.h"
#include "game/app/TweenSequence.h"

namespace engine {
class TextLabel;
}

namespace game {

class Board;
class SoundCore;

class StarsBehaviour : public QuorvinComponent {
 public:
  static constexpr float SLIDE_TIME = 1;
  static constexpr float PULSE_TIME = 0.5f;
  static constexpr float PULSE_SCALE = 1.2f;

  engine::TextLabel* LabelStars = nullptr;
  // Owned by this component (made in Awake); plays `SoundStar` once per counted addition.
  engine::AudioSource* StarAudioSource = nullptr;
  std::deque<int32_t> ListQueuedPopups;
  engine::TweenId tweenFadeIn, tweenFadeOut;
  std::unique_ptr<TweenSequence> tweenSequence;
  bool isShowing = false;
  bool wasCalledFromShow = false;
  int32_t originalStarsCount = -1;
  // Where the clips come from, handed in by the builder; null: silent.
  SoundCore* soundCore = nullptr;
  // The board in play, handed in by the scene that owns both: its selection outlives the save
  // after the counter leaves. Null: no board.
  Board* board = nullptr;

  void AddStars(int32_t addStars);
  // Stars added to the stored total now and counted in later with CountIn (a goal's reward,
  // paid when reached, counted when its popup shows).
  void PayAhead(int32_t stars);
  void CountIn(int32_t stars);
  void Show(bool setWasCalledFromShow);
  void Hide();
  void SetTextStars();
  // Counts up the oldest queued addition when nothing moves.
  void Update(float dt) override;
  void OnCompleteTweenSequence();
  void TweenCompleteFadeIn();
  void TweenCompleteFadeOut();

  void Awake() override;
  void OnDestroy() override;

  engine::Node& TransformPanelStars() { return trans(); }
  // Waiting just above the top edge of the screen.
  engine::Vec3 HiddenPosition() const;

 private:
  bool IsTweening(engine::TweenId id) const;
  void StopTween(engine::TweenId& id);
  void PlayStarSound();
  void Pulse();
  SoundCore* Sounds() const;

  // Takes up the counter at the stored total less what it has not counted yet.
  void StartCount();
  int32_t Uncounted() const;

  std::unique_ptr<engine::AudioSource> ownedSource_;
  int32_t paidAhead_ = 0;
  std::unique_ptr<TweenSequence> finished_;
};

}  // namespace game
