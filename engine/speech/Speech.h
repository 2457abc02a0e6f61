#pragma once
// Spoken output for players who cannot see the screen: the game hands finished sentences to
// one speech backend, which speaks them in the language it was last given.
//
// Two backends: the system's speech service (MakeSystemSpeech, speech-dispatcher, the service
// Linux screen readers speak through) and a silent one that records every sentence
// (RecordingSpeech.h), for tests and headless runs. The system backend loads the service's
// client library when it is first asked to speak, so that the game neither needs the
// library to start nor spawns the service for a player who never turns speech on; when the
// library or the service is missing it logs that once and stays silent.
#include <memory>
#include <string>

namespace engine {

class SpeechBackend {
 public:
  virtual ~SpeechBackend() = default;
  // Speaks `text`. With `interrupt`, whatever is still being spoken or waiting is dropped
  // first: when the focus moves on, the words about the old focus are stale.
  virtual void Say(const std::string& text, bool interrupt) = 0;
  // Drops whatever is being spoken or waiting.
  virtual void Stop() = 0;
  // The voice's language as a language tag ("en", "pt-BR"); a service without a voice for it
  // keeps its default voice. Cheap when the language does not change.
  virtual void SetLanguage(const std::string& tag) = 0;
  // True when sentences reach a real speech service (never for the recording backend).
  virtual bool IsAudible() const = 0;
};

std::unique_ptr<SpeechBackend> MakeRecordingSpeech();
// The system's speech service under the given client name.
std::unique_ptr<SpeechBackend> MakeSystemSpeech(const std::string& clientName);

}  // namespace engine
