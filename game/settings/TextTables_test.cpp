// The fifteen shipped text tables, read from the source tree: they must agree with each other
// and with tools/text/ids.txt, so that no text added to one language can be missed in another.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/Globals.h"
#include "game/settings/TextCase.h"
#include "game/settings/TextTable.h"

namespace game {
namespace {

// A file that cannot be opened gives "", so callers check for empty content. Binary mode keeps
// "\r\n" as it is on every platform, which the line-end checks depend on.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the sequence: for 0xC3, shifting right by 5 leaves 0x6, so
    // two bytes. Continuation bytes (0x80 to 0xBF) and values from 0xF8 up match no case and give
    // 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // The length check also keeps the loop below from reading past the end when a sequence is cut
    // off. 0xC0 and 0xC1 are refused because they could only spell an ASCII character in two
    // bytes.
    if (n == 0 || i + n > s.size() || (n == 2 && b < 0xC2)) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Where a lone "\r" or "\n" sits, or npos.
size_t StrayLineEnd(const std::string& s) {
  // Both halves of a pair are checked against each other: "a\r\n" passes, while "a\nb" and "a\r"
  // both give 1.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return i;
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return i;
  }
  return std::string::npos;
}

// What callers replace or the label interprets: "#", "%" and the colour codes in order.
struct Placeholders {
  // Only presence is recorded for these two, so a translation may repeat "#" where English has it
  // once. The colours are compared by number and order.
  bool hash = false, percent = false;
  std::vector<std::string> colours;
  friend bool operator==(const Placeholders&, const Placeholders&) = default;
  // Lets a failed EXPECT_EQ print the placeholders in readable form.
  friend std::ostream& operator<<(std::ostream& os, const Placeholders& p) {
    os << (p.hash ? "#" : "no #") << ", " << (p.percent ? "%" : "no %") << ", colours:";
    for (const std::string& c : p.colours) os << ' ' << c;
    return os;
  }
};
Placeholders PlaceholdersOf(const std::string& text) {
  static const std::regex kColour("\\{[0-9A-Fa-f]{4}\\}");
  Placeholders p{text.find('#') != std::string::npos, text.find('%') != std::string::npos, {}};
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kColour);
       it != std::sregex_iterator(); ++it) {
    // Upper-cased so that "{ff0f}" and "{FF0F}" count as the same colour.
    p.colours.push_back(AsciiUpper(it->str()));
  }
  return p;
}

// The bytes are kept beside the parse because parsing loses what some checks need, such as the
// exact line ends.
struct Table {
  std::string name, bytes;
  TextTableParse parsed;
};

class TextTablesTest : public ::testing::Test {
 protected:
  // Reads and parses the tables once for the whole suite; the tests share them and only read.
  static void SetUpTestSuite() {
    tables_ = new std::vector<Table>();
    for (int32_t i = 0; i < Globals::NUM_LANGUAGES; ++i) {
      const std::string name =
          Globals::GetLanguageString(static_cast<Globals::GAME_LANGUAGE_TYPE>(i));
      std::string bytes = ReadFile(std::string(TESS_SOURCE_DIR "/resources/text/") + name);
      TextTableParse parsed = ParseTextTable(bytes);
      // `bytes` can be moved away after parsing because the parsed table holds copies, not views
      // into it.
      tables_->push_back({name, std::move(bytes), std::move(parsed)});
    }
  }
  static void TearDownTestSuite() {
    delete tables_;
    tables_ = nullptr;
  }
  // Depends on English being language number 0, since the tables are loaded in numeric order.
  static const Table& English() { return tables_->front(); }
  static std::vector<Table>* tables_;
};
std::vector<Table>* TextTablesTest::tables_ = nullptr;

TEST_F(TextTablesTest, EveryTableIsWellFormed) {
  static const std::regex kBrace("\\{[0-9A-Fa-f]{4}\\}");
  for (const Table& t : *tables_) {
    SCOPED_TRACE(t.name);
    // Stops the test here, because an empty table would make the loop over its entries pass
    // without checking anything.
    ASSERT_FALSE(t.bytes.empty()) << "missing or empty";
    EXPECT_TRUE(IsValidUtf8(t.bytes));
    EXPECT_EQ(StrayLineEnd(t.bytes), std::string::npos) << "a line end other than \\r\\n";
    // The parser drops an ID line that has no line end after it, so a file cut off there would
    // lose its last entry unnoticed.
    EXPECT_TRUE(t.bytes.ends_with("\r\n"));
    EXPECT_EQ(t.parsed.duplicateIds, std::vector<std::string>{});
    for (const auto& [id, item] : t.parsed.table) {
      EXPECT_FALSE(item.text().empty()) << id;
      // Braces only as colour codes, so that no stray one turns into "^c".
      const std::string rest = std::regex_replace(item.text(), kBrace, "");
      EXPECT_EQ(rest.find_first_of("{}"), std::string::npos) << id;
    }
  }
}

TEST_F(TextTablesTest, EveryTableHasTheSameIdsAndPlaceholders) {
  const TextTableMap& base = English().parsed.table;
  for (const Table& t : *tables_) {
    SCOPED_TRACE(t.name);
    for (const auto& [id, item] : base) {
      const auto it = t.parsed.table.find(id);
      if (it == t.parsed.table.end()) {
        ADD_FAILURE() << "missing " << id;
        // Goes on so that one run reports every missing ID of the table.
        continue;
      }
      EXPECT_EQ(PlaceholdersOf(it->second.text()), PlaceholdersOf(item.text())) << id;
    }
    // The other direction: the loop above cannot see an ID that exists only in the translation.
    for (const auto& [id, item] : t.parsed.table) {
      EXPECT_TRUE(base.count(id)) << id << " is not in english";
    }
  }
}

