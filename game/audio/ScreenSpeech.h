#pragma once
// The words spoken for what the keyboard focus rests on outside the board: buttons, list rows,
// calendar days, goals, check boxes, sliders, text fields and message boxes. Every sentence is
// made from text IDs (SpokenText), so it exists in all fifteen languages.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game::speech {

// Label text as a voice should read it: colour codes and line breaks taken out.
std::string PlainText(std::string_view shown);

std::string Button(std::string_view label);
// The name of a button that shows only an icon, by its command; empty when it has none.
std::string CommandName(std::string_view command);
// A board of a list: its number, and for a finished board its stars and best time.
std::string BoardRow(int32_t number, bool finished, int32_t stars, int32_t bestSeconds);
std::string GroupRow(std::string_view description, std::string_view progress);
// A day of the calendar, `date` already in words ("December 5, 2026").
std::string CalendarDay(std::string_view date, bool future, bool finished, int32_t stars,
                        int32_t bestSeconds);
std::string GoalRow(std::string_view description, std::string_view reward,
                    std::string_view progress, bool obtained);
std::string Toggle(std::string_view label, bool on);
std::string Slider(std::string_view label, float value);
// A text field by its name; a hidden (password) field never says what it holds.
std::string Field(std::string_view name, std::string_view text, bool hiddenText);
std::string Message(std::string_view text);
// An entry of the options screen's background or tile-set list by what it shows
// ("Background 3", "Flags"), from its name; a name it does not know is said as it is.
std::string ContentEntryName(bool background, std::string_view name);
// "3 minutes 4 seconds" in the game's language.
std::string Duration(int32_t seconds);

// Every text ID these sentences use.
std::vector<std::string> TextIds();

}  // namespace game::speech
