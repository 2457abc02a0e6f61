/*
 * Runs the command in process on fixture folders and on files written to a temporary folder, then
 * compares the exit code, the summary line and the problem lines. The deal checker and the
 * manifest reader are also tested directly, on a small board built by hand and on literal manifest
 * text. The fixtures are found through the source directory set at build time, so the tests need
 * the source tree.
 */
#include "game/automation/VerifyLayouts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "game/automation/CliCommands.h"
#include "game/automation/LayoutDeal.h"
#include "game/automation/LayoutManifest.h"
#include "game/board/rules/LayoutReader.h"

namespace game::automation {
namespace {

const std::string kFixtures = std::string(TESS_SOURCE_DIR) + "/tests/fixtures/layouts/verify/";

struct Result {
  int code;
  std::string out, err;
  // The summary is the last thing written to `out`. Without a line break left, rfind gives npos,
  // and npos + 1 wraps to 0, so a single line comes back whole.
  std::string LastLine() const {
    std::string s = out;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') + 1);
  }
};

Result Verify(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunVerifyLayoutsCli(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(VerifyLayouts, GoodFixturePasses) {
  const Result r = Verify({"--boards", kFixtures + "good", "--deals", "3", "--seed", "5"});
  EXPECT_EQ(r.code, 0) << r.out;
  // rfind from position 0 tests for a prefix; the number of restarts is left open.
  EXPECT_EQ(r.LastLine().rfind("layouts: 1, deals: 3, restarts: ", 0), 0u) << r.LastLine();
  EXPECT_NE(r.LastLine().find(", failed: 0"), std::string::npos);
  // The first colon of the output must be the one after the 7 letters of "layouts"; any problem
  // line before the summary would bring an earlier one.
  EXPECT_EQ(r.out.find(':'), r.out.find("layouts:") + 7) << "no problem lines: " << r.out;
}

TEST(VerifyLayouts, MalformedChangedOddAndMissingFail) {
  const Result r = Verify({"--boards", kFixtures + "mixed", "--deals", "2"});
  EXPECT_EQ(r.code, 1);
  // changed (shape differs), odd (odd anchors), short-row (malformed), gone (missing).
  EXPECT_EQ(r.LastLine().rfind("layouts: 4, deals: 4, ", 0), 0u) << r.LastLine();
  EXPECT_NE(r.LastLine().find(", failed: 4"), std::string::npos) << r.LastLine();
  // In the first text "changed" stands twice: once as the layout's name, once as the start of the
  // problem.
  for (const char* problem :
       {"changed: changed: the manifest pins 8ddde08f799e7dcc", "odd: ", "short-row: line ",
        "gone: in the manifest but missing", "manifest: line 7: "}) {
    EXPECT_NE(r.out.find(problem), std::string::npos) << problem << "\n" << r.out;
  }
  EXPECT_EQ(r.out.find("pyramid:"), std::string::npos) << r.out;
}

TEST(VerifyLayouts, AnotherManifestAndArguments) {
  // The good folder checked against the mixed manifest: pyramid passes, but the manifest
  // lists layouts that are not there.
  Result r = Verify({"--boards", kFixtures + "good", "--manifest", kFixtures + "mixed/manifest.txt",
                     "--deals", "0"});
  EXPECT_EQ(r.code, 1);
  // One layout is present and passes; the 4 failures are all names that only the manifest has.
  EXPECT_EQ(r.LastLine(), "layouts: 1, deals: 0, restarts: 0, fallbacks: 0, failed: 4");
  r = Verify({"--boards", kFixtures + "nowhere"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("no layouts found"), std::string::npos);
  // Usage errors: a value that is no number, a manifest without a folder, and a stray word.
  EXPECT_EQ(Verify({"--deals", "many"}).code, 2);
  EXPECT_EQ(Verify({"--manifest", "m.txt"}).code, 2);
  EXPECT_EQ(Verify({"extra"}).code, 2);
}

// Layouts that the game still reads but that are not in the file's form fail, each with its
// cause and line: LF line ends, rows past column 35, characters other than 0 and 1.
TEST(VerifyLayouts, FormIssuesNameTheCauseAndTheLine) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that overlap out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("h-verify-form-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string good = rules::WriteLayoutText({{0, 3, 4}, {0, 3, 6}}, "form");
  std::string lf = good, longRow = good, stray = good;
  // Only the carriage return is erased, which leaves a bare LF.
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  // Skips the line break after the "Layer" line and the 36 columns of row 0, so that row grows to
  // 40 characters.
  longRow.insert(longRow.find("\r\n", longRow.find("Layer")) + 2 + 36, "0000");  // row 0
  // The "Layer" line takes 9 characters with its CRLF and each row 36 + 2 = 38, so this is 9 + 76
  // + 1 = 86 characters past the start of "Layer".
  stray[stray.find("Layer") + 9 + 38 * 2 + 1] = '2';                             // row 2, column 1
  std::string manifest = "# fixture manifest: <file> <hash>\n";
  for (const auto& [name, text] : {std::pair{"lf", lf}, {"long", longRow}, {"stray", stray}}) {
    // Binary mode keeps the line ends as they are, and the temporary stream closes the file at the
    // end of the statement, before the command reads it.
    std::ofstream(dir / name, std::ios::binary) << text;
    manifest +=
        std::string(name) + " " + rules::LayoutHashHex(rules::ReadLayout(good).layout) + "\n";
  }
  std::ofstream(dir / "manifest.txt", std::ios::binary) << manifest;
  const Result r = Verify({"--boards", dir.string(), "--deals", "1"});
  fs::remove_all(dir);
  EXPECT_EQ(r.code, 1);
  for (const char* problem :
       {"lf: line 0: the line ends in LF alone; the lines of a layout end in CRLF",
        "lf: layout has no tiles",
        "long: line 2: row 0 of layer 0 has 40 characters, only the first 36 are read",
        "stray: line 4: row 2 of layer 0 has '2' at column 1; a row holds only 0 and 1"}) {
    EXPECT_NE(r.out.find(problem), std::string::npos) << problem << "\n" << r.out;
  }
  EXPECT_NE(r.LastLine().find(", failed: 3"), std::string::npos) << r.LastLine();
}

// Two stacks of two: the bottom tiles are covered until the tops are gone.
LayoutDeal TwoStacks(std::vector<rules::DealtPair> pairs, int32_t bottomFace) {
  rules::Layout layout;
  // The order gives the tile indices used below: 0 and 1 are the bottom tiles, 2 and 3 lie on
  // them.
  layout.anchors = {{0, 6, 10}, {0, 6, 14}, {1, 6, 10}, {1, 6, 14}};
  LayoutDeal deal;
  deal.board = rules::BuildBoardModel(layout);
  // The tops match with face 1; the bottoms match only when `bottomFace` is 2.
  const int32_t faces[] = {bottomFace, 2, 1, 1};
  for (int32_t t = 0; t < 4; ++t) deal.board.tile(t).TileType = faces[t];
  deal.result.playable = true;
  deal.result.pairs = std::move(pairs);
  return deal;
}

TEST(CheckDealClears, FindsEveryKindOfBadDeal) {
  EXPECT_EQ(CheckDealClears(TwoStacks({{2, 3, 1}, {0, 1, 2}}, 2), 42), "");
  EXPECT_EQ(CheckDealClears(TwoStacks({{0, 1, 2}, {2, 3, 1}}, 2), 42),
            "pair 0: a tile that is not free");
  EXPECT_EQ(CheckDealClears(TwoStacks({{2, 3, 1}, {0, 1, 2}}, 5), 42), "pair 1: faces 5 and 2");
  // The faces are equal, but with a set of 1 face a 2 is out of range.
  EXPECT_EQ(CheckDealClears(TwoStacks({{2, 3, 1}, {0, 1, 2}}, 2), 1), "pair 1: faces 2 and 2");
  EXPECT_EQ(CheckDealClears(TwoStacks({{2, 3, 1}}, 2), 42), "1 pairs for 4 tiles");
  EXPECT_EQ(CheckDealClears(TwoStacks({{2, 3, 1}, {2, 3, 1}}, 2), 42),
            "pair 1: a tile removed twice");
  LayoutDeal failed = TwoStacks({}, 2);
  failed.result.playable = false;
  EXPECT_EQ(CheckDealClears(failed, 42), "the deal failed");
}

TEST(LayoutManifest, HashIsTheManifestsCanonicalForm) {
  rules::Layout layout;
  // Given out of order on purpose: the hash must not depend on the order of the anchors.
  layout.anchors = {{1, 2, 3}, {0, 0, 10}};
  // FNV-1a 64 of "0,0,10;1,2,3;" (sorted), computed independently.
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : std::string("0,0,10;1,2,3;")) {
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001b3ull;
  }
  EXPECT_EQ(rules::LayoutHash(layout), h);
  EXPECT_EQ(rules::LayoutHashHex(layout).size(), 16u);

  const LayoutManifest m = ReadLayoutManifest(
      "# header\r\nstandard/001 30490f63b1ff5231\r\n\nbad line\nx 30490F63B1FF5231\n"
      "standard/001 30490f63b1ff5231\n");
  EXPECT_EQ(m.hashes.size(), 1u);
  EXPECT_EQ(m.hashes.at("standard/001"), "30490f63b1ff5231");
  ASSERT_EQ(m.errors.size(), 3u);
  EXPECT_EQ(m.errors[0].rfind("line 4:", 0), 0u);
  EXPECT_NE(m.errors[2].find("listed twice"), std::string::npos);
}

}  // namespace
}  // namespace game::automation
