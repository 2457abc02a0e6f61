/*
 * Converts stored JSON values to plain types and picks between the values of two saves. A
 * conversion looks at the JSON type actually held and reports a value it cannot use as nullopt, or
 * as a null pointer for texts; a merge takes two plain values and a rule. The functions keep no
 * state, so they can be called in any order.
 */
#include "game/persistence/SaveRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game/app/Globals.h"

namespace game::save_rules {
namespace {

using Rule = QuorvinSave::OverwriteWith;

// Truncation drops the fraction toward zero, so -2.9 gives -2. The cast is undefined for NaN,
// which clamp lets through, so the caller must rule it out first.
int32_t ClampToInt(double d) {
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::trunc(d), kMin, kMax));
}

}  // namespace

std::optional<int32_t> ToInt(const engine::Json& value) {
  if (value.IsInt()) {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // 3000000000 becomes 2147483647 here, where a bare cast would give a negative number.
    return static_cast<int32_t>(std::clamp(*value.AsInt(), kMin, kMax));
  }
  if (value.IsDouble()) {
    const double d = *value.AsDouble();
    if (!std::isfinite(d)) return std::nullopt;
    return ClampToInt(d);
  }
  return std::nullopt;
}

std::optional<float> ToFloat(const engine::Json& value) {
  if (value.IsInt()) return static_cast<float>(*value.AsInt());
  if (value.IsDouble()) {
    const double d = *value.AsDouble();
    if (!std::isfinite(d)) return std::nullopt;
    constexpr double kMax = std::numeric_limits<float>::max();
    // The clamp comes first because casting a double beyond the float range is undefined.
    return static_cast<float>(std::clamp(d, -kMax, kMax));
  }
  if (const std::string* s = value.AsString()) {
    // TryParseFloat refuses NaN and infinities, so a NaN default marks "did not parse".
    const float f = Globals::TryParseFloat(*s, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(f)) return std::nullopt;
    return f;
  }
  return std::nullopt;
}

std::optional<bool> ToBool(const engine::Json& value) {
  return value.AsBool();
}

const std::string* ToString(const engine::Json& value) {
  return value.AsString();
}

namespace {

// Highest and Lowest pick by value; CurrentSavetype keeps the other save's value.
template <typename T>
T MergeNumber(T other, T local, Rule rule) {
  switch (rule) {
    case Rule::Highest:
      return std::max(other, local);
    case Rule::Lowest:
      return std::min(other, local);
    case Rule::CurrentSavetype:
      break;
  }
  return other;
}

}  // namespace

int32_t Merge(int32_t other, int32_t local, Rule rule) {
  return MergeNumber(other, local, rule);
}

float Merge(float other, float local, Rule rule) {
  return MergeNumber(other, local, rule);
}

bool Merge(bool other, bool local, Rule rule) {
  switch (rule) {
    case Rule::Highest:
      // For flags, highest means set in either save and lowest means set in both.
      return other || local;
    case Rule::Lowest:
      return other && local;
    case Rule::CurrentSavetype:
      break;
  }
  return other;
}

std::string MergeString(const std::string& local, const std::string& other) {
  return local.empty() ? other : local;
}

// From ten million up the text takes the exponent form: 16777216 gives 1.677722e+07.
std::string FormatFloat(float value) {
  // fmt never uses the C locale unless asked to with 'L'.
  return fmt::format("{:.7g}", value);
}

}  // namespace game::save_rules
