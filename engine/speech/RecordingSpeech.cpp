/*
 * Keeps utterances in one growing list, with taken_ as the index of the first one not yet handed
 * out.
 */
#include "engine/speech/RecordingSpeech.h"

namespace engine {

void RecordingSpeech::Say(const std::string& text, bool interrupt) {
  if (said_.size() >= kMaxKept) {
    const size_t drop = said_.size() / 2;
    said_.erase(said_.begin(), said_.begin() + static_cast<std::ptrdiff_t>(drop));
    // The index moves with the erased front: with 4096 kept and all taken, 2048 are dropped and
    // taken_ becomes 2048.
    taken_ = taken_ > drop ? taken_ - drop : 0;
  }
  said_.push_back({text, language_, interrupt});
}

std::vector<RecordingSpeech::Utterance> RecordingSpeech::PeekNew() const {
  return {said_.begin() + static_cast<std::ptrdiff_t>(taken_), said_.end()};
}

std::vector<RecordingSpeech::Utterance> RecordingSpeech::TakeNew() {
  std::vector<Utterance> fresh = PeekNew();
  taken_ = said_.size();
  return fresh;
}

std::unique_ptr<SpeechBackend> MakeRecordingSpeech() {
  return std::make_unique<RecordingSpeech>();
}

}  // namespace engine
