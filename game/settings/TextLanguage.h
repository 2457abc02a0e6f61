#pragma once
// The language operations that act on an App's Globals: choosing the game language from the
// options (and the device, handed in with its App), refreshing every localised label, and
// swapping the touch wording of the loaded table for mouse wording on desktop builds.
//
// They are free functions rather than members of Globals so that the text subsystem owns its
// own rules. The choice of language acts on the App it is given; the label and wording steps
// read Globals::Get().
#include <string>
#include <string_view>

#include "game/app/Globals.h"

namespace game {

class App;

// The language name for a device language given by its English name ("Portuguese" ->
// "brazil_portuguese"); "english" for every language without a table of its own (letter
// case of `deviceLanguage` is ignored).
std::string LanguageNameForDeviceLanguage(std::string_view deviceLanguage);

// Sets `gameLanguage` from the `Language` option (any letter case). "default" is first
// resolved through the device's language and the result stored in the option, so the choice
// is fixed from then on. A name that is no language leaves `gameLanguage` as it was; so does
// a missing options record.
void SetGameLanguage(App& app);

// Every registered TextBehavior takes its text again, in registration order; labels that are
// gone are skipped.
void UpdateAllLocalizedText();

// On desktop platform types only: the texts of "Tap", "Pinch" and "Swipe" are replaced in
// every loaded text by those of "Click", "MouseWheel" and "Drag", once as written and once
// with both in lower case. A pair is skipped when either of its texts is empty or missing.
void ReplacePcBuildText();

// What start-up and a change of language both do once `Language` holds the choice:
// SetGameLanguage, Refresh (which also refreshes every label) and ReplacePcBuildText, then
// every label once more so that each shows the desktop wording.
void ApplyGameLanguage(App& app);

// The player picked `language` (the options screen): it becomes `gameLanguage`, its name is
// stored in the `Language` option, and ApplyGameLanguage loads and shows it.
void ChangeGameLanguage(App& app, Globals::GAME_LANGUAGE_TYPE language);

}  // namespace game
