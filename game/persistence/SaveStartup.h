#pragma once
// The save's part of the main scene's start.
#include <functional>
#include <memory>

namespace game {

class QuorvinSaveManager;

// When `saveManager` holds none, makes one with `create` (which also registers the owners)
// and loads the local save. A manager that already exists (a reloaded main scene) keeps its
// state: loading again would throw away changes not yet saved. Then, when
// `ScheduledCloudLoad` is set, merges the cloud save and clears the flag.
void LoadSaveAtMainSceneStart(std::shared_ptr<QuorvinSaveManager>& saveManager,
                              bool& ScheduledCloudLoad,
                              const std::function<std::shared_ptr<QuorvinSaveManager>()>& create);

}  // namespace game
