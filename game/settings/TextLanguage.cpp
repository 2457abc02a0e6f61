/*
 * Turns the language setting into the game language and carries a change through to the labels on
 * screen. ApplyGameLanguage is the common path: it resolves the option, refreshes the text table,
 * swaps touch words for mouse words on a PC build, and then has each registered label fetch its
 * text. ChangeGameLanguage writes the new choice first and then takes the same path. The option,
 * the current language and the text table are shared through Globals, and a missing option or
 * table ends the step that needs it.
 */
#include "game/settings/TextLanguage.h"

#include <algorithm>
#include <array>

#include "engine/device/Device.h"
#include "engine/runtime/Services.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/Options.h"
#include "game/settings/TextBehavior.h"
#include "game/settings/TextCase.h"
#include "game/settings/TextManager.h"

namespace game {
namespace {

// Changes A to Z only and leaves other bytes alone, so the result does not depend on the system
// locale.
std::string AsciiLower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

// Without a device service the empty name matches no entry of the language map and ends up as
// "english".
std::string DeviceLanguage(App& app) {
  const auto& device = app.services().device;
  return device ? device->Language() : std::string();
}

}  // namespace

// Compares without regard to ASCII case: "Portuguese" gives "brazil_portuguese", and a name not in
// the map gives "english".
std::string LanguageNameForDeviceLanguage(std::string_view deviceLanguage) {
  struct Entry {
    std::string_view device, name;
  };
  // Simplified and traditional Chinese, where a device names them apart, are not "chinese".
  constexpr std::array<Entry, 14> kMap{{
      {"chinese", "chinese"},
      {"danish", "danish"},
      {"dutch", "dutch"},
      {"finnish", "finnish"},
      {"french", "french"},
      {"german", "german"},
      {"italian", "italian"},
      {"japanese", "japanese"},
      {"korean", "korean"},
      {"norwegian", "norwegian"},
      {"portuguese", "brazil_portuguese"},
      {"russian", "russian"},
      {"spanish", "american_spanish"},
      {"swedish", "swedish"},
  }};
  const std::string lower = AsciiLower(deviceLanguage);
  for (const Entry& e : kMap) {
    if (e.device == lower) return std::string(e.name);
  }
  return "english";
}

void SetGameLanguage(App& app) {
  Globals& g = app.globals();
  if (!g.options) return;
  std::string name = AsciiLower(g.options->Language);
  // The resolved name replaces "default" in the option, so the next save stores it and later
  // starts no longer ask the device.
  if (name == "default") {
    name = LanguageNameForDeviceLanguage(DeviceLanguage(app));
    g.options->Language = name;
  }
  // A name that is not recognised leaves the current language as it was.
  if (const auto language = Globals::GetLanguageFromString(name)) g.gameLanguage = *language;
}

void UpdateAllLocalizedText() {
  // Index loop: a label's refresh must not be able to invalidate the walk if it registers
  // another label.
  auto& labels = Globals::Get().ListLocalizeText;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (TextBehavior* label = labels[i].Get()) label->SetLocalizedText();
  }
}

void ReplacePcBuildText() {
  Globals& g = Globals::Get();
  if (!Globals::IsPcBuild() || !g.textManager) return;
  TextManager& texts = *g.textManager;
  constexpr std::array<std::array<std::string_view, 2>, 3> kPairs{{
      {"Tap", "Click"},
      {"Pinch", "MouseWheel"},
      {"Swipe", "Drag"},
  }};
  // Looks words up by ID, so the replaced text is the current language's word and not the English
  // ID.
  for (const auto& [touchId, mouseId] : kPairs) {
    const TextCoreItem* touch = texts.Find(touchId);
    if (!touch || touch->text().empty()) continue;
    // A missing desktop word would make the touch word vanish from every text: keep it.
    const TextCoreItem* mouse = texts.Find(mouseId);
    if (!mouse || mouse->text().empty()) continue;
    // Copies: the first pass rewrites the touch entry itself.
    const std::string from = touch->text();
    const std::string to = mouse->text();
    texts.ReplaceOnAll(from, to);
    // With "Tap" and "Click" the first pass handles the capitalised word and this one turns "tap"
    // into "click".
    texts.ReplaceOnAll(Utf8ToLower(from), Utf8ToLower(to));
  }
}

// The order matters: the word swap edits the refreshed table, and labels keep a copy of their
// text, so they fetch it last.
void ApplyGameLanguage(App& app) {
  Globals& g = app.globals();
  SetGameLanguage(app);
  if (!g.textManager) return;
  g.textManager->Refresh();
  ReplacePcBuildText();
  UpdateAllLocalizedText();
}

void ChangeGameLanguage(App& app, Globals::GAME_LANGUAGE_TYPE language) {
  Globals& g = app.globals();
  g.gameLanguage = language;
  // The option has to change too, because SetGameLanguage derives the language from it again and
  // would otherwise bring back the old one.
  if (g.options) g.options->Language = Globals::GetLanguageString(language);
  ApplyGameLanguage(app);
}

}  // namespace game
