/*
 * Moves save entries between three in-memory maps and their slots in the preferences. A save lets
 * the registered owners write into the local map, turns that map into one JSON text, scrambles it
 * and stores it; a load runs the other way, slot text to map first and owners after. Both
 * directions rely on that order, because owners are handed the maps and not the slot text. Slot
 * text that fails to parse is copied aside before the backup is tried, and text from outside is
 * checked in a scratch manager before a slot changes.
 */
#include "game/persistence/QuorvinSaveManager.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/store/AtomicFile.h"
#include "game/app/App.h"
#include "game/persistence/SaveText.h"
#include "game/persistence/Utf16.h"
#include "game/persistence/qEncryption.h"

namespace game {
namespace {

// The four characters skipped are the whitespace JSON allows. The result is a view into the
// caller's text, and a text of blanks gives an empty view.
std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  return s.substr(i);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n'))
    --n;
  return s.substr(0, n);
}

}  // namespace

// The store and the clock are kept by reference and pointer, so both must outlive the manager.
QuorvinSaveManager::QuorvinSaveManager(engine::PrefsStore& store, std::string dataFolder,
                                       const engine::WallClock* clock)
    : store_(store), dataFolder_(std::move(dataFolder)), clock_(clock) {}

std::shared_ptr<QuorvinSaveManager> QuorvinSaveManager::CreateFor(App& app) {
  engine::Services& s = app.services();
  if (!s.store) throw std::logic_error("the save manager needs the App's preference store");
  // With no device the folder stays empty, and KeepAside then puts its copies into the
  // preferences.
  std::string folder = s.device ? s.device->DataFolder() : std::string();
  return std::make_shared<QuorvinSaveManager>(*s.store, std::move(folder), &s.wallClock);
}

SaveItemMap& QuorvinSaveManager::Map(SaveType saveType) {
  switch (saveType) {
    case SaveType::Cloud:
      return ListCloudSaveItems;
    case SaveType::QuorvinAccounts:
      return ListQuorvinAccountsSaveItems;
    case SaveType::Local:
      break;
  }
  return ListSaveItems;
}

const SaveItemMap& QuorvinSaveManager::Map(SaveType saveType) const {
  return const_cast<QuorvinSaveManager*>(this)->Map(saveType);
}

std::string QuorvinSaveManager::SlotName(SaveType saveType) {
  switch (saveType) {
    case SaveType::Cloud:
      return std::string(QuorvinSave::CLOUD_PREFIX) + SAVE_KEY;
    case SaveType::QuorvinAccounts:
      return std::string(QuorvinSave::QUORVIN_ACCOUNTS_PREFIX) + SAVE_KEY;
    case SaveType::Local:
      break;
  }
  return SAVE_KEY;
}

void QuorvinSaveManager::AddSavegameItem(const std::string& theID, engine::Json theValue,
                                         SaveType saveType) {
  // A text that is not UTF-8 would make the whole save text unreadable at the next load, so
  // it is stored as it will read back.
  // Checked first: nearly every key and text is valid, and then nothing is copied.
  if (const std::string* s = theValue.AsString(); s && !IsValidUtf8(*s)) {
    // The pointer s looks into theValue, so the repaired copy is complete before the assignment
    // replaces what s points at.
    theValue = engine::Json(ToValidUtf8(*s));
  }
  if (IsValidUtf8(theID)) {
    Map(saveType).Set(theID, std::move(theValue));
  } else {
    // Two different broken keys can be repaired to the same text, and then the later value
    // replaces the earlier one.
    Map(saveType).Set(ToValidUtf8(theID), std::move(theValue));
  }
}

std::optional<SavegameItem> QuorvinSaveManager::GetSavegameItem(const std::string& key,
                                                                SaveType saveType) const {
  const engine::Json* v = Map(saveType).Find(key);
  // A stored null is returned as an item here, unlike in the getters of QuorvinSave, which read it
  // as absent.
  if (!v) return std::nullopt;
  return SavegameItem{key, *v};
}

