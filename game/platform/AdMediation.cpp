/*
 * Maps a platform type to its ad app key; each key is a macro that the build may define
 * beforehand, and the value here applies only otherwise.
 */
#include "game/platform/AdMediation.h"

#ifndef TESS_AD_APP_KEY_IOS
#define TESS_AD_APP_KEY_IOS "4d8b26ea"
#endif
#ifndef TESS_AD_APP_KEY_AMAZON
#define TESS_AD_APP_KEY_AMAZON "9e17c3d0"
#endif
#ifndef TESS_AD_APP_KEY_OTHER
#define TESS_AD_APP_KEY_OTHER "7c3e91fb"
#endif

namespace game {

std::string AdAppKey(PlatformType type) {
  switch (type) {
    case PlatformType::iOS:
      return TESS_AD_APP_KEY_IOS;
    case PlatformType::Amazon:
      return TESS_AD_APP_KEY_AMAZON;
    default:
      return TESS_AD_APP_KEY_OTHER;
  }
}

}  // namespace game
