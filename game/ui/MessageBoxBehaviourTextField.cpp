/*
 * Keeps the typed text as UTF-8 bytes but counts, caps and erases it in whole code points. Text
 * enters through Type, which filters by the mode flags; SetText clears the field and uses the same
 * path, so preset text obeys the same rules.
 */
#include "game/ui/MessageBoxBehaviourTextField.h"

#include <algorithm>

namespace game {
namespace {

bool IsContinuation(unsigned char c) {
  // Continuation bytes have 10 as their top bits: "é" is C3 A9, and A9 & C0 is 80.
  return (c & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence that starts with `lead` (the input is valid UTF-8).
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

bool IsCodeChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool IsPrintableAscii(char c) {
  return c >= 0x20 && c <= 0x7E;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

size_t MessageBoxTextField::Length() const {
  size_t n = 0;
  for (char c : text) n += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
  return n;
}

size_t MessageBoxTextField::Cap() const {
  if (isCodeEntry) return MAX_CODE_LENGTH;
  if (isEmailEntry) return MAX_EMAIL_LENGTH;
  if (isPasswordEntry) return MAX_PASSWORD_LENGTH;
  return MAX_NAME_LENGTH;
}

std::string MessageBoxTextField::DisplayText() const {
  return isPasswordEntry ? std::string(Length(), MASK) : text;
}

void MessageBoxTextField::SetText(std::string_view value) {
  text.clear();
  const bool focus = hasFocus;
  // Type ignores input without focus, so focus is lent for this call and then put back.
  hasFocus = true;
  Type(value);
  hasFocus = focus;
}

void MessageBoxTextField::Type(std::string_view typed) {
  if (!hasFocus) return;
  const size_t cap = Cap();
  size_t length = Length();
  size_t i = 0;
  // Refused characters do not count towards the cap.
  while (i < typed.size() && length < cap) {
    const size_t n =
        std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
    if (isCodeEntry) {
      if (n == 1 && IsCodeChar(typed[i])) {
        text.push_back(Upper(typed[i]));
        ++length;
      }
    } else if (isEmailEntry || isPasswordEntry) {
      if (n == 1 && IsPrintableAscii(typed[i])) {
        text.push_back(typed[i]);
        ++length;
      }
    } else {
      text.append(typed.substr(i, n));
      ++length;
    }
    i += n;
  }
}

void MessageBoxTextField::EraseLast() {
  if (!hasFocus) return;
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Stops once the lead byte is gone: for "é" A9 goes first, then C3.
    if (!IsContinuation(last)) break;
  }
}

}  // namespace game
