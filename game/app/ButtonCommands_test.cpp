/*
 * Registers four commands under two owners and checks the lookups before and after one owner's
 * commands are dropped. The owners are plain local ints, because only their addresses are
 * compared.
 */
#include "game/app/ButtonCommands.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ButtonCommandsTest, FindsByFullOrUniqueBareNameAndForgetsRemovedOwners) {
  ButtonCommands commands;
  int hints = 0, shuffles = 0, closes = 0;
  int sceneMain = 0, puzzleMenu = 0;
  commands.Register(&sceneMain, "SceneMain", "ButtonHint", [&] { ++hints; });
  commands.Register(&puzzleMenu, "PuzzleMenuBehaviour", "ButtonShuffle", [&] { ++shuffles; });
  commands.Register(&puzzleMenu, "PuzzleMenuBehaviour", "ButtonClose", [&] { ++closes; });
  // Owner and class are independent: this command belongs to sceneMain, so it outlives the removal
  // of puzzleMenu's commands and leaves the bare "ButtonClose" with a single match.
  commands.Register(&sceneMain, "GameMenuBehaviour", "ButtonClose", [&] { ++closes; });

  EXPECT_TRUE(commands.Invoke("SceneMain.ButtonHint"));
  EXPECT_TRUE(commands.Invoke("ButtonShuffle"));
  EXPECT_EQ(commands.Find("ButtonClose", nullptr), ButtonCommands::Lookup::Ambiguous);
  EXPECT_FALSE(commands.Invoke("ButtonClose"));
  EXPECT_TRUE(commands.Invoke("PuzzleMenuBehaviour.ButtonClose"));
  EXPECT_FALSE(commands.Invoke("SceneMain.ButtonShuffle"));
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(shuffles, 1);
  // Only the full name ran a close command; the ambiguous call before it ran neither.
  EXPECT_EQ(closes, 1);

  commands.RemoveAll(&puzzleMenu);
  EXPECT_EQ(commands.Find("ButtonShuffle", nullptr), ButtonCommands::Lookup::Unknown);
  EXPECT_TRUE(commands.Invoke("ButtonClose"));  // unique again
  EXPECT_EQ(closes, 2);
}

}  // namespace
}  // namespace game
