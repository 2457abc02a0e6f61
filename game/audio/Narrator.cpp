/*
 * Turns text IDs into finished sentences and passes them to the speech service when feedback is
 * on. A text is looked up by ID and has its two marks filled in by SpokenText; the result goes to
 * Narrate, which drops it or speaks it under the game's language tag. The switch, the language and
 * the texts are read through Globals on each call, so a changed setting counts from the next
 * sentence.
 */
#include "game/audio/Narrator.h"

#include "engine/speech/Speech.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"

namespace game {
namespace {

void ReplaceAll(std::string& text, char mark, std::string_view with) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, 1, with);
    // Stepping over the inserted text keeps the loop finite when `with` holds the mark itself:
    // after "45%" replaces "%", the search goes on behind the new "%".
    at += with.size();
  }
}

}  // namespace

bool IsSpokenFeedbackOn() {
  const Globals& g = Globals::Get();
  // The run's flag is enough by itself; `options` may still be null, and then counts as off.
  return g.speechForRun || (g.options && g.options->SpokenFeedback);
}

void Narrate(engine::SpeechBackend& speech, const std::string& sentence, bool interrupt) {
  if (sentence.empty() || !IsSpokenFeedbackOn()) return;
  speech.SetLanguage(SpeechLanguageTag(Globals::Get().gameLanguage));
  speech.Say(sentence, interrupt);
}

std::string SpokenText(std::string_view id, std::string_view hash, std::string_view percent) {
  std::string text = LookUpText(Globals::Get(), id);
  // Replace "%" first: a face name put in for "#" may itself hold a "%" no more than a "#".
  ReplaceAll(text, '%', percent);
  ReplaceAll(text, '#', hash);
  return text;
}

std::string SpeechLanguageTag(Globals::GAME_LANGUAGE_TYPE language) {
  using L = Globals::GAME_LANGUAGE_TYPE;
  switch (language) {
    case L::LANGUAGE_ENGLISH:
      return "en";
    case L::LANGUAGE_NORWEGIAN:
      return "nb";
    case L::LANGUAGE_SWEDISH:
      return "sv";
    case L::LANGUAGE_DANISH:
      return "da";
    case L::LANGUAGE_FINNISH:
      return "fi";
    case L::LANGUAGE_FRENCH:
      return "fr";
    case L::LANGUAGE_GERMAN:
      return "de";
    case L::LANGUAGE_AMERICAN_SPANISH:
      return "es";
    case L::LANGUAGE_BRAZIL_PORTUGUESE:
      return "pt-BR";
    case L::LANGUAGE_ITALIAN:
      return "it";
    case L::LANGUAGE_JAPANESE:
      return "ja";
    case L::LANGUAGE_DUTCH:
      return "nl";
    case L::LANGUAGE_RUSSIAN:
      return "ru";
    case L::LANGUAGE_CHINESE:
      return "zh";
    case L::LANGUAGE_KOREAN:
      return "ko";
  }
  // Catches a value outside the listed cases, such as a number cast to the enum.
  return "en";
}

}  // namespace game
