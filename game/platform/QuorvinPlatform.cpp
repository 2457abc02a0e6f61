#include "game/platform/QuorvinPlatform.h"

#include <memory>

#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"

namespace game {

QuorvinPlatform::QuorvinPlatform() : QuorvinPlatform(std::make_unique<DesktopReminders>()) {}

QuorvinPlatform::QuorvinPlatform(std::unique_ptr<NativeReminders> reminders)
    : library_(std::move(reminders)) {}

PlatformType QuorvinPlatform::platformType() {
  return App::Current() ? Globals::Get().platformType : BuildPlatformType();
}

QuorvinPlatform& QuorvinPlatform::CreateIfMissing(Globals& globals) {
  if (!globals.platform) globals.platform = std::make_shared<QuorvinPlatform>();
  return *globals.platform;
}

engine::Node* QuorvinPlatform::CreatePlatformObject(const ObjectMaker& makeObject) {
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
  engine::Node* object = makeObject ? makeObject(type) : nullptr;
  if (!object) return nullptr;
  // Only nodes at the scene root survive a change of scene.
  object->SetParent(nullptr);
  object->tag = App::kKeepAcrossScenes;
  return object;
}

}  // namespace game
