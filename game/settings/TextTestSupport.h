#pragma once
// For tests: the text tables the game ships, read from the source tree (only test programs
// know TESS_SOURCE_DIR), and an App whose text manager holds one of them.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/TextManager.h"

namespace game::testing {

// The bytes of resources/text/`language`, or "" when there is no such table.
inline std::string ShippedTextTable(const std::string& language) {
  std::ifstream in(std::string(TESS_SOURCE_DIR "/resources/text/") + language, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::shared_ptr<TextManager> ShippedTexts(const std::string& language) {
  auto texts = std::make_shared<TextManager>();
  texts->Load(ShippedTextTable(language));
  return texts;
}

// An App that speaks and shows `language`.
struct AppWithTexts {
  App app;
  explicit AppWithTexts(const std::string& language) {
    app.globals().textManager = ShippedTexts(language);
  }
};

}  // namespace game::testing