void QuorvinSaveManager::DeleteSavegameItem(const std::string& key, bool checkiCloud,
                                            bool checkQuorvinAccounts) {
  // The cloud flag is looked at first, so with both flags set only the cloud map loses the key.
  if (checkiCloud) {
    ListCloudSaveItems.Erase(key);
  } else if (checkQuorvinAccounts) {
    ListQuorvinAccountsSaveItems.Erase(key);
  } else {
    ListSaveItems.Erase(key);
  }
}

std::string QuorvinSaveManager::GetSaveAsString() const {
  std::string text;
  save_text::AppendObject(ListSaveItems.items(), text);
  return qEncryption::Encrypt(text, ENCRYPT_KEY);
}

std::string QuorvinSaveManager::MakeOldSaveString(const SaveItemMap& theList) const {
  std::string text;
  save_text::AppendList(theList.items(), text);
  return qEncryption::Encrypt(text, ENCRYPT_KEY);
}

void QuorvinSaveManager::SaveItems(bool saveQuorvinCloud) {
  store_.Set(SAVE_KEY, GetSaveAsString());
  if (saveQuorvinCloud && accounts_) accounts_->ServerSetSave(MakeOldSaveString(ListSaveItems));
}

bool QuorvinSaveManager::ParseJson(std::string_view theString, SaveType saveType,
                                   ParseCounts* counts) {
  if (theString.empty()) return true;
  // The form is chosen by the first character that is not blank. For a text of blanks substr gives
  // an empty view, which is no match, so it goes on to the object readers.
  if (TrimLeft(theString).substr(0, 1) == "[") return ParseJsonList(theString, saveType, counts);
  // The save's own texts are flat objects, read without a document; anything else (nested
  // values from elsewhere, errors) goes through the JSON parser.
  if (const std::optional<size_t> read = save_text::ReadFlatObject(theString, Map(saveType))) {
    if (counts) counts->added += *read;
    return true;
  }
  engine::Json::ParseResult parsed = engine::Json::Parse(theString);
  if (!parsed || !parsed.value->IsObject()) return false;
  for (auto& [name, value] : *parsed.value->AsObject()) {
    AddSavegameItem(name, std::move(value), saveType);
    if (counts) ++counts->added;
  }
  return true;
}

bool QuorvinSaveManager::ParseJsonList(std::string_view theString, SaveType saveType,
                                       ParseCounts* counts) {
  if (theString.empty()) return true;
  engine::Json::ParseResult parsed = engine::Json::Parse(theString);
  if (!parsed || !parsed.value->IsArray()) return false;
  for (engine::Json& element : *parsed.value->AsArray()) {
    engine::Json::Object* members = element.AsObject();
    // The id starts as the empty text, so an element without "ID" is stored under the empty key.
    // An "ID" that is not a text turns it into nullopt, which drops the element: {"Value":3} is
    // added, {"ID":3,"Value":1} is not.
    std::optional<std::string> id = std::string();
    // An element without "Value" is added with a null value.
    engine::Json value;
    if (members) {
      for (auto& [name, member] : *members) {
        if (name == "ID") {
          id = member.IsString() ? std::optional(*member.AsString()) : std::nullopt;
        } else if (name == "Value") {
          value = std::move(member);
        }
      }
    }
    if (!members || !id) {
      if (counts) ++counts->dropped;
      continue;
    }
    AddSavegameItem(*id, std::move(value), saveType);
    if (counts) ++counts->added;
  }
  return true;
}

bool QuorvinSaveManager::ParseSlotText(const std::string& text, SaveType saveType,
                                       ParseCounts& counts, const char** why) {
  std::optional<std::string> plain = qEncryption::Decrypt(text, ENCRYPT_KEY);
  const bool readable = plain && ParseJson(*plain, saveType, &counts);
  *why = !plain      ? "is not a save text (Base64 of UTF-8)"
         : !readable ? "does not hold a JSON object or list"
                     : "holds list entries that are not key-value pairs";
  // Entries that were read stay in the map even when this returns false, and LoadItems has to undo
  // them itself. The reason in *why is filled in on success as well, so it means something only
  // together with false.
  return readable && counts.dropped == 0;
}

