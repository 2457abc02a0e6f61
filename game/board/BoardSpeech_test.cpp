// The spoken texts against the fifteen shipped tables: every text the board may speak exists
// in every language, and every face of every tile set has a name of its own in each of them.
#include "game/board/BoardSpeech.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/TextManager.h"
#include "game/settings/TextTestSupport.h"

namespace game {
namespace {

// How many faces each set has; these must agree with the ranges in FaceTextOf. "classic1" and
// "classic6" are the two ends of the numbered classic names.
const std::map<std::string, int32_t> kFaceCounts = {
    {"classic1", 42}, {"classic6", 42}, {"food", 42},  {"images", 42}, {"images2", 42},
    {"alphabet", 35}, {"cards", 52},    {"flags", 42}, {"colors", 42},
};

TEST(BoardSpeech, EverySpokenTextIsInAllFifteenTables) {
  const std::vector<std::string> ids = SpokenTextIds();
  // Keeps the loops below from passing on a short list. The tables yield 214 different IDs, so
  // losing one picture set of 42 faces would already fail here.
  ASSERT_GT(ids.size(), 200u);
  for (int32_t i = 0; i < Globals::NUM_LANGUAGES; ++i) {
    const std::string language =
        Globals::GetLanguageString(static_cast<Globals::GAME_LANGUAGE_TYPE>(i));
    TextManager texts;
    texts.Load(testing::ShippedTextTable(language));
    for (const std::string& id : ids) {
      const TextCoreItem* item = texts.Find(id);
      // The null check comes first, so a missing text is reported like an empty one. EXPECT lets
      // the loop go on and list each gap with its language.
      EXPECT_TRUE(item && !item->text().empty()) << language << ": " << id;
    }
  }
}

TEST(BoardSpeech, EveryFaceOfEverySetHasItsOwnNameInEveryLanguage) {
  for (int32_t i = 0; i < Globals::NUM_LANGUAGES; ++i) {
    const std::string language =
        Globals::GetLanguageString(static_cast<Globals::GAME_LANGUAGE_TYPE>(i));
    // FaceName composes in the current language, so each round needs its own app, kept alive until
    // the names of all sets are made.
    testing::AppWithTexts texts(language);
    for (const auto& [set, count] : kFaceCounts) {
      std::set<std::string> names;
      for (int32_t t = 1; t <= count; ++t) {
        const std::string name = FaceName(set, t);
        // A "#" or "%" left in the name means that the text had a place for a part which was not
        // filled.
        EXPECT_EQ(name.find_first_of("#%"), std::string::npos) << language << " " << set << t;
        EXPECT_FALSE(name.empty()) << language << " " << set << " " << t;
        names.insert(name);
      }
      // Two faces that sound alike would send a player who cannot see after the wrong pair.
      EXPECT_EQ(names.size(), static_cast<size_t>(count)) << language << " " << set;
    }
  }
}

// The cases sit where the face arithmetic turns over: first and last faces, the end of a suit, and
// a plain flag next to one with an emblem. "classic" and "classic4" show that the digit does not
// change the names, and the last two rows take the unknown path, once by set and once by number.
TEST(BoardSpeech, FaceNamesAreBuiltFromTheirParts) {
  testing::AppWithTexts texts("english");
  const struct {
    const char* set;
    int32_t face;
    const char* name;
  } cases[] = {
      {"classic", 12, "Bamboo three"},
      {"classic4", 1, "Dots one"},
      {"classic6", 27, "Characters nine"},
      {"classic1", 32, "Red dragon"},
      {"classic1", 42, "Winter"},
      {"cards", 1, "Ace of spades"},
      {"cards", 25, "Queen of hearts"},
      {"cards", 36, "ten of diamonds"},
      {"alphabet", 3, "Letter C"},
      {"alphabet", 35, "Number nine"},
      {"flags", 13, "Flag with a Nordic cross"},
      {"flags", 14, "Flag with a Nordic cross and a star"},
      {"colors", 1, "Red circle"},
      {"colors", 42, "Purple heart"},
      {"food", 1, "Apple"},
      {"images2", 42, "Parrot"},
      {"images", 11, "Chess king"},
      {"nosuchset", 7, "Tile 7"},
      {"classic1", 43, "Tile 43"},
  };
  for (const auto& c : cases) EXPECT_EQ(FaceName(c.set, c.face), c.name) << c.set << c.face;
}

TEST(BoardSpeech, SentencesFillInTheirPartsInTheGamesLanguage) {
  {
    // The inner block ends the English app before the German one is built.
    testing::AppWithTexts texts("english");
    // 125 is 2 * 60 + 5 and takes the text with minutes; 59 has no whole minute and takes the one
    // with seconds alone.
    EXPECT_EQ(FinishSentence(125, 2), "Board cleared in 2 minutes 5 seconds. Stars: 2 of 3.");
    EXPECT_EQ(FinishSentence(59, 3), "Board cleared in 59 seconds. Stars: 3 of 3.");
  }
  testing::AppWithTexts german("german");
  EXPECT_EQ(FaceName("classic1", 12), "Bambus drei");
  // German puts the suit before the rank, so the order of the parts must come from the text table
  // and not from Compose.
  EXPECT_EQ(FaceName("cards", 25), "Herz Dame");
}

}  // namespace
}  // namespace game
