#pragma once
// Texts and row names shared by the list screens.
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace game::lists {

// The text of `id` in the current language of the App that runs `screen`'s scene; empty
// without a text manager or an entry.
std::string Text(const engine::Component& screen, std::string_view id);
// "Item-" + the row number padded to 3 digits.
inline std::string ItemName(int row) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Item-%03d", row);
  return buf;
}

}  // namespace game::lists
