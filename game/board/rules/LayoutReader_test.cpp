/*
 * Checks the layout reader against small texts built in memory, then against a fixture, random
 * layouts and a packaged file. Join, Row, Block and Cat assemble the texts line by line, so a case
 * can damage one line and leave the rest well formed. The table in Cases pairs each text with the
 * exact anchors and issue kinds expected, both in order. Later tests cover the wording of issues,
 * the round trip through WriteLayoutText, the hash, and how the board model treats anchors the
 * reader would not produce.
 */
#include "game/board/rules/LayoutReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "game/board/rules/BoardModel.h"
#include "game/board/rules/TestShapes.h"

namespace game::rules {
namespace {

using K = LayoutIssueKind;

// Line ends go between the lines only. A text that should end in CRLF therefore needs an empty
// string as its last line: "hdr" and "" give "hdr\r\n".
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

std::string Row(std::vector<int> ones, size_t width = 36) {
  std::string row(width, '0');
  // Columns are not checked against the width, so each one must be smaller than it.
  for (int c : ones) row[static_cast<size_t>(c)] = '1';
  return row;
}

// A marker line and its 16 rows; `rows` gives the anchors of row r as rows[r].
std::vector<std::string> Block(std::vector<std::vector<int>> rows, std::string marker = "Layer") {
  // Rows not given become empty ones, and the result has 17 lines: the marker at index 0 and row r
  // at index 1 + r. Cases that replace or cut lines rely on this.
  rows.resize(16);
  std::vector<std::string> lines{marker};
  for (const auto& r : rows) lines.push_back(Row(r));
  return lines;
}

// Joins lists of lines in order. A single line such as the header is passed as a list of one.
std::vector<std::string> Cat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The issues are listed in the order the reader reports them: a bare LF first, then those of the
// blocks from top to bottom, and the missing or odd count last.
struct ParseCase {
  const char* name;
  std::string text;
  std::vector<Anchor> anchors;
  std::vector<K> issues;
};

std::vector<ParseCase> Cases() {
  const auto pair = Block({{0, 2}});  // one layer, two tiles side by side in row 0
  std::vector<std::string> tooMany{"h"};
  for (int i = 0; i < 10; ++i) {
    // Each layer has its tiles in different columns, so rows credited to the wrong layer would
    // show up in the anchors. The tenth block uses columns 18 and 20, which must not appear.
    auto b = Block({{2 * i, 2 * i + 2}});
    tooMany.insert(tooMany.end(), b.begin(), b.end());
  }
  tooMany.push_back("");
  std::vector<Anchor> nine;
  // The expected anchors of the first nine blocks. Layer 8, for instance, has tiles in columns 16
  // and 18.
  for (int i = 0; i < 9; ++i) nine.insert(nine.end(), {{i, 0, 2 * i}, {i, 0, 2 * i + 2}});
  auto shortRows = Block({{0}});
  // Index 1 is row 0, since the marker comes first. Both tiles lie within the four characters, so
  // only the length is at fault.
  shortRows[1] = "1010";  // row 0: 4 characters
  auto fewRows = Block({{0, 2}});
  // The case adds no empty line at the end, so exactly ten lines follow the marker.
  fewRows.resize(11);  // marker + 10 rows
  // Line lengths and endings are chosen so that each text raises just the issues listed. The row
  // with stray characters is 3 + 30 + 3 = 36 long, which rules out a length issue. In the case
  // with one LF, the extra LF follows a complete CRLF and so lands on the last line, after the
  // block has been read.
  return {
      {"plain layer, file ends with CRLF",
       Join(Cat({{"hdr"}, pair, {""}})),
       {{0, 0, 0}, {0, 0, 2}},
       {}},
      {"marker on the header line is lost",
       Join(Cat({Block({{0, 2}}, "Layer 1"), {""}})),
       {},
       {K::NoAnchors}},
      {"no final CRLF: the last line is still read as a row",
       Join(Cat(
           {{"hdr"}, Block({{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {0, 2}})})),
       {{0, 15, 0}, {0, 15, 2}},
       {K::AnchorOutsideRows, K::AnchorOutsideRows}},
      {"the last line is never a marker",
       Join(Cat({{"hdr"}, pair, {"Layer"}})),
       {{0, 0, 0}, {0, 0, 2}},
       {}},
      {"marker right after the rows, comments and blanks between layers skipped",
       Join(Cat({{"hdr", "comment", ""},
                 pair,
                 Block({{4}, {}, {6}}, "Layer 2 top"),
                 {"", "x1111", ""}})),
       {{0, 0, 0}, {0, 0, 2}, {1, 0, 4}, {1, 2, 6}},
       {}},
      {"'layer' in lower case opens nothing",
       Join(Cat({{"hdr"}, Block({{0, 2}}, "layer"), {""}})),
       {},
       {K::NoAnchors}},
      {"characters after column 35 are not read, but named",
       Join(Cat({{"hdr", "Layer", Row({0, 2}, 36) + "1111"},
                 std::vector<std::string>(15, Row({})),
                 {""}})),
       {{0, 0, 0}, {0, 0, 2}},
       {K::LongRow}},
      {"characters other than 0 and 1 leave the cell empty, once named per row",
       Join(Cat({{"hdr", "Layer", "1x1" + std::string(30, '0') + "  2"},
                 std::vector<std::string>(15, Row({})),
                 {""}})),
       {{0, 0, 0}, {0, 0, 2}},
       {K::StrayCharacter}},
      {"more than nine layers: the tenth is skipped", Join(tooMany), nine, {K::TooManyLayers}},
      {"short row: what is there is read",
       Join(Cat({{"hdr"}, shortRows, {""}})),
       {{0, 0, 0}, {0, 0, 2}},
       {K::ShortRow}},
      {"too few row lines",
       Join(Cat({{"hdr"}, fewRows})),
       {{0, 0, 0}, {0, 0, 2}},
       {K::TooFewRowLines}},
      {"marker on the line before the last",
       Join({"hdr", "Layer", Row({0, 2})}),
       {{0, 0, 0}, {0, 0, 2}},
       {K::TooFewRowLines}},
      {"anchors in row 15 and column 35",
       Join(Cat({{"hdr"},
                 Block({{35, 0}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {4, 6}}),
                 {""}})),
       {{0, 0, 0}, {0, 0, 35}, {0, 15, 4}, {0, 15, 6}},
       {K::AnchorOutsideColumns, K::AnchorOutsideRows, K::AnchorOutsideRows}},
      {"odd count",
       Join(Cat({{"hdr"}, Block({{0, 2, 4}}), {""}})),
       {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}},
       {K::OddAnchorCount}},
      {"empty text", "", {}, {K::MissingText}},
      {"LF line ends: one line, nothing read",
       "hdr\nLayer\n" + Row({0, 2}) + "\n",
       {},
       {K::LfLineEnds, K::NoAnchors}},
      {"one LF among CRLF line ends",
       Join(Cat({{"hdr"}, pair, {""}})) + "\n",
       {{0, 0, 0}, {0, 0, 2}},
       {K::LfLineEnds}},
  };
}

TEST(LayoutReader, GrammarAndLimits) {
  for (const ParseCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const LayoutRead read = ReadLayout(c.text);
    // The vectors are compared element by element, so this checks the loading order as well as the
    // set of tiles.
    EXPECT_EQ(read.layout.anchors, c.anchors);
    std::vector<K> kinds;
    for (const LayoutIssue& issue : read.issues) {
      kinds.push_back(issue.kind);
      EXPECT_FALSE(DescribeLayoutIssue(issue).empty());
    }
    EXPECT_EQ(kinds, c.issues);
    EXPECT_EQ(read.clean(), c.issues.empty());
    // Form issues alone leave the layout playable.
    EXPECT_EQ(read.ok(), std::none_of(c.issues.begin(), c.issues.end(), IsLayoutError));
  }
}

TEST(LayoutReader, IssuesNameTheCauseAndTheLine) {
  auto rows = [](int row, std::string text) {
    auto block = Block({{0, 2}});
    block[static_cast<size_t>(1 + row)] = std::move(text);
    return Join(Cat({{"hdr"}, block, {""}}));
  };
  const struct {
    std::string text;
    const char* description;
  } cases[] = {
      {rows(2, "0"), "line 4: row 2 of layer 0 has 1 characters, needs 36"},
      {rows(5, Row({}, 40)),
       "line 7: row 5 of layer 0 has 40 characters, only the first 36 are read"},
      {rows(1, "00O" + Row({}, 33)),
       "line 3: row 1 of layer 0 has 'O' at column 2; a row holds only 0 and 1"},
      {rows(1, "0\t" + Row({}, 34)),
       "line 3: row 1 of layer 0 has 0x09 at column 1; a row holds only 0 and 1"},
      {"hdr\r\ncomment\r\nLayer\n",
       "line 2: the line ends in LF alone; the lines of a layout end in CRLF"},
  };
  for (const auto& c : cases) {
    const LayoutRead read = ReadLayout(c.text);
    // Stops the test before issues[0] is read from an empty list.
    ASSERT_FALSE(read.issues.empty()) << c.description;
    // Only the first issue is compared. The last text also has no tiles, but the bare LF is
    // reported ahead of that.
    EXPECT_EQ(DescribeLayoutIssue(read.issues[0]), c.description);
  }
}

// Binary mode keeps the CRLF pairs as they are on platforms that translate line ends. If the file
// cannot be opened the result is empty, which the reader reports as MissingText.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(TESS_SOURCE_DIR) + "/tests/fixtures/layouts/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LayoutReader, ClassicFixtureLoadsInLoadingOrder) {
  const LayoutRead read = ReadLayout(ReadFixture("classic144"));
  // The message is built only on failure, and a failed ok() means there is at least one issue to
  // describe.
  ASSERT_TRUE(read.ok()) << DescribeLayoutIssue(read.issues.at(0));
  EXPECT_EQ(read.layout.anchors, shapes::Classic144().anchors);
  EXPECT_EQ(read.layout.numLayers, 5);
  const BoardModel board = BuildBoardModel(read.layout);
  EXPECT_EQ(board.NumTilesInBoard, 144);
  EXPECT_EQ(board.NumTilesLeft, 144);
  ASSERT_EQ(board.BoardList.size(), 144u);
  for (size_t i = 1; i < board.BoardList.size(); ++i) {
    const TileData& a = board.tile(board.BoardList[i - 1]);
    const TileData& b = board.tile(board.BoardList[i]);
    // Strictly less, so the list must be in loading order and no two neighbours may share a place.
    EXPECT_LT(std::tie(a.Layer, a.Row, a.Column), std::tie(b.Layer, b.Row, b.Column));
  }
}

TEST(LayoutReader, WrittenTextReadsBackToTheSameAnchors) {
  // The fixed seed makes a failure repeatable, and sharing one generator across the loop lets the
  // layouts differ.
  engine::Random random(7);
  for (int i = 0; i < 20; ++i) {
    // The argument runs 2, 12, 22 and so on to 192. It stays even because an odd number of tiles
    // would make ok() false.
    const Layout layout = shapes::RandomHeap(random, 2 + 10 * i);
    const LayoutRead read = ReadLayout(WriteLayoutText(layout.anchors, "random"));
    EXPECT_TRUE(read.ok());
    // Reading gives anchors in loading order, so this also needs the generated layout to be in
    // that order.
    EXPECT_EQ(read.layout.anchors, layout.anchors);
  }
}

TEST(LayoutHash, StableOrderFreeAndSensitive) {
  // FNV-1a 64 of the text "0,0,0;0,0,2;", worked out from the published constants.
  EXPECT_EQ(LayoutHash(shapes::FromAnchors({{0, 0, 0}, {0, 0, 2}})), 0xb836dc691c07c6c3ull);
  // The same tiles listed backwards must hash alike.
  Layout reversed = shapes::Classic144();
  std::reverse(reversed.anchors.begin(), reversed.anchors.end());
  EXPECT_EQ(LayoutHash(reversed), LayoutHash(shapes::Classic144()));
  // The published manifest's entry of a packaged layout.
  std::ifstream file(std::string(TESS_SOURCE_DIR) + "/resources/boards/standard/001",
                     std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  // If the file could not be read there would be no anchors, and the hash would be its bare start
  // value, which differs from this one.
  EXPECT_EQ(LayoutHashHex(ReadLayout(text).layout), "30490f63b1ff5231");
  Layout moved = shapes::Classic144();
  // Moving a single tile by one column is the smallest change of place, and it must already change
  // the hash.
  moved.anchors.back().column += 1;
  EXPECT_NE(LayoutHash(moved), LayoutHash(shapes::Classic144()));
}

TEST(BoardModel, RepeatedAnchorsDoNotLeaveGhostTiles) {
  Layout layout;
  // Built by hand, because the reader visits each cell once and skips layers past the ninth, so it
  // yields neither a repeated anchor nor one in layer 9. Two of the four entries should become
  // tiles.
  layout.anchors = {{0, 0, 0}, {0, 0, 0}, {0, 0, 2}, {9, 0, 0}};
  const BoardModel board = BuildBoardModel(layout);
  EXPECT_EQ(board.NumTilesInBoard, 2);
  for (int32_t t : board.BoardList) {
    // A cell gives back one index, so a second tile in the same place would find the other's index
    // here and fail.
    EXPECT_EQ(board.TileAt(board.tile(t).Layer, board.tile(t).Row, board.tile(t).Column), t);
  }
}

}  // namespace
}  // namespace game::rules
