#pragma once
// Reading the words of a script line and of the command line: numbers, sizes, key names and
// local times. Each reader accepts the whole word or throws a ScriptError naming it, so a
// typo never turns into a silent zero.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/WallClock.h"
#include "engine/input/InputEvent.h"

namespace game::automation {

int64_t ParseInteger(const std::string& word, int64_t min, int64_t max);
uint64_t ParseSeed(const std::string& word);
// A finite decimal number.
float ParseNumber(const std::string& word);
// "YYYY-MM-DDTHH:MM:SS", a real calendar date.
engine::LocalDateTime ParseLocalDateTime(const std::string& word);
// "WxH", both from 1 to 8192.
void ParseSize(const std::string& word, int& width, int& height);
// back/escape, menu, return, enter, backspace, delete, tab, space, left, right, up, down,
// home, end, f11, or one letter or digit (taken in lower case).
engine::KeyEvent ParseKeyName(const std::string& name);

// A ScriptError unless `args` holds from `min` to `max` words.
void ExpectArgs(const std::vector<std::string>& args, size_t min, size_t max,
                const std::string& usage);

}  // namespace game::automation
