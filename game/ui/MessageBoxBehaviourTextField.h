#pragma once
// The one-line text field of the message box and of the panels' fields: a code mode (for
// typed codes: letters and digits, shown upper case), a name mode (any printable text), an
// e-mail mode (printable ASCII only, up to the 254 characters an address may have) and a
// password mode (printable ASCII, never shown: DisplayText masks every character). Typed and pasted
// text comes from outside, already valid UTF-8 without control characters; the field still filters
// it for its mode and caps its length in code points, so a huge paste cannot grow it without bound,
// and erases whole code points so it never leaves half a character behind.
#include <string>
#include <string_view>

namespace game {

struct MessageBoxTextField {
  static constexpr size_t MAX_CODE_LENGTH = 32;
  static constexpr size_t MAX_NAME_LENGTH = 32;
  static constexpr size_t MAX_EMAIL_LENGTH = 254;
  static constexpr size_t MAX_PASSWORD_LENGTH = 32;
  static constexpr char MASK = '*';

  bool isCodeEntry = false;
  bool isNameEntry = false;
  bool isEmailEntry = false;
  bool isPasswordEntry = false;
  bool hasFocus = false;
  std::string text;

  void SetCodeEntry() { SetMode(true, false, false, false); }
  void SetNameEntry() { SetMode(false, true, false, false); }
  void SetEmailEntry() { SetMode(false, false, true, false); }
  void SetPasswordEntry() { SetMode(false, false, false, true); }
  // What the field shows: the text, or one mask character per character of a password.
  std::string DisplayText() const;
  // Replaces the text, filtered and capped as typing would.
  void SetText(std::string_view value);
  // Appends typed or pasted text (ignored without focus).
  void Type(std::string_view typed);
  // Removes the last code point (ignored without focus).
  void EraseLast();
  size_t Length() const;  // in code points

 private:
  void SetMode(bool code, bool name, bool mail, bool password) {
    isCodeEntry = code, isNameEntry = name, isEmailEntry = mail, isPasswordEntry = password;
  }
  size_t Cap() const;
};

}  // namespace game
