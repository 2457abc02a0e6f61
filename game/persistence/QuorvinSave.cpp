/*
 * Typed reads and writes of single save entries on top of a save manager's maps. Setters wrap the
 * value in JSON and put it into the local map. Getters go through one template, Read, which takes
 * the local value or the default and, for another save type, merges in that map's value by the
 * rule the caller passed. Nothing here writes a slot, so a change lasts only once the manager has
 * saved its items.
 */
#include "game/persistence/QuorvinSave.h"

#include <stdexcept>

#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveRules.h"

namespace game {
namespace {

using SaveType = QuorvinSave::SaveType;

const engine::Json* Lookup(const QuorvinSaveManager& m, const std::string& key, SaveType type) {
  const engine::Json* v = m.Map(type).Find(key);
  return v && !v->IsNull() ? v : nullptr;
}

// The local value by `convert`, or the default; then, for another save type, the other value
// by `convert` merged with it. Missing, null and unconvertible values all read as absent.
template <typename T, typename Convert, typename Combine>
T Read(const QuorvinSaveManager& m, const std::string& key, T defaultValue, SaveType type,
       Convert convert, Combine combine) {
  T local = defaultValue;
  if (const engine::Json* v = Lookup(m, key, SaveType::Local)) {
    if (auto c = convert(*v)) local = *c;
  }
  if (type == SaveType::Local) return local;
  const engine::Json* other = Lookup(m, key, type);
  if (!other) return local;
  // The default stands in for a missing local value in the merge too: with default 3, no local
  // entry and 5 in the other map, combine receives (5, 3).
  auto c = convert(*other);
  return c ? combine(T(*c), local) : local;
}

}  // namespace

QuorvinSave QuorvinSave::Of(const std::shared_ptr<QuorvinSaveManager>& manager, const char* user) {
  if (!manager) {
    throw std::logic_error(std::string(user) + " used the save store before it was made");
  }
  // The handle keeps a bare pointer and takes no share in the ownership, so the manager must
  // outlive it.
  return QuorvinSave(*manager);
}

void QuorvinSave::SetInt(const std::string& key, int32_t value) const {
  manager_->AddSavegameItem(key, engine::Json(value), SaveType::Local);
}

void QuorvinSave::SetFloat(const std::string& key, float value) const {
  manager_->AddSavegameItem(key, engine::Json(save_rules::FormatFloat(value)), SaveType::Local);
}

void QuorvinSave::SetString(const std::string& key, const std::string& value) const {
  manager_->AddSavegameItem(key, engine::Json(value), SaveType::Local);
}

void QuorvinSave::SetBool(const std::string& key, bool value) const {
  manager_->AddSavegameItem(key, engine::Json(value), SaveType::Local);
}

int32_t QuorvinSave::GetInt(const std::string& key, int32_t defaultValue, SaveType saveType,
                            OverwriteWith overwriteWith) const {
  return Read(*manager_, key, defaultValue, saveType, save_rules::ToInt,
              [&](int32_t o, int32_t l) { return save_rules::Merge(o, l, overwriteWith); });
}

float QuorvinSave::GetFloat(const std::string& key, float defaultValue, SaveType saveType,
                            OverwriteWith overwriteWith) const {
  return Read(*manager_, key, defaultValue, saveType, save_rules::ToFloat,
              [&](float o, float l) { return save_rules::Merge(o, l, overwriteWith); });
}

bool QuorvinSave::GetBool(const std::string& key, bool defaultValue, SaveType saveType,
                          OverwriteWith overwriteWith) const {
  return Read(*manager_, key, defaultValue, saveType, save_rules::ToBool,
              [&](bool o, bool l) { return save_rules::Merge(o, l, overwriteWith); });
}

std::string QuorvinSave::GetString(const std::string& key, const std::string& defaultValue,
                                   SaveType saveType,
                                   const SpecialMergeFunction& specialMergeFunction) const {
  auto convert = [](const engine::Json& v) -> std::optional<std::string> {
    if (const std::string* s = save_rules::ToString(v)) return *s;
    return std::nullopt;
  };
  return Read(*manager_, key, defaultValue, saveType, convert,
              [&](const std::string& o, const std::string& l) {
                // Read hands over (other, local), while both text merges take (local, other), so
                // the lambda swaps the two.
                if (specialMergeFunction) return specialMergeFunction(l, o);
                return save_rules::MergeString(l, o);
              });
}

void QuorvinSave::DeleteKey(const std::string& key) const {
  QuorvinSaveManager& m = *manager_;
  if (m.store().Has(key)) m.store().Delete(key);
  // The two flags pick one map per call: cloud, then accounts, then local. The slot texts are not
  // touched, so a load before the next save can bring the key back.
  m.DeleteSavegameItem(key, true, false);
  m.DeleteSavegameItem(key, false, true);
  m.DeleteSavegameItem(key, false, false);
}

}  // namespace game
