#pragma once
// The game's half of a cloud key-value store that carries the save between a player's
// devices. The platform's half (the desktop builds have no such store, so there it is absent)
// hands over each save text that the store brings. The text is kept in the cloud slot and
// merged by the cloud rules at the next start of the main scene, never in the middle of play:
// a save that arrives while the game runs waits for that start. The main scene starts once a
// run, so a mark in the preferences keeps the merge waiting across a quit or a crash until a
// start has merged it and saved the result.
#include <string_view>

namespace engine {
class PrefsStore;
}

namespace game {

class QuorvinSaveManager;
class QuorviniCloudEvents;
class Globals;

namespace cloudsave {

// The preference entry that marks a received cloud save as not merged yet.
inline constexpr const char* kWaitingKey = "ScheduledCloudLoad";

// Takes a save text from the cloud store: a text that reads goes, trimmed, to the slot
// "c.save" and its merge is scheduled; the change notice then goes to `events` (when there is
// one). A text that does not read changes nothing and is kept aside (with a manager to keep
// it); false then.
bool Receive(engine::PrefsStore& store, Globals& globals, QuorvinSaveManager* manager,
             QuorviniCloudEvents* events, std::string_view text);

// Before the main scene loads the save: a received save that waits schedules its merge.
void ScheduleWaiting(const engine::PrefsStore& store, Globals& globals);

// After the main scene's start has merged the waiting save and saved: nothing waits now.
void MergedAndSaved(engine::PrefsStore& store, const Globals& globals);

}  // namespace cloudsave
}  // namespace game
