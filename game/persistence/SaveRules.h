#pragma once
// The conversion and merge rules of the save store as pure functions over stored values, so
// that the facade's getters are a lookup, a conversion and a merge.
//
// Conversions give nullopt for a value they do not convert; the getters then use the default
// (or the local value when reading another save). Numbers outside the 32-bit range are
// clamped to it rather than wrapped, so a foreign or damaged save cannot turn a large count
// negative; NaN and infinities are not converted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "game/persistence/QuorvinSave.h"

namespace game::save_rules {

std::optional<int32_t> ToInt(const engine::Json& value);
// Texts are read in the invariant format ('.' as the decimal point).
std::optional<float> ToFloat(const engine::Json& value);
std::optional<bool> ToBool(const engine::Json& value);
const std::string* ToString(const engine::Json& value);

int32_t Merge(int32_t other, int32_t local, QuorvinSave::OverwriteWith rule);
float Merge(float other, float local, QuorvinSave::OverwriteWith rule);
bool Merge(bool other, bool local, QuorvinSave::OverwriteWith rule);
// Without a merge function: the local text unless it is empty, then the other one.
std::string MergeString(const std::string& local, const std::string& other);

// General format with at most 7 significant digits, always with '.' as the decimal point:
// 0.4 gives "0.4", one third "0.3333333".
std::string FormatFloat(float value);

}  // namespace game::save_rules
