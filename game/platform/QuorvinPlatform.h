#pragma once
// The platform holder: the platform type of the build and the services that come from the
// device rather than the game runtime (reminders, the device identifier, the game-service
// hooks). One per run, created by the loading scene and held by Globals.
//
// The holder belongs to one App, handed in when it is made. The type is not copied in: it is
// read from that App's Globals each time, so a test that sets another type sees it here too. This
// game runs on the desktop whatever store it is built for, so the reminders are always the desktop
// schedule.
#include <functional>

#include "game/app/PlatformType.h"
#include "game/platform/QvGameSocial.h"
#include "game/platform/QvLibrary.h"
#include "game/platform/QvNativeLib.h"

namespace engine {
class Node;
}

namespace game {

class App;

class QuorvinPlatform {
 public:
  explicit QuorvinPlatform(App& app);
  // A holder with the given reminder service (null: the native library is absent).
  QuorvinPlatform(App& app, std::unique_ptr<NativeReminders> reminders);

  // The App's platform type.
  PlatformType platformType() const;
  // The last step of the loading scene's set-up: makes `app`'s holder when it has none.
  static QuorvinPlatform& CreateIfMissing(App& app);

  QvLibrary& library() { return library_; }
  QvNativeLib& nativeLib() { return nativeLib_; }
  QvGameSocial& gameSocial() { return gameSocial_; }

  // Asks `makeObject` for the scene object of the current platform type (the scene may have
  // none: null) and keeps it across scene changes. The type None makes nothing and logs.
  using ObjectMaker = std::function<engine::Node*(PlatformType)>;
  engine::Node* CreatePlatformObject(const ObjectMaker& makeObject);

 private:
  App& app_;
  QvLibrary library_;
  QvNativeLib nativeLib_;
  QvGameSocial gameSocial_;
};

}  // namespace game
