#include "game/persistence/QuorvinSave.h"

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveRules.h"

namespace game {
namespace {

using SaveType = QuorvinSave::SaveType;

QuorvinSaveManager* Manager() {
  App* app = App::Current();
  return app ? app->globals().saveManager.get() : nullptr;
}

const engine::Json* Lookup(const QuorvinSaveManager& m, const std::string& key, SaveType type) {
  const engine::Json* v = m.Map(type).Find(key);
  return v && !v->IsNull() ? v : nullptr;
}

// The local value by `convert`, or the default; then, for another save type, the other value
// by `convert` merged with it. Missing, null and unconvertible values all read as absent.
template <typename T, typename Convert, typename Combine>
T Read(const std::string& key, T defaultValue, SaveType type, Convert convert, Combine combine) {
  QuorvinSaveManager* m = Manager();
  if (!m) return defaultValue;
  T local = defaultValue;
  if (const engine::Json* v = Lookup(*m, key, SaveType::Local)) {
    if (auto c = convert(*v)) local = *c;
  }
  if (type == SaveType::Local) return local;
  const engine::Json* other = Lookup(*m, key, type);
  if (!other) return local;
  auto c = convert(*other);
  return c ? combine(T(*c), local) : local;
}

}  // namespace

void QuorvinSave::SetInt(const std::string& key, int32_t value) {
  if (auto* m = Manager()) m->AddSavegameItem(key, engine::Json(value), SaveType::Local);
}

void QuorvinSave::SetFloat(const std::string& key, float value) {
  if (auto* m = Manager()) {
    m->AddSavegameItem(key, engine::Json(save_rules::FormatFloat(value)), SaveType::Local);
  }
}

void QuorvinSave::SetString(const std::string& key, const std::string& value) {
  if (auto* m = Manager()) m->AddSavegameItem(key, engine::Json(value), SaveType::Local);
}

void QuorvinSave::SetBool(const std::string& key, bool value) {
  if (auto* m = Manager()) m->AddSavegameItem(key, engine::Json(value), SaveType::Local);
}

int32_t QuorvinSave::GetInt(const std::string& key, int32_t defaultValue, SaveType saveType,
                            OverwriteWith overwriteWith) {
  return Read(key, defaultValue, saveType, save_rules::ToInt,
              [&](int32_t o, int32_t l) { return save_rules::Merge(o, l, overwriteWith); });
}

float QuorvinSave::GetFloat(const std::string& key, float defaultValue, SaveType saveType,
                            OverwriteWith overwriteWith) {
  return Read(key, defaultValue, saveType, save_rules::ToFloat,
              [&](float o, float l) { return save_rules::Merge(o, l, overwriteWith); });
}

bool QuorvinSave::GetBool(const std::string& key, bool defaultValue, SaveType saveType,
                          OverwriteWith overwriteWith) {
  return Read(key, defaultValue, saveType, save_rules::ToBool,
              [&](bool o, bool l) { return save_rules::Merge(o, l, overwriteWith); });
}

std::string QuorvinSave::GetString(const std::string& key, const std::string& defaultValue,
                                   SaveType saveType,
                                   const SpecialMergeFunction& specialMergeFunction) {
  auto convert = [](const engine::Json& v) -> std::optional<std::string> {
    if (const std::string* s = save_rules::ToString(v)) return *s;
    return std::nullopt;
  };
  return Read(key, defaultValue, saveType, convert,
              [&](const std::string& o, const std::string& l) {
                if (specialMergeFunction) return specialMergeFunction(l, o);
                return save_rules::MergeString(l, o);
              });
}

void QuorvinSave::DeleteKey(const std::string& key) {
  QuorvinSaveManager* m = Manager();
  if (!m) return;
  if (m->store().Has(key)) m->store().Delete(key);
  m->DeleteSavegameItem(key, true, false);
  m->DeleteSavegameItem(key, false, true);
  m->DeleteSavegameItem(key, false, false);
}

}  // namespace game