// Answers by parsing alone and adds to no map. The "ID" rule matches ParseJsonList: a missing one
// is accepted, one of another kind is not.
bool QuorvinSaveManager::IsReadableSaveText(std::string_view text) {
  const std::optional<std::string> plain = qEncryption::Decrypt(text, ENCRYPT_KEY);
  if (!plain) return false;
  engine::Json::ParseResult parsed = engine::Json::Parse(*plain);
  if (!parsed) return false;
  if (parsed.value->IsObject()) return true;
  const engine::Json::Array* list = parsed.value->AsArray();
  if (!list) return false;
  for (const engine::Json& element : *list) {
    const engine::Json::Object* members = element.AsObject();
    if (!members) return false;
    for (const auto& [name, member] : *members) {
      if (name == "ID" && !member.IsString()) return false;
    }
  }
  return true;
}

QuorvinSaveManager::LoadResult QuorvinSaveManager::LoadItems(SaveType saveType) {
  LoadResult result;
  const std::string slot = SlotName(saveType);
  const std::string text = store_.Get(slot).value_or(std::string());
  if (text.empty()) return result;

  // Kept so that a damaged slot's partial entries can give way to the backup's.
  const SaveItemMap before = Map(saveType);
  ParseCounts counts;
  const char* why = "";
  const bool clean = ParseSlotText(text, saveType, counts, &why);
  result.added = counts.added;
  result.dropped = counts.dropped;
  if (clean) {
    result.status = LoadResult::Status::Loaded;
    return result;
  }
  result.status = LoadResult::Status::Damaged;
  result.keptAsideAt = KeepAside(slot, text);

  const std::optional<std::string> backup = store_.ValueFromBackup(slot);
  if (backup && !backup->empty() && *backup != text) {
    // The map goes back to its state before the load, so the backup's entries do not mix with the
    // damaged slot's. With x in the map before, a from the slot and b from the backup, the result
    // holds x and b.
    SaveItemMap damaged = std::exchange(Map(saveType), before);
    ParseCounts fromBackup;
    const char* backupWhy = "";
    if (ParseSlotText(*backup, saveType, fromBackup, &backupWhy)) {
      result.status = LoadResult::Status::FromBackup;
      // Only added is taken from the backup; dropped goes on describing the slot.
      result.added = fromBackup.added;
      engine::Log::Error(
          "Save slot '{}' {}; the slot text is kept at {}; loaded {} entries from the "
          "backup of the preferences instead",
          slot, why, result.keptAsideAt, fromBackup.added);
      return result;
    }
    Map(saveType) = std::move(damaged);  // the backup is no better
  }
  engine::Log::Error(
      "Save slot '{}' {}: loaded {} entries, skipped {}; the slot text is kept "
      "at {}",
      slot, why, counts.added, counts.dropped, result.keptAsideAt);
  return result;
}

std::string QuorvinSaveManager::DatedName(const std::string& slot) const {
  const engine::LocalDateTime now = clock_ ? clock_->Now() : engine::WallClock().Now();
  return fmt::format("{}.broken-{:04}{:02}{:02}-{:02}{:02}{:02}", slot, now.year, now.month,
                     now.day, now.hour, now.minute, now.second);
}

// Returns where the copy went: a file path, or "preference '<name>'".
std::string QuorvinSaveManager::KeepAside(const std::string& slot, const std::string& text) {
  const std::string base = DatedName(slot);
  if (!dataFolder_.empty()) {
    namespace fs = std::filesystem;
    // The error_code overloads keep a filesystem error from throwing. A folder that could not be
    // made shows up as a failed write below, and exists returns false on an error, which ends the
    // search for a free name.
    std::error_code ec;
    fs::create_directories(dataFolder_, ec);
    fs::path path = fs::path(dataFolder_) / base;
    // Names are tried as base, base-2, base-3 and so on, so an earlier copy from the same second
    // is not overwritten.
    for (int n = 2; fs::exists(path, ec); ++n) {
      path = fs::path(dataFolder_) / fmt::format("{}-{}", base, n);
    }
    const std::string error = engine::WriteFileAtomically(path.string(), text);
    if (error.empty()) return path.string();
    engine::Log::Error("Could not copy save slot '{}' to {}: {}", slot, path.string(), error);
  }
  // No folder to write to: the copy stays in the preferences, beside the slot.
  std::string name = base;
  for (int n = 2; store_.Has(name); ++n) name = fmt::format("{}-{}", base, n);
  store_.Set(name, text);
  return fmt::format("preference '{}'", name);
}

