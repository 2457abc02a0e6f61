/*
 * Checks one expectation against a dump that is already built. CheckExpectation looks up the field
 * with FindDumpPath, then picks the check from the second word; a word that is no known check
 * starts a JSON value. A failed check and a malformed one throw different types, and the dump is
 * only read.
 */
#include "game/automation/ScriptExpect.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/automation/Script.h"

namespace game::automation {

namespace {

std::string Join(const std::vector<std::string>& words, size_t from) {
  std::string s;
  for (size_t i = from; i < words.size(); ++i) s += (i > from ? " " : "") + words[i];
  return s;
}

// Searches nested arrays too; numbers, objects and null never match.
bool Contains(const engine::Json& value, const std::string& text) {
  if (const std::string* s = value.AsString()) return s->find(text) != std::string::npos;
  if (const engine::Json::Array* a = value.AsArray()) {
    for (const engine::Json& item : *a) {
      if (Contains(item, text)) return true;
    }
  }
  return false;
}

}  // namespace

const engine::Json* FindDumpPath(const engine::Json& dump, const std::string& path) {
  if (path.empty()) return &dump;
  if (const engine::Json::Object* o = dump.AsObject()) {
    // The longest member name that the path starts with wins, so "a.b" beats "a".
    const engine::Json* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [name, value] : *o) {
      const bool whole = path == name;
      const bool prefix = path.size() > name.size() && path.compare(0, name.size(), name) == 0 &&
                          path[name.size()] == '.';
      // A name counts only if the rest of the path resolves below it, so a longer name that leads
      // nowhere does not hide a shorter one. With >= rather than >, an empty member name can still
      // be chosen.
      if ((whole || prefix) && name.size() >= bestLength) {
        const engine::Json* found =
            whole ? &value : FindDumpPath(value, path.substr(name.size() + 1));
        if (found) {
          best = found;
          bestLength = name.size();
        }
      }
    }
    return best;
  }
  if (const engine::Json::Array* a = dump.AsArray()) {
    const size_t dot = path.find('.');
    const std::string step = path.substr(0, dot);
    size_t index = 0;
    auto [p, ec] = std::from_chars(step.data(), step.data() + step.size(), index);
    // "x", "-1" and an empty step all fail the parse, and an index equal to the size is already
    // past the end.
    if (ec != std::errc() || p != step.data() + step.size() || index >= a->size()) return nullptr;
    return FindDumpPath((*a)[index], dot == std::string::npos ? "" : path.substr(dot + 1));
  }
  return nullptr;
}

void CheckExpectation(const engine::Json& dump, const std::vector<std::string>& args) {
  if (args.size() < 2) throw ScriptError("usage: expect FIELD absent|present|contains TEXT|JSON");
  const std::string& path = args[0];
  const engine::Json* value = FindDumpPath(dump, path);
  const std::string check = args[1];
  // Must come before the null test below, as this is the one check that a missing field passes. A
  // field holding JSON null has a value, so it counts as present.
  if (check == "absent") {
    if (value) throw ExpectationFailed(path + " is " + value->Dump() + ", expected absent");
    return;
  }
  if (!value) throw ExpectationFailed(path + " is absent");
  if (check == "present") return;
  if (check == "contains") {
    const std::string text = Join(args, 2);
    if (text.empty()) throw ScriptError("usage: expect FIELD contains TEXT");
    if (!Contains(*value, text)) {
      throw ExpectationFailed(path + " is " + value->Dump() + ", expected to contain '" + text +
                              "'");
    }
    return;
  }
  // Joins from the check word itself, since it is the first piece of the JSON.
  const std::string text = Join(args, 1);
  auto expected = engine::Json::Parse(text);
  if (!expected) throw ScriptError("'" + text + "' is not a JSON value (" + expected.error + ")");
  // Numbers compare by value, so 2 and 2.0 are the same, and game times that are sums of
  // 1/60 s steps match the decimal written in the script.
  const bool numbers = value->IsNumber() && expected.value->IsNumber();
  bool same = *value == *expected.value;
  if (numbers) {
    const double a = *value->AsDouble(), b = *expected.value->AsDouble();
    // The tolerance grows with the larger value but never drops below 1e-9: at 5000 it is 5e-6.
    same = std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
  }
  if (!same) {
    throw ExpectationFailed(path + " is " + value->Dump() + ", expected " + expected.value->Dump());
  }
}

}  // namespace game::automation
