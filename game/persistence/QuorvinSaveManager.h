#pragma once
// The save manager: the three maps of the key-value store (local, cloud, accounts), their
// slots in the local preferences and the save text, and one save or load of the whole game.
//
// A slot that cannot be read (not Base64, not UTF-8, not JSON of either form, or with entries
// that are not key-value pairs) is never fatal and never silently lost: the slot text is
// copied aside to a dated file in the data folder before the next save can replace it, the
// load takes the slot of the preferences' backup instead when that one reads clean (and
// otherwise keeps what it can read of the damaged one), and the log says so. The owners of the
// game's state are registered in their fixed order (SaveOwner.h) and are not owned: each clears its
// step before it goes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/PrefsStore.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/SaveItemMap.h"
#include "game/persistence/SaveOwner.h"
#include "protocol/Shared.h"

namespace engine {
class WallClock;
}

namespace game {

class App;

class QuorvinSaveManager {
 public:
  using SaveType = QuorvinSave::SaveType;

  static constexpr const char* SAVE_KEY = "save";
  // Subtracting 0x800 keeps every character of a save text out of the surrogate range except
  // the private-use block U+E000..U+E7FF (which still round-trips exactly), and moves the
  // halves of a surrogate pair to ordinary characters.
  static constexpr uint16_t ENCRYPT_KEY = protocol::shared::kSaveKey;

  // What one LoadItems found.
  struct LoadResult {
    // FromBackup: the slot was damaged and the backup's slot was loaded in its place.
    enum class Status { Empty, Loaded, Damaged, FromBackup };
    Status status = Status::Empty;
    size_t added = 0;         // entries added or replaced (from the backup, if it was used)
    size_t dropped = 0;       // list elements of the slot that were not a key-value pair
    std::string keptAsideAt;  // where the damaged slot text was copied, or empty
  };

  // `dataFolder` receives copies of damaged slots (when empty they go to a dated preference
  // entry instead); `clock` names them (real time when null).
  QuorvinSaveManager(engine::PrefsStore& store, std::string dataFolder,
                     const engine::WallClock* clock = nullptr);
  // A manager over `app`'s preferences, data folder and wall clock; an App without a
  // preference store is an error.
  static std::shared_ptr<QuorvinSaveManager> CreateFor(App& app);

  SaveItemMap ListSaveItems;
  SaveItemMap ListCloudSaveItems;
  SaveItemMap ListQuorvinAccountsSaveItems;

  SaveItemMap& Map(SaveType saveType);
  const SaveItemMap& Map(SaveType saveType) const;
  static std::string SlotName(SaveType saveType);
  engine::PrefsStore& store() { return store_; }

  void AddSavegameItem(const std::string& theID, engine::Json theValue, SaveType saveType);
  std::optional<SavegameItem> GetSavegameItem(const std::string& key, SaveType saveType) const;
  void DeleteSavegameItem(const std::string& key, bool checkiCloud, bool checkQuorvinAccounts);

  // Writes the local map to "save"; with `saveQuorvinCloud` also hands its list form to the
  // accounts client, if one is registered. Does not flush the preferences.
  void SaveItems(bool saveQuorvinCloud);
  // Reads the slot of `saveType` into its map, adding to and replacing what is there.
  LoadResult LoadItems(SaveType saveType);

  struct ParseCounts {
    size_t added = 0;
    size_t dropped = 0;  // list elements that are not an object or whose "ID" is not a text
  };
  // Add the entries of an unscrambled JSON text (object form, or list form when it begins
  // with "["). An empty text adds nothing; false when a non-empty text is neither form.
  bool ParseJson(std::string_view theString, SaveType saveType, ParseCounts* counts = nullptr);
  bool ParseJsonList(std::string_view theString, SaveType saveType, ParseCounts* counts = nullptr);

  // The save text of a map in list form, and of the local map in object form.
  std::string MakeOldSaveString(const SaveItemMap& theList) const;
  std::string GetSaveAsString() const;

  // Puts a save text that came from elsewhere (support staff) into the slot of `saveType`,
  // for the next load. Nothing changes unless the text decodes cleanly and holds at least one
  // entry. The slot's present text is kept aside first, like a damaged slot's, so that a wrong
  // code never erases progress. Keys starting with `ownPrefix` belong to this device (its
  // accounts keys): the incoming text's are dropped and the local map's are written instead.
  // The maps themselves are left as they are. Empty on success, else why not.
  std::string ReplaceSlotFromOutside(SaveType saveType, std::string_view text,
                                     std::string_view ownPrefix);
  // Whether a save text from elsewhere (the accounts server, a download) reads clean: Base64
  // of UTF-8 of a JSON object, or of a list whose every element is a key-value pair.
  static bool IsReadableSaveText(std::string_view text);
  // Copies a text that did not read to a dated file of the data folder (or a dated preference
  // entry without one) named after `slot`; returns where it went.
  std::string KeepAside(const std::string& slot, const std::string& text);

  // One save and one load of the whole game, through the registered owners.
  void Save(bool saveQuorvinCloud, bool saveBoard);
  void Load(SaveType saveType);

  void SetOwner(SaveStep step, SaveOwner* owner) { owners_[static_cast<size_t>(step)] = owner; }
  SaveOwner* Owner(SaveStep step) const { return owners_[static_cast<size_t>(step)]; }
  void SetAccountsClient(AccountsSaveSink* client) { accounts_ = client; }

 private:
  // Parses a slot text into the map of `saveType`; false when it is not clean.
  bool ParseSlotText(const std::string& text, SaveType saveType, ParseCounts& counts,
                     const char** why);
  std::string DatedName(const std::string& slot) const;

  engine::PrefsStore& store_;
  std::string dataFolder_;
  const engine::WallClock* clock_;
  std::array<SaveOwner*, kSaveStepCount> owners_{};
  AccountsSaveSink* accounts_ = nullptr;
};

}  // namespace game
