/*
 * Loads the local save only into a newly made manager, then merges a scheduled cloud save into
 * whichever manager is held.
 */
#include "game/persistence/SaveStartup.h"

#include "game/persistence/QuorvinSaveManager.h"

namespace game {

void LoadSaveAtMainSceneStart(std::shared_ptr<QuorvinSaveManager>& saveManager,
                              bool& ScheduledCloudLoad,
                              const std::function<std::shared_ptr<QuorvinSaveManager>()>& create) {
  if (!saveManager) {
    saveManager = create();
    saveManager->Load(QuorvinSave::SaveType::Local);
  }
  if (ScheduledCloudLoad) {
    // Cleared first, so a request made during the load stays scheduled.
    ScheduledCloudLoad = false;
    saveManager->Load(QuorvinSave::SaveType::Cloud);
  }
}

}  // namespace game
