/*
 * Checks resource lookup against two small root folders built in a fresh temporary directory, and
 * in a separate test the default roots beside the built program. The two roots hold one path in
 * common with different contents, so the text read back shows which root answered. A file placed
 * next to the roots gives the refused paths a real target, so an empty answer means the path was
 * refused and not merely missing.
 */
#include "engine/res/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {
namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tess-res-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    Put("first/boards/standard/001", "first 001");
    Put("first/text/english", "hello");
    Put("second/boards/standard/001", "second 001");
    Put("second/boards/standard/002", "second 002");
    Put("second/boards/mini/001", "mini");
    // The length is given because the data starts with a NUL, which would otherwise end the string
    // at once.
    Put("second/sounds/hit.ogg", std::string("\0\x01\xff", 3));
    Put("secret", "outside the roots");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Put(const std::string& rel, const std::string& content) {
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel, std::ios::binary) << content;
  }
  Resources Make() const {
    return Resources::WithRoots({(dir_ / "first").string(), (dir_ / "second").string()});
  }
  fs::path dir_;
};

TEST_F(ResourcesTest, EarlierRootsWinAndLaterOnesFillIn) {
  Resources r = Make();
  EXPECT_EQ(r.ReadText("boards/standard/001"), "first 001");
  EXPECT_EQ(r.ReadText("boards/standard/002"), "second 002");
  EXPECT_EQ(r.ReadBytes("sounds/hit.ogg"), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(r.FullPath("boards/standard/002"), (dir_ / "second/boards/standard/002").string());
  EXPECT_TRUE(r.Exists("text/english"));
  EXPECT_FALSE(r.Exists("text/klingon"));
  EXPECT_FALSE(r.Exists("boards/standard"));  // a folder is not a resource
  EXPECT_FALSE(r.ReadText("nothing"));
}

TEST_F(ResourcesTest, ListMergesSortsAndRecurses) {
  Resources r = Make();
  EXPECT_EQ(r.List("boards/standard"), (std::vector<std::string>{"001", "002"}));
  // "boards" holds only folders, so without recursion there is nothing to list.
  EXPECT_EQ(r.List("boards"), std::vector<std::string>{});
  EXPECT_EQ(r.List("boards", true),
            (std::vector<std::string>{"mini/001", "standard/001", "standard/002"}));
  EXPECT_TRUE(r.List("missing").empty());
  EXPECT_TRUE(r.List("../second").empty());
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootsAreRefused) {
  Resources r = Make();
  for (const std::string& bad :
       {std::string("../secret"), std::string("boards/../../secret"), (dir_ / "secret").string(),
        std::string("boards//standard/001"), std::string("./text/english"),
        std::string("text\\english"), std::string(""), std::string("text/english\0x", 14)}) {
    EXPECT_FALSE(r.ReadText(bad)) << bad;
    EXPECT_EQ(r.FullPath(bad), "") << bad;
  }
}

TEST(Resources, DefaultRootsAreThePackagedFoldersBesideTheProgramNeverTheSourceTree) {
  Resources r("/explicit");
  // One explicit root and two packaged ones; the second packaged root exists only in a build that
  // defines TESS_RESOURCES_FROM_BIN.
  ASSERT_EQ(r.roots().size(), 3u);
  EXPECT_EQ(r.root(), "/explicit");
  EXPECT_NE(r.roots()[1].find("/../resources"), std::string::npos);
  EXPECT_NE(r.roots()[2].find("/../share/tessaroon/resources"), std::string::npos);
  const std::filesystem::path source = std::filesystem::path(TESS_SOURCE_DIR) / "resources";
  for (const std::string& root : r.roots()) {
    // The roots contain "..", so they are normalised as text first; otherwise a root that leads to
    // the source folder would still compare as different.
    EXPECT_NE(std::filesystem::path(root).lexically_normal(), source) << root;
  }
  // The build tree's copy holds what the game reads.
  EXPECT_TRUE(r.Exists("boards/standard/001"));
  EXPECT_TRUE(r.Exists("fonts/DejaVuSans.ttf"));
}

}  // namespace
}  // namespace engine
