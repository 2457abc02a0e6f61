// The keyboard focus over the main scene's screens: what each screen offers in which order,
// the keys that walk and use it, and what spoken feedback says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/ScrollArea.h"
#include "engine/speech/RecordingSpeech.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/screens/BoardItems.h"
#include "game/catalogue/screens/BoardListScreen.h"
#include "game/catalogue/screens/CatalogueScreens.h"
#include "game/scene/SceneMainTestSupport.h"
#include "game/settings/Options.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/focus/ScreenFocus.h"
#include "game/ui/options/OptionsBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"

namespace game {
namespace {

using engine::Key;

class ScreenFocusScene : public ::testing::Test {
 protected:
  ScreenFocusScene() { run.Seconds(1.5); }

  SceneMain& main() { return run.main(); }
  const ScreenFocus& focus() { return main().TheScreenFocus(); }
  void Press(const std::string& command) {
    ASSERT_TRUE(run.app.commands().Invoke(command)) << command;
    run.Seconds(1);
  }
  void KeyPress(Key key, bool shift = false, int times = 1) {
    for (int i = 0; i < times; ++i) {
      engine::KeyEvent down{true, key};
      down.mods.shift = shift;
      run.input().Push(down);
      run.Frames(1);
      engine::KeyEvent up = down;
      up.pressed = false;
      run.input().Push(up);
      run.Frames(1);
    }
  }
  // The names of the first `n` targets, in the order the focus walks them.
  std::string Order(size_t n) {
    std::string out;
    const auto& items = focus().Ordered();
    for (size_t i = 0; i < items.size() && i < n; ++i) {
      out += (out.empty() ? "" : " ") + items[i].node->name();
    }
    return out;
  }
  std::string Focused() {
    const FocusItem* item = focus().Focused();
    return item ? item->node->name() : "";
  }
  engine::RecordingSpeech& speech() {
    return dynamic_cast<engine::RecordingSpeech&>(*run.app.services().speech);
  }
  std::string LastSaid() {
    const auto& said = speech().said();
    return said.empty() ? "" : said.back().text;
  }

