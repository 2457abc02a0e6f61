#pragma once
// The subjects of the help page in their order: an icon of the main atlas and the text IDs of
// the title and the paragraph. Every ID is in every text table.
#include <array>

namespace game {

struct HelpSection {
  const char* icon;
  const char* titleId;
  const char* textId;
};

inline constexpr std::array<HelpSection, 10> kHelpSections{{
    {"boards", "HELP AIM", "HELP AIM TEXT"},
    {"lock", "HELP FREE TILES", "HELP FREE TILES TEXT"},
    {"check", "HELP MATCHING", "HELP MATCHING TEXT"},
    {"undo", "HELP UNDO", "HELP UNDO TEXT"},
    {"hint", "HELP HINT", "HELP HINT TEXT"},
    {"shuffle", "HELP SHUFFLE", "HELP SHUFFLE TEXT"},
    {"star", "HELP STARS", "HELP STARS TEXT"},
    {"daily", "HELP DAILY", "HELP DAILY TEXT"},
    {"goals", "HELP GOALS", "HELP GOALS TEXT"},
    {"arrow-right", "HELP VIEW", "HELP VIEW TEXT"},
}};

}  // namespace game
