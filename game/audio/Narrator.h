#pragma once
// Spoken feedback: the sentences a player who cannot see the screen hears. The game composes
// them from text IDs (so every sentence exists in all fifteen languages) and hands them to the
// App's speech service, in the game's language, only while spoken feedback is on: the
// player's `SpokenFeedback` option or `--speech` for the run.
#include <string>
#include <string_view>

#include "game/app/Globals.h"

namespace engine {
class SpeechBackend;
}

namespace game {

bool IsSpokenFeedbackOn();

// Speaks a finished sentence when spoken feedback is on. With `interrupt` the sentence cuts
// off what is still being said (the usual case: the newest news wins).
void Narrate(engine::SpeechBackend& speech, const std::string& sentence, bool interrupt = true);

// The text of `id` in the current language with "#" replaced by `hash` and "%" by `percent`.
std::string SpokenText(std::string_view id, std::string_view hash = {},
                       std::string_view percent = {});

// The language tag a speech service knows the language by ("en", "pt-BR", "nb").
std::string SpeechLanguageTag(Globals::GAME_LANGUAGE_TYPE language);

}  // namespace game
