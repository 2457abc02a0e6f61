#pragma once
// One entry of a text table: the upper-cased ID, the text as the resource spells it, and the
// text as GetText hands it out (colour braces already turned into label codes).
//
// The shown form is kept beside the raw one so that a lookup is a hash probe and one copy:
// every change to `text` must go through SetText so that the two never disagree.
#include <string>
#include <string_view>

namespace game {

struct TextCoreItem {
  TextCoreItem() = default;
  TextCoreItem(std::string id, std::string raw_text) : ID(std::move(id)) {
    SetText(std::move(raw_text));
  }

  std::string ID;
  // Lines are separated by "\r\n"; colour changes are "{RGBA}" as in the resource.
  const std::string& text() const { return text_; }
  // The text with every "{" turned into "^c" and every "}" removed.
  const std::string& shown() const { return shown_; }
  void SetText(std::string raw_text);

 private:
  std::string text_;
  std::string shown_;
};

}  // namespace game
