#pragma once
// The system speech backend (speech-dispatcher), with what its smoke test needs to see.
//
// Every call to the service runs on a worker thread of the backend: the service answers each
// command, and a service that hangs (it can, with no sound device) must never freeze the game.
// Say only queues the sentence; with `interrupt` the sentences still waiting are dropped first.
#include <memory>
#include <string>

#include "engine/speech/Speech.h"

namespace engine {

class SystemSpeech : public SpeechBackend {
 public:
  enum class Status {
    Idle,            // nothing asked yet: the library is not even loaded
    Connecting,      // loading the library and opening the connection
    Connected,       // the service took the last sentence
    Unreachable,     // the service could not be started or reached (retried later)
    LibraryMissing,  // the client library (or a function of it) is not there
  };

  explicit SystemSpeech(std::string clientName);
  ~SystemSpeech() override;
  SystemSpeech(const SystemSpeech&) = delete;
  SystemSpeech& operator=(const SystemSpeech&) = delete;

  void Say(const std::string& text, bool interrupt) override;
  void Stop() override;
  void SetLanguage(const std::string& tag) override;
  bool IsAudible() const override { return status() == Status::Connected; }

  Status status() const;
  // Waits until the worker has nothing left to send (or `seconds` have passed); the status
  // then tells how the last sentence went.
  Status WaitUntilSent(double seconds) const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
