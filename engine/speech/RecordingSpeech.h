#pragma once
// The silent speech backend: every sentence is kept, with the language it would have been
// spoken in, so that tests and scripts can read what a player would have heard.
#include <string>
#include <vector>

#include "engine/speech/Speech.h"

namespace engine {

class RecordingSpeech : public SpeechBackend {
 public:
  struct Utterance {
    std::string text;
    std::string language;
    bool interrupt = false;
  };

  void Say(const std::string& text, bool interrupt) override;
  void Stop() override {}
  void SetLanguage(const std::string& tag) override { language_ = tag; }
  bool IsAudible() const override { return false; }

  const std::vector<Utterance>& said() const { return said_; }
  const std::string& language() const { return language_; }
  // The sentences said since the last TakeNew, oldest first; TakeNew also marks them taken.
  std::vector<Utterance> PeekNew() const;
  std::vector<Utterance> TakeNew();

  // At most this many sentences are kept; older ones are dropped (a long scripted run talks
  // a lot).
  static constexpr size_t kMaxKept = 4096;

 private:
  std::vector<Utterance> said_;
  size_t taken_ = 0;
  std::string language_ = "en";
};

}  // namespace engine
