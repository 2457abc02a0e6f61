/*
 * Builds one App's platform services and obtains the scene object that matches its platform type.
 * The shorter constructor delegates to the other with a desktop schedule that reads the App's own
 * wall clock. The holder keeps a reference to the App and looks the type up at each request.
 */
#include "game/platform/QuorvinPlatform.h"

#include <memory>

#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"

namespace game {

QuorvinPlatform::QuorvinPlatform(App& app)
    : QuorvinPlatform(app, std::make_unique<DesktopReminders>(app.services().wallClock)) {}

QuorvinPlatform::QuorvinPlatform(App& app, std::unique_ptr<NativeReminders> reminders)
    : app_(app), library_(std::move(reminders)), gameSocial_(app.globals()) {}

PlatformType QuorvinPlatform::platformType() const {
  return app_.globals().platformType;
}

QuorvinPlatform& QuorvinPlatform::CreateIfMissing(App& app) {
  Globals& globals = app.globals();
  if (!globals.platform) globals.platform = std::make_shared<QuorvinPlatform>(app);
  return *globals.platform;
}

engine::Node* QuorvinPlatform::CreatePlatformObject(const ObjectMaker& makeObject) {
  // The mapping below changes this local copy only; Globals keeps AmazonUnderground.
  PlatformType type = platformType();
  switch (type) {
    case PlatformType::None:
      Globals::Log("Wrong QuorvinPlatform type.");
      return nullptr;
    case PlatformType::AmazonUnderground:
      type = PlatformType::Amazon;  // the same store's object
      break;
    default:
      break;
  }
  // An unset maker and a scene without a matching object both end in null.
  engine::Node* object = makeObject ? makeObject(type) : nullptr;
  if (!object) return nullptr;
  // Only nodes at the scene root survive a change of scene.
  object->SetParent(nullptr);
  object->tag = App::kKeepAcrossScenes;
  return object;
}

}  // namespace game
