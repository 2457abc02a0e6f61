#pragma once
// The one-line text field of the message box: a code mode (for typed codes: letters and
// digits, shown upper case) and a name mode (any printable text). Typed and pasted text comes
// from outside, already valid UTF-8 without control characters; the field still filters it
// for its mode and caps its length in code points, so a huge paste cannot grow it without
// bound, and erases whole code points so it never leaves half a character behind.
#include <string>
#include <string_view>

namespace game {

struct MessageBoxTextField {
  static constexpr size_t MAX_CODE_LENGTH = 32;
  static constexpr size_t MAX_NAME_LENGTH = 32;

  bool isCodeEntry = false;
  bool isNameEntry = false;
  bool hasFocus = false;
  std::string text;

  void SetCodeEntry() { isCodeEntry = true, isNameEntry = false; }
  void SetNameEntry() { isCodeEntry = false, isNameEntry = true; }
  // Replaces the text, filtered and capped as typing would.
  void SetText(std::string_view value);
  // Appends typed or pasted text (ignored without focus).
  void Type(std::string_view typed);
  // Removes the last code point (ignored without focus).
  void EraseLast();
  size_t Length() const;  // in code points
};

}  // namespace game
