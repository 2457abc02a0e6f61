/*
 * Checks a save text brought from outside, stores it in the cloud slot and records that it waits
 * twice: as a preference entry and as the in-memory ScheduledCloudLoad flag. The entry carries the
 * wait across restarts, and ScheduleWaiting turns it back into the flag. MergedAndSaved deletes
 * the entry only while the flag is clear, so whoever merges must clear the flag first or the save
 * counts as waiting again at the next start.
 */
#include "game/accounts/CloudSave.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"
#include "game/app/Globals.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/platform/QuorviniCloudEvents.h"

namespace game::cloudsave {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool Receive(engine::PrefsStore& store, Globals& globals, QuorvinSaveManager* manager,
             QuorviniCloudEvents* events, std::string_view text) {
  const std::string slot =
      QuorvinSaveManager::SlotName(QuorvinSaveManager::SaveType::Cloud);  // "c.save"
  const std::string_view trimmed = Trim(text);
  // The check comes before any write, so a damaged text cannot replace a good save that still
  // waits in the slot. What is kept aside is the text as received, untrimmed.
  if (!QuorvinSaveManager::IsReadableSaveText(trimmed)) {
    const std::string where = manager ? manager->KeepAside(slot, std::string(text)) : "nowhere";
    engine::Log::Error(
        "The cloud store brought a save that does not read; kept at {}; nothing "
        "was changed",
        where);
    return false;
  }
  store.Set(slot, std::string(trimmed));
  store.Set(kWaitingKey, "1");
  // Written now: the slot and its mark must outlive a crash before the next start.
  store.Flush();
  globals.ScheduledCloudLoad = true;
  engine::Log::Info("A cloud save arrived; it is merged at the next start");
  if (events) events->keyValueStoreDidChangeEvent({QuorvinSaveManager::SAVE_KEY});
  return true;
}

void ScheduleWaiting(const engine::PrefsStore& store, Globals& globals) {
  if (store.Get(kWaitingKey).value_or("") == "1") globals.ScheduledCloudLoad = true;
}

void MergedAndSaved(engine::PrefsStore& store, const Globals& globals) {
  // A save that arrived during this start (the flag is set again) still waits.
  if (!globals.ScheduledCloudLoad && store.Has(kWaitingKey)) store.Delete(kWaitingKey);
}

}  // namespace game::cloudsave
