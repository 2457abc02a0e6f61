/*
 * Fixes the platform of this build at compile time by turning the configured name into a
 * PlatformType, and converts values back to names at run time.
 */
#include "game/app/PlatformType.h"

#ifndef TESS_PLATFORM_TYPE_NAME
#define TESS_PLATFORM_TYPE_NAME "PC"
#endif

namespace game {
namespace {

// A misspelt build setting fails the build here instead of running as the wrong store.
constexpr std::optional<PlatformType> kBuildType = PlatformTypeFromName(TESS_PLATFORM_TYPE_NAME);
static_assert(kBuildType.has_value(), "TESS_PLATFORM_TYPE_NAME names no PlatformType member");

}  // namespace

std::string_view PlatformTypeName(PlatformType type) {
  // There is no default case, so compilers that check enum switches can point out a new member.
  // The names must match the table in PlatformTypeFromName for the round trip to hold.
  switch (type) {
    case PlatformType::iOS:
      return "iOS";
    case PlatformType::GooglePlay:
      return "GooglePlay";
    case PlatformType::Amazon:
      return "Amazon";
    case PlatformType::PC:
      return "PC";
    case PlatformType::MacAppStore:
      return "MacAppStore";
    case PlatformType::Web:
      return "Web";
    case PlatformType::WindowsUniversal:
      return "WindowsUniversal";
    case PlatformType::AmazonUnderground:
      return "AmazonUnderground";
    case PlatformType::None:
      return "None";
  }
  return "Unknown";
}

// The static_assert above guarantees a value, so the dereference needs no check.
PlatformType BuildPlatformType() {
  return *kBuildType;
}

}  // namespace game