std::string QuorvinSaveManager::ReplaceSlotFromOutside(SaveType saveType, std::string_view text,
                                                       std::string_view ownPrefix) {
  const std::string trimmed(Trim(text));
  const std::optional<std::string> plain = qEncryption::Decrypt(trimmed, ENCRYPT_KEY);
  if (!plain) return "is not a save text (Base64 of UTF-8)";
  // Parsed into a scratch manager's map, so that this one's maps stay as they are.
  QuorvinSaveManager scratch(store_, {}, clock_);
  ParseCounts counts;
  // An empty decoded text passes here with no entries and is turned down by the last check.
  if (!scratch.ParseJson(*plain, SaveType::Local, &counts)) return "holds no JSON object or list";
  if (counts.dropped != 0) return "holds list entries that are not key-value pairs";
  if (counts.added == 0) return "holds no entries";

  SaveItemMap& incoming = scratch.ListSaveItems;
  if (!ownPrefix.empty()) {
    // The keys are collected first because erasing while looping over items() would change the
    // list being read. With prefix "p", incoming {p1:9, x:1} and local {p1:4, p2:5} end as x:1,
    // p1:4 and p2:5.
    std::vector<std::string> theirs;
    for (const SavegameItem& item : incoming.items()) {
      if (std::string_view(item.ID).substr(0, ownPrefix.size()) == ownPrefix) {
        theirs.push_back(item.ID);
      }
    }
    for (const std::string& key : theirs) incoming.Erase(key);
    for (const SavegameItem& item : ListSaveItems.items()) {
      if (std::string_view(item.ID).substr(0, ownPrefix.size()) == ownPrefix) {
        incoming.Set(item.ID, item.Value);
      }
    }
  }

  const std::string slot = SlotName(saveType);
  if (const std::optional<std::string> present = store_.Get(slot); present && !present->empty()) {
    const std::string where = KeepAside(slot, *present);
    engine::Log::Info("Save slot '{}' is replaced from outside; the previous text is kept at {}",
                      slot, where);
  }
  // Written in object form whichever form came in, since scratch holds the entries in its local
  // map; saveType only chose the slot.
  store_.Set(slot, scratch.GetSaveAsString());
  return {};
}

void QuorvinSaveManager::Save(bool saveQuorvinCloud, bool saveBoard) {
  for (SaveStep step :
       {SaveStep::Options, SaveStep::BoardGroups, SaveStep::Board, SaveStep::Goals}) {
    if (step == SaveStep::Board && !saveBoard) continue;
    if (SaveOwner* owner = Owner(step)) owner->Save(QuorvinSave(*this));
  }
  SaveItems(saveQuorvinCloud);
}

void QuorvinSaveManager::Load(SaveType saveType) {
  // The result is not looked at: after an empty or damaged slot the owners still load, from
  // whatever the map holds.
  LoadItems(saveType);
  for (SaveStep step : {SaveStep::Options, SaveStep::BoardGroups, SaveStep::Goals}) {
    if (SaveOwner* owner = Owner(step)) owner->Load(QuorvinSave(*this), saveType);
  }
  // This owner reads the local map whatever was loaded, so Load(Cloud) gives it values that were
  // in memory already, not the cloud slot's.
  if (SaveOwner* online = Owner(SaveStep::OnlineOptions)) {
    online->Load(QuorvinSave(*this), SaveType::Local);
  }
}

}  // namespace game
