/*
 * Chooses songs and plays them on one music channel. Start draws an index, plays a first song and,
 * unless it loops, launches a routine that polls the channel and calls PlayNextSong when it falls
 * silent. PlayNextSong shares `CurrentIndex` and `PreviousSongs` between the shuffled and the
 * ordered mode, and PlaySong applies the volume. Fading is a second routine, which works on the
 * `FadeOut` timer.
 */
#include "game/audio/MusicPlayer.h"

#include <algorithm>

#include "engine/runtime/Services.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/audio/AudioVolumes.h"
#include "game/settings/Options.h"

namespace game {

void MusicPlayer::Awake() {
  if (!TheAudioSource && services().audio) TheAudioSource = &services().audio->Music();
}

void MusicPlayer::Start() {
  // Decides the first song in list order; a shuffle draws again in PlayNextSong. `isLooping` below
  // is set by PlaySong, so the order of these calls matters.
  CurrentIndex = GetRandomIndex();
  PlayNextSong();
  if (!isLooping) StartRoutine(CheckSongFinished());
}

int32_t MusicPlayer::GetRandomIndex() {
  return services().random.Range(0, static_cast<int32_t>(Songs.size()) - 1);
}

bool MusicPlayer::IsEmpty(int32_t index) const {
  return index < 0 || static_cast<size_t>(index) >= Songs.size() || !Songs[index];
}

size_t MusicPlayer::NonEmptySongs() const {
  return static_cast<size_t>(
      std::count_if(Songs.begin(), Songs.end(), [](const Song& s) { return s != nullptr; }));
}

bool MusicPlayer::HasAnySong() const {
  return NonEmptySongs() > 0;
}

void MusicPlayer::StepIndex() {
  CurrentIndex = Songs.empty() ? 0 : (CurrentIndex + 1) % static_cast<int32_t>(Songs.size());
}

void MusicPlayer::PlayNextSong() {
  // Both search loops below end only if there is a non-empty entry to find.
  if (!HasAnySong()) return;
  if (PickRandomSong) {
    if (Songs.size() > 1) {
      auto played = [this](int32_t i) {
        return std::find(PreviousSongs.begin(), PreviousSongs.end(), i) != PreviousSongs.end();
      };
      // Songs changed under a running cycle could leave nothing to draw.
      bool anyLeft = false;
      for (int32_t i = 0; i < static_cast<int32_t>(Songs.size()); ++i) {
        anyLeft = anyLeft || (!IsEmpty(i) && !played(i));
      }
      // Say songs 0 and 1 of four have been played and the list is then cut to those two: without
      // this reset the draw below would reject both for ever.
      if (!anyLeft) PreviousSongs.clear();
      do {
        CurrentIndex = GetRandomIndex();
      } while (played(CurrentIndex) || IsEmpty(CurrentIndex));
    } else {
      CurrentIndex = 0;
    }
  } else {
    if (CurrentIndex < 0 || static_cast<size_t>(CurrentIndex) >= Songs.size()) CurrentIndex = 0;
    while (IsEmpty(CurrentIndex)) StepIndex();
  }
  PlaySong(Songs[static_cast<size_t>(CurrentIndex)]);
  PreviousSongs.push_back(CurrentIndex);
  // A new shuffle cycle; its first song may repeat the last one.
  if (PreviousSongs.size() >= NonEmptySongs()) PreviousSongs.clear();
  // From here on `CurrentIndex` names the candidate for the next call, not the song now playing.
  StepIndex();
}

void MusicPlayer::PlaySong(const Song& theClip) {
  isLooping = Songs.size() == 1;
  if (TheAudioSource) TheAudioSource->Play(theClip, isLooping, CurrentMusicVolume(*this));
}

void MusicPlayer::UpdateVolume() {
  App* app = OwnerAppOf(*this);
  if (TheAudioSource && app && app->globals().options) {
    TheAudioSource->SetVolume(app->globals().options->MusicVolume);
  }
}

void MusicPlayer::StartFadeOut(float theTime) {
  if (fadeRoutine_) StopRoutine(fadeRoutine_);
  FadeOut.emplace();
  // The timer must be running before the routine starts, since StartRoutine runs the body up to
  // its first wait at once.
  FadeOut->Start({theTime});
  fadeRoutine_ = StartRoutine(FadeOutUpdate(theTime));
}

engine::Routine MusicPlayer::CheckSongFinished() {
  while (true) {
    co_await engine::WaitSeconds{0.5};
    if (!isLooping && TheAudioSource && !TheAudioSource->IsPlaying()) PlayNextSong();
  }
}

engine::Routine MusicPlayer::FadeOutUpdate(float theTime) {
  // Advanced first and then once per frame, the frame of the start included.
  while (FadeOut) {
    FadeOut->Update(services().clock.DeltaTime());
    if (FadeOut->IsFinished()) {
      if (TheAudioSource) TheAudioSource->SetVolume(0);
      FadeOut.reset();
      break;
    }
    // A fade of zero length goes straight to silence instead of dividing by zero. The options are
    // read again in each frame, so a volume changed during the fade is scaled too.
    const float left = theTime > 0 ? 1 - FadeOut->GetElapsedTime() / theTime : 0;
    if (TheAudioSource) TheAudioSource->SetVolume(CurrentMusicVolume(*this) * left);
    co_await engine::NextFrame{};
  }
  fadeRoutine_ = {};
}

}  // namespace game
