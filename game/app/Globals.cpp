/*
 * Holds the parts of Globals that deal with the registries, language names, platform predicates,
 * dates and device checks. Functions that need the clock, the device or the instance itself reach
 * them through CurrentApp, so an App must exist before they are called; Log alone also works
 * without one. The predicates that take a platform type and the date conversions that take a date
 * depend on their arguments only.
 */
#include "game/app/Globals.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/app/App.h"

namespace game {

namespace detail {
// The component pointer may already dangle, so it is only compared by address and never
// dereferenced; typeid reads the live component from the node's own list. The type check catches a
// new component of another type that was given the old one's address.
bool ComponentStillAttached(const engine::NodeRef& node_ref, const engine::Component* component,
                            const std::type_info* type) {
  const engine::Node* node = node_ref.Get();
  if (!node) return false;
  for (const auto& c : node->components()) {
    if (c.get() == component) return typeid(*c) == *type;
  }
  return false;
}
}  // namespace detail

namespace {

// The position in this table is the numeric value of GAME_LANGUAGE_TYPE, so both must keep the
// same order: index 7 is "american_spanish" and LANGUAGE_AMERICAN_SPANISH is 7.
constexpr std::array<std::string_view, Globals::NUM_LANGUAGES> kLanguageNames = {
    "english",          "norwegian",         "swedish", "danish",   "finnish", "french",  "german",
    "american_spanish", "brazil_portuguese", "italian", "japanese", "dutch",   "russian", "chinese",
    "korean",
};

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

App& CurrentApp() {
  App* app = App::Current();
  assert(app && "Globals used outside of an App");
  return *app;
}

// The epoch of the seconds stored for ads and reminders.
constexpr engine::LocalDateTime kSecondsEpoch{2017, 11, 21, 0, 0, 0};

}  // namespace

Globals::Globals() : platformType(BuildPlatformType()) {}
Globals::~Globals() = default;

Globals& Globals::Get() {
  return CurrentApp().globals();
}

// Erasing moves the remaining entries, so this must not be called from inside a loop over either
// registry.
void Globals::CompactRegistries() {
  std::erase_if(ListGuiAnchor, [](const auto& r) { return !r.Alive(); });
  std::erase_if(ListLocalizeText, [](const auto& r) { return !r.Alive(); });
}

std::string Globals::GetLanguageString(GAME_LANGUAGE_TYPE language) {
  const auto i = static_cast<int32_t>(language);
  // The range check comes before the cast to size_t, so a stored value such as -1 or 15 falls back
  // to "english" and never indexes outside the table.
  if (i < 0 || i >= NUM_LANGUAGES) return std::string(kLanguageNames[0]);
  return std::string(kLanguageNames[static_cast<size_t>(i)]);
}

std::string Globals::GetLanguageString() {
  return GetLanguageString(Get().gameLanguage);
}

// Only whole names match: "French" gives index 5 and so LANGUAGE_FRENCH, while "fr" gives none.
std::optional<Globals::GAME_LANGUAGE_TYPE> Globals::GetLanguageFromString(std::string_view name) {
  for (size_t i = 0; i < kLanguageNames.size(); ++i) {
    if (EqualsIgnoreAsciiCase(name, kLanguageNames[i])) {
      return static_cast<GAME_LANGUAGE_TYPE>(static_cast<int32_t>(i));
    }
  }
  return std::nullopt;
}

bool Globals::IsPcBuild(PlatformType t) {
  return t == PlatformType::PC || t == PlatformType::MacAppStore || t == PlatformType::Web;
}

bool Globals::IsStandalonePcBuild(PlatformType t) {
  return t == PlatformType::PC || t == PlatformType::MacAppStore;
}

// The stores that carry the update message, the feed, the support codes and the rating prompt.
static bool IsStoreWithFeed(PlatformType t) {
  return t == PlatformType::iOS || t == PlatformType::GooglePlay || t == PlatformType::Amazon ||
         t == PlatformType::MacAppStore || t == PlatformType::WindowsUniversal;
}

// Unlike the feed, code and rating predicates below, this one leaves PC out.
bool Globals::HasUpdateMessage(PlatformType t) {
  return IsStoreWithFeed(t);
}
// The desktop build (PC) reads the feed and the code file and asks for a rating too: it has
// the maker's own server, with an empty platform part in the feed's address.
bool Globals::HasQuorvinFeed(PlatformType t) {
  return IsStoreWithFeed(t) || t == PlatformType::PC;
}
bool Globals::HasQuorvinCode(PlatformType t) {
  return IsStoreWithFeed(t) || t == PlatformType::PC;
}
bool Globals::IsRateBuild(PlatformType t) {
  return IsStoreWithFeed(t) || t == PlatformType::PC;
}

bool Globals::CanShowPrivacyPolicyMessage(PlatformType t) {
  return t == PlatformType::iOS || t == PlatformType::GooglePlay || t == PlatformType::Amazon;
}

// 21 November 2017 becomes 20171121. Such numbers sort in date order, but their difference is not
// a count of days: 30 November to 1 December is a step of 71.
int32_t Globals::GetDateAsInt(const engine::LocalDateTime& date) {
  return date.year * 10000 + date.month * 100 + date.day;
}

int32_t Globals::GetTodaysDateAsInt() {
  return GetDateAsInt(CurrentApp().services().wallClock.Now());
}

float Globals::GetDateTimeAsSecs(const engine::LocalDateTime& at) {
  // The subtraction is done in 64-bit integers and only the result becomes a float, so rounding
  // affects the difference alone. Midnight on 22 November 2017 gives 86400.
  const int64_t secs =
      engine::WallClock::ToLocalSeconds(at) - engine::WallClock::ToLocalSeconds(kSecondsEpoch);
  return static_cast<float>(secs);
}

float Globals::GetDateTimeNowAsSecs() {
  const int64_t now = CurrentApp().services().wallClock.NowLocalSeconds();
  return static_cast<float>(now - engine::WallClock::ToLocalSeconds(kSecondsEpoch));
}

bool Globals::IsLowMemoryDevice(int32_t systemMemoryMB) {
  return systemMemoryMB >= 1 && systemMemoryMB <= 519;
}

bool Globals::IsLowMemoryDevice() {
  return IsLowMemoryDevice(CurrentApp().services().device->SystemMemoryMB());
}

bool Globals::IsInternetAvailable() {
  return CurrentApp().services().device->IsInternetAvailable();
}

void Globals::Log(std::string_view text) {
  // Asks App::Current directly instead of CurrentApp, whose assert would fire without an App; the
  // line is then stamped 0.000.
  App* app = App::Current();
  const double t = app ? app->services().clock.Time() : 0.0;
  engine::Log::Info("{:.3f} - {}", t, text);
}

}  // namespace game