  testing::MainSceneRun run;
};

TEST_F(ScreenFocusScene, EveryScreenOffersItsTargetsInReadingOrderScreenBeforeBar) {
  const struct {
    const char* command;  // opens the screen; empty: the title at the first start
    const char* order;    // its first targets
  } screens[] = {
      {"", "ButtonTutorialMessage"},
      {"SceneMain.ButtonMenu", "ButtonBoards ButtonOptions ButtonGoals ButtonClose ButtonExit"},
      // The screen's own targets first, the bar over it after them.
      {"GameMenuBehaviour.ButtonBoards",
       "ButtonClose Item-000 Item-001 Item-002 Item-003 Item-004 Item-005 Item-006 Item-007 "
       "Item-008 Item-009 Item-010 Item-011 Item-012 Item-013 Item-014 Item-016 Item-017 "
       "Item-018 Item-019 Item-020 Item-021 ButtonBoards ButtonOptions"},
      {"GameMenuBehaviour.ButtonOptions",
       "ButtonClose ScollBarMusic ScollBarSound ButtonLanguage GoCheckboxSpokenFeedback "
       "GoCheckboxShadows GoCheckboxTime GoCheckboxMatchesLeft GoCheckboxQuickMatch "
       "GoCheckboxSortOnStars GoCheckboxNotifications GoCheckboxRelevantAds GoCheckboxFullscreen "
       "ScBackground-01 ScBackground-02"},
      {"GameMenuBehaviour.ButtonGoals", "ButtonClose Item-000 Item-001 Item-002"},
      // Offline the accounts screen holds only its close button until a screen of it shows.
      {"QuorvinAccountsBehavior.ShowPanel", "ButtonClose ButtonBoards"},
      {"QuorvinAccountsBehavior.ShowLogin",
       "ButtonClose inputLoginEmail inputLoginPassword ButtonSubmitLogin ButtonRetrievePwd "
       "ButtonBoards"},
  };
  for (const auto& s : screens) {
    if (*s.command) Press(s.command);
    // Offline, the accounts screen opens with a message box: its button has the keys first.
    if (main().TheMessageBoxBehaviour->IsActive) {
      EXPECT_FALSE(main().ScreenHasKeyFocus());
      EXPECT_EQ(main().TheMessageBoxBehaviour->FocusedButton(),
                main().TheMessageBoxBehaviour->GoButtonOk);
      KeyPress(Key::Return);
      run.Seconds(0.5);
    }
    const std::string order = Order(60);
    EXPECT_EQ(order.substr(0, std::string(s.order).size()), s.order) << s.command << ": " << order;
    EXPECT_TRUE(main().ScreenHasKeyFocus()) << s.command;
    EXPECT_EQ(Focused(), Order(1)) << "a new screen starts at its first target";
  }
}

TEST_F(ScreenFocusScene, KeysAloneOpenTheListsScrollToTheFocusedRowAndStartItsBoard) {
  KeyPress(Key::Back);  // the desktop's Escape opens the menu, which then holds the keys
  run.Seconds(1);
  EXPECT_EQ(Focused(), "ButtonBoards");
  KeyPress(Key::Return);
  run.Seconds(1);
  EXPECT_EQ(main().CurrentMainPanel, main().TheBoardGroupList);
  KeyPress(Key::Down, false, 2);
  EXPECT_EQ(LastSaid(), "");  // speech is off
  EXPECT_EQ(Focused(), "Item-001");
  KeyPress(Key::Return);
  run.Seconds(1);
  ASSERT_EQ(main().CurrentMainPanel, main().TheBoardList);
  EXPECT_EQ(Focused(), "ButtonClose");
  engine::ScrollArea& list = *main().TheCatalogueScreens->boardList->list.area;
  EXPECT_FLOAT_EQ(list.scroll(), 0);
  // Filters, then rows: the 21st row lies below the window until the focus reaches it.
  KeyPress(Key::Tab, false, 3 + 21);
  EXPECT_EQ(Focused(), "Item-020");
  EXPECT_GT(list.scroll(), 0);
  const FocusItem& row = *focus().Focused();
  const engine::Rect box = row.WorldBox();
  const engine::Vec3 window = list.node().WorldPosition();
  EXPECT_GE(box.y, window.y - list.size.y / 2);
  EXPECT_LE(box.y + box.h, window.y + list.size.y / 2);
  KeyPress(Key::Tab, true);
  EXPECT_EQ(Focused(), "Item-019");
  KeyPress(Key::Return);
  run.Seconds(2);
  EXPECT_EQ(main().CurrentBoardFile(), "standard/020");
  EXPECT_TRUE(main().IsBoardPlaying());
  EXPECT_FALSE(main().ScreenHasKeyFocus());
  EXPECT_EQ(main().Router().Focus(), "board");
}

TEST_F(ScreenFocusScene, OnlyAMenuTheKeysOpenedTakesTheKeysFromTheBoard) {
  ASSERT_TRUE(main().SelectBoardFile("standard/001"));
  run.Seconds(2);
  EXPECT_EQ(main().Router().Focus(), "board");
  Press("SceneMain.ButtonHint");  // opens the puzzle menu on its own
  ASSERT_TRUE(main().ThePuzzleMenuBehaviour->IsShowing());
  EXPECT_EQ(main().Router().Focus(), "board");
  KeyPress(Key::Back);  // closes the puzzle menu
  run.Seconds(1);
  KeyPress(Key::Back);  // opens the game menu from the keyboard
  run.Seconds(1);
  ASSERT_TRUE(main().TheGameMenuBehaviour->IsShowing());
  EXPECT_EQ(main().Router().Focus(), "screen");
  EXPECT_EQ(Focused(), "ButtonBoards");
  KeyPress(Key::Back);
  run.Seconds(1);
  EXPECT_EQ(main().Router().Focus(), "board");
}

TEST_F(ScreenFocusScene, TheSpokenFeedbackRowSpeaksAtOnceAndIsKeptLikeTheOthers) {
  Options& options = *run.app.globals().options;
  ASSERT_FALSE(options.SpokenFeedback);
  Press("SceneMain.ButtonMenu");
  Press("GameMenuBehaviour.ButtonOptions");
  // The first key shows the ring where the focus is; four more reach the row.
  KeyPress(Key::Down, false, 5);
  EXPECT_EQ(Focused(), "GoCheckboxSpokenFeedback");
  EXPECT_TRUE(focus().RingShown());
  EXPECT_EQ(LastSaid(), "");
  KeyPress(Key::Return);
  EXPECT_TRUE(options.SpokenFeedback);
  EXPECT_EQ(LastSaid(), "Spoken feedback, check box, on");
  KeyPress(Key::Down);
  EXPECT_EQ(LastSaid(), "Darken blocked tiles, check box, on");
  // The music slider moves by a tenth for each Left or Right.
  KeyPress(Key::Up, false, 4);
  EXPECT_EQ(Focused(), "ScollBarMusic");
  const float before = options.MusicVolume;
  KeyPress(Key::Right);
  EXPECT_NEAR(options.MusicVolume, before + 0.1f, 1e-4);
  EXPECT_EQ(LastSaid().rfind("Music volume, slider, ", 0), 0u) << LastSaid();
  Press("GameMenuBehaviour.ButtonClose");
  EXPECT_TRUE(options.SpokenFeedback);
  Press("SceneMain.ButtonMenu");
  Press("GameMenuBehaviour.ButtonOptions");
  auto* screen = dynamic_cast<OptionsBehaviour*>(main().TheOptionsScreen);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->ToggleSpokenFeedback.value);
}

TEST_F(ScreenFocusScene, AGroupOfTheSecondSectionIsSpokenWithTheSectionsName) {
  run.app.globals().options->SpokenFeedback = true;
  Press("SceneMain.ButtonMenu");
  Press("GameMenuBehaviour.ButtonBoards");
  ASSERT_EQ(main().CurrentMainPanel, main().TheBoardGroupList);
  const auto& packs = main().TheBoardGroups->PackGroups();
  ASSERT_FALSE(packs.empty());
  // Down row by row until the first group of each section has been spoken.
  std::string mainSaid, packSaid;
  for (int i = 0; i < 80 && packSaid.empty(); ++i) {
    KeyPress(Key::Down);
    const FocusItem* item = focus().Focused();
    auto* row = item ? item->node->GetComponent<BoardGroupItem>() : nullptr;
    if (!row || !row->group) continue;
    const bool pack = std::find(packs.begin(), packs.end(), row->group) != packs.end();
    std::string& said = pack ? packSaid : mainSaid;
    if (said.empty()) said = LastSaid();
  }
  ASSERT_FALSE(mainSaid.empty());
  ASSERT_FALSE(packSaid.empty());
  EXPECT_EQ(mainSaid.rfind("Boards ", 0), 0u) << mainSaid;
  EXPECT_EQ(packSaid.rfind("Premium boards: Boards ", 0), 0u) << packSaid;
}

}  // namespace
}  // namespace game
