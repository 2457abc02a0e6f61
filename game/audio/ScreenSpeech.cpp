/*
 * Builds the sentence for each kind of focused control by choosing a text ID and filling its "#"
 * and "%" marks through SpokenText. Longer sentences are put together from parts: board rows and
 * calendar days share Finish, which takes its time from Duration, and Join sets the spaces between
 * parts. The functions keep no state and speak nothing themselves; they return a string, and an
 * empty one means there is nothing to say. Labels with colour codes or line breaks go through
 * PlainText, which only GoalRow calls by itself, for its progress.
 */
#include "game/audio/ScreenSpeech.h"

#include <cmath>
#include <utility>

#include "engine/render/ColorCodes.h"
#include "game/audio/Narrator.h"

namespace game::speech {
namespace {

// Buttons that show only an icon, by their command, and the text ID that names them.
constexpr std::pair<std::string_view, std::string_view> kIconButtons[] = {
    {"SceneMain.ButtonMenu", "speech name menu"},
    {"SceneMain.ButtonPuzzleMenu", "speech name board menu"},
    {"GameMenuBehaviour.ButtonClose", "MENU CLOSE"},
    {"DailyScreenBehaviour.ButtonPreviousMonth", "speech name previous month"},
    {"DailyScreenBehaviour.ButtonNextMonth", "speech name next month"},
};

// TextIds hands out this list, and the test looks up each entry in every language's table. An ID
// used below but left out here escapes that check, and this includes the tile-set IDs that
// ContentEntryName puts together at run time.
const char* const kIds[] = {
    "speech button",
    "speech board row",
    "speech stars",
    "speech best time",
    "speech not finished",
    "speech group row",
    "speech day",
    "speech day future",
    "speech goal",
    "speech goal obtained",
    "speech check on",
    "speech check off",
    "speech slider",
    "speech field",
    "speech field empty",
    "speech field hidden",
    "speech message",
    "speech name menu",
    "speech name board menu",
    "MENU CLOSE",
    "speech name previous month",
    "speech name next month",
    "speech minutes seconds",
    "speech seconds",
    "MENU SPOKEN FEEDBACK",
    "speech focus selected",
    "speech background entry",
    "speech tileset classic",
    "speech tileset images",
    "speech tileset images2",
    "speech tileset food",
    "speech tileset cards",
    "speech tileset flags",
    "speech tileset alphabet",
    "speech tileset colors",
};

// The tile sets named by a text of their own ("speech tileset " and the set's name).
constexpr std::string_view kNamedTilesets[] = {"images", "images2",  "food",  "cards",
                                               "flags",  "alphabet", "colors"};

// The number at the end of `name` after `prefix` ("ScBackground-03" gives "3"); empty when
// the rest is not a number of one or two digits.
std::string NumberAfter(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return {};
  std::string_view digits = name.substr(prefix.size());
  // A bare prefix or a longer number counts as no number, so "ScBackground-" and "classic123" both
  // give an empty result and the caller falls back to another name.
  if (digits.empty() || digits.size() > 2) return {};
  for (char c : digits) {
    if (c < '0' || c > '9') return {};
  }
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // Leading zeros are gone by now, but the last digit always stays: "03" gives "3" and "00" gives
  // "0".
  return std::string(digits);
}

// The space is added only between two parts that both hold text, so callers can pass an empty part
// without leaving a stray blank.
std::string Join(std::string a, const std::string& b) {
  if (b.empty()) return a;
  if (!a.empty()) a += ' ';
  return a + b;
}

// An unfinished board ignores `stars` and `bestSeconds`. For a finished one a negative
// `bestSeconds` means no time is known and leaves that part out, while 0 is still spoken as a
// time.
std::string Finish(bool finished, int32_t stars, int32_t bestSeconds) {
  if (!finished) return SpokenText("speech not finished");
  std::string out = SpokenText("speech stars", std::to_string(stars));
  if (bestSeconds >= 0) out = Join(out, SpokenText("speech best time", Duration(bestSeconds)));
  return out;
}

}  // namespace

// Each break or tab becomes one space and runs inside the text are kept, so "now?\r\nReally" is
// left with two spaces in the middle. Only the ends are trimmed.
std::string PlainText(std::string_view shown) {
  std::string text = engine::StripColorCodes(shown);
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  const size_t first = text.find_first_not_of(' ');
  // Text of blanks alone ends here; substr would throw if given npos as its start.
  if (first == std::string::npos) return {};
  // Both positions are inclusive, hence the + 1: in "  ab " the first is 2 and the last 3, which
  // gives a length of 2.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An empty label stays empty instead of becoming a nameless "button". CommandName's result can
// therefore go straight in, and for an unknown command Narrate then says nothing.
std::string Button(std::string_view label) {
  return label.empty() ? std::string() : SpokenText("speech button", label);
}

std::string CommandName(std::string_view command) {
  for (const auto& [name, id] : kIconButtons) {
    if (name == command) return SpokenText(id);
  }
  return {};
}

std::string BoardRow(int32_t number, bool finished, int32_t stars, int32_t bestSeconds) {
  return Join(SpokenText("speech board row", std::to_string(number)),
              Finish(finished, stars, bestSeconds));
}

// Without progress the template is skipped, since its punctuation around the "%" mark would be
// spoken with nothing in it.
std::string GroupRow(std::string_view description, std::string_view progress) {
  if (progress.empty()) return std::string(description);
  return SpokenText("speech group row", description, progress);
}

std::string CalendarDay(std::string_view date, bool future, bool finished, int32_t stars,
                        int32_t bestSeconds) {
  // A day still to come wins over the other arguments: `finished`, `stars` and `bestSeconds` are
  // not looked at.
  if (future) return SpokenText("speech day future", date);
  return Join(SpokenText("speech day", date), Finish(finished, stars, bestSeconds));
}

std::string GoalRow(std::string_view description, std::string_view reward,
                    std::string_view progress, bool obtained) {
  // The reward travels in the "%" mark, which here is simply the second slot and has nothing to do
  // with a percentage.
  std::string out = SpokenText("speech goal", description, reward);
  if (obtained) return Join(out, SpokenText("speech goal obtained"));
  // Progress is spoken only while the goal is open. If cleaning leaves it empty, Join returns the
  // first sentence unchanged.
  return Join(out, PlainText(progress));
}

std::string Toggle(std::string_view label, bool on) {
  return SpokenText(on ? "speech check on" : "speech check off", label);
}

std::string Slider(std::string_view label, float value) {
  // Clamping comes before scaling, so the result is always 0 to 100: 0.404 gives 40 and 1.7 gives
  // 100. fmin passes over a NaN and returns its other argument, so even that yields a number, 100.
  const int percent = static_cast<int>(std::lround(std::fmax(0.0f, std::fmin(1.0f, value)) * 100));
  return SpokenText("speech slider", label, std::to_string(percent));
}

std::string Field(std::string_view name, std::string_view text, bool hiddenText) {
  // This test has to stay first: it returns without touching `text`, so a password cannot slip
  // into the sentence.
  if (hiddenText) return SpokenText("speech field hidden", name);
  if (text.empty()) return SpokenText("speech field empty", name);
  return SpokenText("speech field", name, text);
}

std::string Message(std::string_view text) {
  return SpokenText("speech message", text);
}

std::string Duration(int32_t seconds) {
  // Minutes are not carried into hours: 185 gives 3 and 5, 3700 gives 61 and 40. Below one minute
  // only the seconds are spoken. Finish keeps negative values away from here.
  const int32_t m = seconds / 60, s = seconds % 60;
  return m > 0 ? SpokenText("speech minutes seconds", std::to_string(m), std::to_string(s))
               : SpokenText("speech seconds", std::to_string(s));
}

std::string ContentEntryName(bool background, std::string_view name) {
  if (background) {
    const std::string n = NumberAfter(name, "ScBackground-");
    return n.empty() ? std::string(name) : SpokenText("speech background entry", n);
  }
  // "classic6" yields "6" and is named here; "classicX" yields nothing, matches no named set below
  // either, and is returned as it stands.
  if (const std::string n = NumberAfter(name, "classic"); !n.empty()) {
    return SpokenText("speech tileset classic", n);
  }
  for (std::string_view set : kNamedTilesets) {
    // The set's name is also the end of its text ID, so a new entry in kNamedTilesets needs a
    // matching "speech tileset ..." entry in kIds and in the language tables.
    if (name == set) return SpokenText("speech tileset " + std::string(set));
  }
  return std::string(name);
}

std::vector<std::string> TextIds() {
  return {std::begin(kIds), std::end(kIds)};
}

}  // namespace game::speech