TEST_F(TextTablesTest, EveryListedIdIsInEveryTable) {
  std::istringstream ids(ReadFile(TESS_SOURCE_DIR "/tools/text/ids.txt"));
  std::vector<std::string> listed;
  for (std::string line; std::getline(ids, line);) {
    // Each remaining line holds an ID, a tab and the use of that text; only the part before the
    // tab is compared.
    if (line.empty() || line.front() == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << "no use given: " << line;
    listed.push_back(AsciiUpper(line.substr(0, tab)));
  }
  // Guards against a list that was not found: ReadFile would give "" and the loops below would
  // have nothing to check.
  ASSERT_GT(listed.size(), 100u);
  // A set drops repeats, so equal sizes mean that no ID is listed twice, not even in another
  // letter case.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
  for (const Table& t : *tables_) {
    for (const std::string& id : listed)
      EXPECT_TRUE(t.parsed.table.count(id)) << t.name << ": " << id;
  }
}

TEST_F(TextTablesTest, TablesAreTranslationsNotCopies) {
  std::set<std::string> names;
  for (const Table& t : *tables_) {
    names.insert(t.parsed.table.at("LANGUAGENAME").text());
    if (&t == &English()) continue;
    size_t same = 0;
    for (const auto& [id, item] : t.parsed.table) {
      // `at` throws for an ID that English lacks, so this test builds on the tables having the
      // same IDs.
      if (English().parsed.table.at(id).text() == item.text()) ++same;
    }
    // Some texts are the same in many languages ("OK", "Menu", month names).
    EXPECT_LT(same * 10, t.parsed.table.size()) << t.name << ": " << same << " texts as in english";
  }
  // Equal names collapse in the set, so a table that still carries another language's name makes
  // it smaller.
  EXPECT_EQ(names.size(), tables_->size()) << "each language names itself";
}

TEST_F(TextTablesTest, TouchWordsStandInTheTextsTheDesktopBuildRewrites) {
  // The desktop swap is a plain search; a touch word that no text contains would leave touch
  // wording on screen. Each form is looked for as written or in lower case.
  const auto contains = [](const std::string& text, const std::string& word) {
    // An empty `word` would be found in every text, which is why the words are asserted to be
    // non-empty before use.
    return text.find(word) != std::string::npos ||
           text.find(Utf8ToLower(word)) != std::string::npos;
  };
  for (const Table& t : *tables_) {
    SCOPED_TRACE(t.name);
    const auto& tt = t.parsed.table;
    for (const char* id : {"TAP", "CLICK", "PINCH", "MOUSEWHEEL", "SWIPE", "DRAG"}) {
      ASSERT_TRUE(tt.count(id) && !tt.at(id).text().empty()) << id;
    }
    EXPECT_TRUE(contains(tt.at("TUTORIAL MATCH").text(), tt.at("TAP").text()));
    EXPECT_TRUE(contains(tt.at("TUTORIAL UNDO").text(), tt.at("TAP").text()));
    EXPECT_TRUE(contains(tt.at("TUTORIAL LAST").text(), tt.at("PINCH").text()));
    EXPECT_TRUE(contains(tt.at("TUTORIAL LAST").text(), tt.at("SWIPE").text()));
    // The pairs are swapped in order: a later touch word inside an earlier mouse word would
    // be rewritten once more.
    EXPECT_FALSE(contains(tt.at("CLICK").text(), tt.at("PINCH").text()));
    EXPECT_FALSE(contains(tt.at("CLICK").text(), tt.at("SWIPE").text()));
    // Only pairs swapped later can spoil an earlier result. "Drag" comes from the last pair, so
    // its text needs no such check.
    EXPECT_FALSE(contains(tt.at("MOUSEWHEEL").text(), tt.at("SWIPE").text()));
  }
}

TEST_F(TextTablesTest, TheUndoLessonNamesNoUndoButton) {
  // Undo is a tap on a pair in the strip at the bottom; the game has no button of that name.
  const std::map<std::string, std::string> button = {{"english", "Undo"},
                                                     {"american_spanish", "Deshacer"},
                                                     {"brazil_portuguese", "Desfazer"},
                                                     {"chinese", "撤销"},
                                                     {"danish", "Fortryd"},
                                                     {"dutch", "Ongedaan"},
                                                     {"finnish", "Kumoa"},
                                                     {"french", "Annuler"},
                                                     {"german", "Rückgängig"},
                                                     {"italian", "Annulla"},
                                                     {"japanese", "元に戻す"},
                                                     {"korean", "실행 취소"},
                                                     {"norwegian", "Angre"},
                                                     {"russian", "Отменить"},
                                                     {"swedish", "Ångra"}};
  // A new language must get its word in the map above; `at` below throws for a table name that is
  // not listed.
  ASSERT_EQ(button.size(), tables_->size());
  for (const Table& t : *tables_) {
    const std::string& text = t.parsed.table.at("TUTORIAL UNDO").text();
    EXPECT_EQ(text.find(button.at(t.name)), std::string::npos) << t.name << ": " << text;
  }
}

}  // namespace
}  // namespace game
