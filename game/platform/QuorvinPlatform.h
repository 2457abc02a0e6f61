#pragma once
// The platform holder: the platform type of the build and the services that come from the
// device rather than the game runtime (reminders, the device identifier, the game-service
// hooks). One per run, created by the loading scene and held by Globals.
//
// The type is not copied in: it is read from Globals each time, so a test that sets another
// type for its App sees it here too. This game runs on the desktop whatever store it is
// built for, so the reminders are always the desktop schedule.
#include <functional>

#include "game/app/PlatformType.h"
#include "game/platform/QvGameSocial.h"
#include "game/platform/QvLibrary.h"
#include "game/platform/QvNativeLib.h"

namespace engine {
class Node;
}

namespace game {

class Globals;

class QuorvinPlatform {
 public:
  QuorvinPlatform();
  // A holder with the given reminder service (null: the native library is absent).
  explicit QuorvinPlatform(std::unique_ptr<NativeReminders> reminders);

  // The current App's platform type; the build's outside an App.
  static PlatformType platformType();
  // The last step of the loading scene's set-up: makes the holder when there is none.
  static QuorvinPlatform& CreateIfMissing(Globals& globals);

  QvLibrary& library() { return library_; }
  QvNativeLib& nativeLib() { return nativeLib_; }
  QvGameSocial& gameSocial() { return gameSocial_; }

  // Asks `makeObject` for the scene object of the current platform type (the scene may have
  // none: null) and keeps it across scene changes. The type None makes nothing and logs.
  using ObjectMaker = std::function<engine::Node*(PlatformType)>;
  engine::Node* CreatePlatformObject(const ObjectMaker& makeObject);

 private:
  QvLibrary library_;
  QvNativeLib nativeLib_;
  QvGameSocial gameSocial_;
};

}  // namespace game
