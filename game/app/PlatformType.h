#pragma once
// The store or desktop platform a build runs as. The value for this build is a build setting
// (the compile definition TESS_PLATFORM_TYPE_NAME, e.g. "PC" or "GooglePlay"); the game reads
// it through Globals, where a test may override it for its own App.
//
// The numeric values are part of the accounts protocol and analytics, so they are fixed.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class PlatformType : int32_t {
  iOS = 0,
  GooglePlay = 1,
  Amazon = 2,
  PC = 5,
  MacAppStore = 6,
  Web = 12,
  WindowsUniversal = 16,
  AmazonUnderground = 17,
  None = 100,
};

// The member spelled exactly as `name` (case-sensitive, as in the build setting).
constexpr std::optional<PlatformType> PlatformTypeFromName(std::string_view name) {
  struct Entry {
    std::string_view name;
    PlatformType type;
  };
  constexpr Entry kEntries[] = {
      {"iOS", PlatformType::iOS},
      {"GooglePlay", PlatformType::GooglePlay},
      {"Amazon", PlatformType::Amazon},
      {"PC", PlatformType::PC},
      {"MacAppStore", PlatformType::MacAppStore},
      {"Web", PlatformType::Web},
      {"WindowsUniversal", PlatformType::WindowsUniversal},
      {"AmazonUnderground", PlatformType::AmazonUnderground},
      {"None", PlatformType::None},
  };
  for (const Entry& e : kEntries) {
    if (e.name == name) return e.type;
  }
  return std::nullopt;
}

// The member's name, or "Unknown" for a value outside the enumeration.
std::string_view PlatformTypeName(PlatformType type);

// The platform type this build was configured for (PC unless the build says otherwise).
PlatformType BuildPlatformType();

}  // namespace game
