/*
 * Drives the main scene end to end. A MainSceneRun boots the game offscreen, input events or
 * direct calls on the scene's members act on it, and frames are stepped until slides, deals and
 * delayed actions have settled. The SceneMainStart tests boot their own game, while those on the
 * SecondLaunch fixture begin after an earlier run has used up the first launch, the two runs being
 * joined only by the preferences in a TempDataDir. Timing decides what a check sees: straight
 * after a call a bar reports that it has begun to show or hide, and only after enough frames is it
 * in place or inactive.
 */
#include "game/scene/SceneMain.h"

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/BoardKeyboard.h"
#include "game/board/UndoSlide.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/goals/GoalManager.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/platform/QvLibrary.h"
#include "game/scene/HudCounters.h"
#include "game/scene/SceneMainTestSupport.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/PopupProgressBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/panels/StartupBehaviour.h"
#include "game/ui/stars/FinishedBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"

namespace game {
namespace {

using testing::MainSceneRun;
using testing::TempDataDir;
using PANEL_STATE = QuorvinPanel::PANEL_STATE;

// A null node counts as not shown, and so does an active node under an inactive ancestor. A test
// that expects false therefore also passes when the node was not built at all.
bool Shown(const engine::Node* n) {
  return n && n->ActiveInHierarchy();
}

// No data folder is given, so no earlier run can have left preferences behind and this boot counts
// as the first launch.
TEST(SceneMainStart, FirstLaunchShowsTheTapMessageAndSavesThatItHasRun) {
  MainSceneRun run;
  run.Seconds(1);
  SceneMain& m = run.main();
  StartupBehaviour& title = *m.TheStartupBehaviour;
  EXPECT_TRUE(m.wasFirstLaunch);
  EXPECT_TRUE(m.TheTutorial->TutorialTouchMessage);
  EXPECT_TRUE(Shown(&title.trans()));
  EXPECT_TRUE(Shown(title.ButtonTutorialMessage));
  EXPECT_FALSE(Shown(title.GoButtonPlay));
  EXPECT_FALSE(Shown(m.GoButtonMenu));
  EXPECT_FALSE(Shown(m.GoButtonPuzzleMenu));
  // The first tile set arrived, but the tutorial waits for the tap: no board, no menu.
  EXPECT_TRUE(m.startupLoadTileset);
  EXPECT_EQ(m.TheBoard->BoardState, Board::BOARD_STATE::NONE);
  EXPECT_FALSE(m.TheGameMenuBehaviour->IsActive);
  // The fallback is true, so a key that was not written would fail here; only a stored false
  // passes. The marker below works the same way, with an empty fallback against "x".
  EXPECT_FALSE(testing::SaveOf(run.app).GetBool("s.o.FirstLaunch", true));
  EXPECT_EQ(testing::SaveOf(run.app).GetString("s.o.ShownUpdateMessage", ""), "x");
  // Fatal, because front() on an empty log would be undefined behaviour.
  ASSERT_FALSE(m.analyticsLog.empty());
  EXPECT_EQ(m.analyticsLog.front(), "QuorvinPlatform Parameter=PC");
  EXPECT_TRUE(m.hasRunLateStartStartup);
  EXPECT_EQ(m.TransformPanelFps, nullptr);

  // The message blinks: fully faded in after one second, out again after the next.
  const float a0 = title.TutorialMessageLabel->node().color.a;
  // Half a second is 30 frames, a quarter of the two-second blink, so the alpha has to differ. A
  // whole cycle later it could be the same again.
  run.Seconds(0.5);
  EXPECT_NE(title.TutorialMessageLabel->node().color.a, a0);
  // Label and shadow fade together.
  ASSERT_NE(title.TutorialMessageShadow, nullptr);
  EXPECT_FLOAT_EQ(title.TutorialMessageShadow->node().color.a,
                  title.TutorialMessageLabel->node().color.a);

  // The first tap anywhere on the title starts the tutorial board.
  run.TapPixel({200, 600});
  run.Seconds(1);
  EXPECT_FALSE(m.TheTutorial->TutorialTouchMessage);
  EXPECT_FALSE(Shown(&title.trans()));
  EXPECT_EQ(m.TheBoard->BoardState, Board::BOARD_STATE::PLAYING);
  EXPECT_EQ(m.TheBoard->BoardFile, Board::TUTORIAL_BOARD);
  ASSERT_TRUE(m.CurrentRecord());
  EXPECT_EQ(m.CurrentRecord(), m.TheBoardGroups->TutorialBoardData);
  // The tutorial's message asks for matches; the menus wait meanwhile.
  EXPECT_TRUE(m.TheTutorial->IsActive);
  EXPECT_TRUE(m.TheTutorial->TutorialMatchMessage);
  EXPECT_FALSE(Shown(m.GoButtonMenu));

  // Three matches (two asked, then the last one) close the tutorial.
  Board& b = *m.TheBoard;
  // The dealt pairs are taken in their own order, and the size check keeps a smaller deal from
  // being read past its end. The second after each pair gives its match time to play out before
  // the next tap.
  for (size_t i = 0; i < 3 && i < b.DealtPairs.size(); ++i) {
    run.TapPixel(b.TileHitCenterPixel(*b.TileOf(b.DealtPairs[i].tileA)));
    run.TapPixel(b.TileHitCenterPixel(*b.TileOf(b.DealtPairs[i].tileB)));
    run.Seconds(1);
  }
  run.Seconds(1);
  EXPECT_FALSE(m.TheTutorial->IsActive);
  EXPECT_FALSE(m.TheTutorial->TutorialLastMessage);
  // Three pairs of two tiles are gone, hence 6 fewer than the board holds.
  EXPECT_EQ(m.TheBoard->NumTilesLeft(), m.TheBoard->NumTilesInBoard() - 6);
}

// What the scene keeps is what its part builders made, each where its name says: a field
// handed the wrong part of a builder's result would act on another panel.
TEST(SceneMainStart, EachKeptPartIsTheNodeItsBuilderNamedInTheScenesTree) {
  MainSceneRun run;
  SceneMain& m = run.main();
  // Climbs the parents until it meets the scene's own node. A null node, or one hanging in another
  // tree, runs out of parents and gives false.
  const auto within = [&m](const engine::Node* n) {
    for (; n; n = n->parent()) {
      if (n == &m.node()) return true;
    }
    return false;
  };
  // A null name skips the name check and a null holder skips the component check. The two sprite
  // rows test their pointer before asking for its node, so a missing sprite fails the null
  // assertion in the loop instead of crashing while the table is filled.
  const struct {
    const engine::Node* node;
    const char* name;
    const engine::Component* holder;  // the component that sits on the node, if one does
  } parts[] = {
      {m.GoUndoList, "GoUndoList", nullptr},
      {m.GoButtonMenu, "GoButtonMenu", nullptr},
      {m.GoButtonPuzzleMenu, "GoButtonPuzzleMenu", nullptr},
      {m.TransformPanelStars, "TransformPanelStars", nullptr},
      {m.TransformPanelLeftGameMenu, "TransformPanelLeftGameMenu", m.TheGameMenuBehaviour},
      {m.TransformPanelLeftPuzzleMenu, "TransformPanelLeftPuzzleMenu", m.ThePuzzleMenuBehaviour},
      {m.TransformPanelRightStartup, "TransformPanelRightStartup", m.TheStartupBehaviour},
      {m.TransformPanelRightBoardsGroups, "TransformPanelRightBoardsGroups", m.TheBoardGroupList},
      {m.TransformPanelRightBoards, "TransformPanelRightBoards", m.TheBoardList},
      {m.TransformPanelRightDaily, "TransformPanelRightDaily", m.TheDailyScreenBehaviour},
      {m.TransformPanelRightGoals, "TransformPanelRightGoals", m.TheGoalList},
      {m.TransformPanelRightHelp, "TransformPanelRightHelp", m.TheHelpBehaviour},
      {m.TransformPanelRightCredits, "TransformPanelRightCredits", m.TheCreditsBehaviour},
      {m.TransformPanelNoMoreMatches, "TransformPanelNoMoreMatches", nullptr},
      {m.TransformPanelFinished, "TransformPanelFinished", nullptr},
      {m.TransformPanelFinishedWindow, "TransformPanelFinishedWindow", nullptr},
      {m.TransformPanelMessageBox, nullptr, m.TheMessageBoxBehaviour},
      {m.TransformPanelPopupMessage, nullptr, m.ThePopupMessageBehaviour},
      {m.TransformPanelPopupProgress, nullptr, m.ThePopupProgressBehaviour},
      {m.TransformPanelQuorvinAdBanner, "TransformPanelQuorvinAdBanner", nullptr},
      {m.TransformPanelQuorvinAdInterstitial, "TransformPanelQuorvinAdInterstitial", nullptr},
      {m.SpriteBlackBackground ? &m.SpriteBlackBackground->node() : nullptr,
       "SpriteBlackBackground", nullptr},
      {m.SpriteOverlayBlackBackground ? &m.SpriteOverlayBlackBackground->node() : nullptr,
       "SpriteOverlayBlackBackground", nullptr},
  };
  for (const auto& p : parts) {
    SCOPED_TRACE(p.name ? p.name : "a panel's own node");
    // Fatal, since the name check below reads through the pointer.
    ASSERT_NE(p.node, nullptr);
    EXPECT_TRUE(within(p.node));
    if (p.name) {
      EXPECT_EQ(p.node->name(), p.name);
    }
    if (p.holder) {
      EXPECT_EQ(&p.holder->node(), p.node);
    }
  }
  // The board makes its undo list itself, and BuildBoardPart then hangs it under the holder that
  // slides.
  EXPECT_EQ(m.TheBoard->TransformUndoList->parent(), m.GoUndoList);
  EXPECT_EQ(&m.TheBoardKeyboard->node(), &m.TheBoard->node());
  // The scene keeps its own pointers to labels that belong to the counters, so both must lead to
  // the same label; otherwise hiding the time through the scene would leave the visible one
  // standing.
  EXPECT_EQ(m.TextTime, m.TheCounters->TextTime);
  EXPECT_EQ(m.TextMatchesLeftShadow, m.TheCounters->TextMatchesLeftShadow);
  EXPECT_TRUE(within(&m.TheStarsBehaviour->node()));
  EXPECT_TRUE(within(&m.TheFinishedBehaviour->node()));
}

TEST(SceneMainStart, TheStartSchedulesTheThreeWeeklyRemindersWhenNotificationsAreOn) {
  MainSceneRun run;
  ASSERT_TRUE(Globals::Get().platform);
  QvLibrary* lib = &Globals::Get().platform->library();
  DesktopReminders* desktop = lib->desktop();
  ASSERT_TRUE(desktop);
  ASSERT_TRUE(Globals::Get().options->Notifications);  // on by default
  // Fatal, so that front() below has an entry to read.
  ASSERT_EQ(desktop->scheduled().size(), 3u);
  const ReminderSettings& first = desktop->scheduled().front().settings;
  // Joined, so one search finds a '#' in either text. The emptiness check fails only when both are
  // empty.
  const std::string text = first.title + first.tickerText;
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find('#'), std::string::npos);
}

TEST(SceneMainStart, PrivacyQuestionOfAFirstLaunchStaysUntilAccepted) {
  MainSceneRun run;
  Globals::Get().platformType = PlatformType::GooglePlay;  // before the late start asks
  // The boot has run only 3 frames; these 60 more bring the late start, which puts the question
  // according to the platform set above.
  run.Seconds(1);
  MessageBoxBehaviour& box = *run.main().TheMessageBoxBehaviour;
  ASSERT_TRUE(box.CurrentItem);
  EXPECT_EQ(box.CurrentItem->msgBoxType, MessageBoxBehaviour::MSGBOX_TYPE::YES_NO);
  EXPECT_EQ(box.CurrentItem->message.find('#'), std::string::npos);
  EXPECT_NE(box.CurrentItem->message.find("Tessaroon"), std::string::npos);
  EXPECT_TRUE(Globals::Get().options->askedAdsConsent);
  // The cast gives null unless the services hold the fake device, whose list of opened addresses
  // the checks below read.
  auto* device = dynamic_cast<engine::FakeDevice*>(run.app.services().device.get());
  ASSERT_TRUE(device);
  // The buttons are not the usual yes and no here: confirming opens the page and leaves the
  // question standing, and only cancelling accepts and closes it.
  box.ButtonConfirm();  // view the page: without a server there is none to open
  EXPECT_TRUE(box.CurrentItem);
  EXPECT_TRUE(device->opened_urls.empty());
  Globals::Get().onlineOptions->UseServer("https://server.test");
  box.ButtonConfirm();  // the box stays
  EXPECT_TRUE(box.CurrentItem);
  // The whole list is compared, so this also shows that the first confirm added nothing and the
  // second opened exactly one page.
  EXPECT_EQ(device->opened_urls, std::vector<std::string>{"https://server.test/privacy.html"});
  box.ButtonCancel();  // accept
  EXPECT_FALSE(box.CurrentItem);
}

TEST(SceneMainStart, SecondLaunchWithoutABoardShowsThePlayButtonAndClosesTheMenuAgain) {
  // Declared before both runs and so destroyed after them: the folder is still there while either
  // App is using it.
  TempDataDir data("second");
  {
    // The inner scope destroys the first App before the second one boots on the same folder.
    MainSceneRun first(data.path());
    first.Seconds(1);
    first.app.runtime().Quit();
  }
  MainSceneRun run(data.path());
  SceneMain& m = run.main();
  EXPECT_FALSE(m.wasFirstLaunch);
  // By now the first tile set has been applied: the menu was opened and closed in one step.
  EXPECT_TRUE(m.startupLoadTileset);
  // A bar on its way out still counts as active; IsActive drops only when the slide has ended,
  // which the second below allows for.
  EXPECT_TRUE(m.TheGameMenuBehaviour->IsActive);
  EXPECT_EQ(m.TheGameMenuBehaviour->PanelState, PANEL_STATE::HIDING);
  run.Seconds(1);
  EXPECT_FALSE(m.TheGameMenuBehaviour->IsActive);
  EXPECT_TRUE(Shown(&m.TheStartupBehaviour->trans()));
  EXPECT_TRUE(Shown(m.TheStartupBehaviour->GoButtonPlay));
  EXPECT_FALSE(Shown(m.TheStartupBehaviour->ButtonTutorialMessage));
  EXPECT_TRUE(Shown(m.GoButtonMenu));
  EXPECT_FALSE(Shown(m.GoButtonPuzzleMenu));
  EXPECT_FALSE(m.showUpdateMessage);

  // The play button deals the first standard board.
  run.TapNode(m.TheStartupBehaviour->GoButtonPlay);
  run.Seconds(2);
  EXPECT_EQ(m.TheBoard->BoardFile, "standard/001");
  EXPECT_EQ(m.TheBoard->BoardState, Board::BOARD_STATE::PLAYING);
  EXPECT_FALSE(Shown(&m.TheStartupBehaviour->trans()));
  EXPECT_TRUE(Shown(m.GoButtonPuzzleMenu));
}

TEST(SceneMainStart, AnOlderUpdateMarkerShowsTheUpdateMessageOnce) {
  TempDataDir data("update");
  {
    MainSceneRun first(data.path());
    first.Seconds(1);
    Globals::Get().options->ShownUpdateMessage = "2.3";
    first.app.runtime().Quit();
  }
  MainSceneRun run(data.path());
  // A desktop build has no update message, whatever the marker says; the marker is reset.
  EXPECT_FALSE(run.main().showUpdateMessage);
  EXPECT_EQ(Globals::Get().options->ShownUpdateMessage, "x");
}

// A second launch with nothing in progress, title on screen and the menu closed.
struct SecondLaunch : ::testing::Test {
  // The first run exists only to use up the first launch. It is quit and destroyed before the run
  // that the tests use is made, which is why that one is held by pointer and not built with the
  // fixture.
  void SetUp() override {
    {
      MainSceneRun first(data.path());
      first.Seconds(0.5);
      first.app.runtime().Quit();
    }
    run = std::make_unique<MainSceneRun>(data.path());
    // At boot the game menu is opened and closed in one step. This second lets that slide end, so
    // each test starts with the bar at rest.
    run->Seconds(1);
  }
  SceneMain& m() { return run->main(); }
  // A failed ASSERT leaves only this helper, not the test that called it. The 2.5 seconds are 150
  // frames, enough for the deal to reach PLAYING.
  void StartBoard() {
    ASSERT_TRUE(m().SelectBoardFile("standard/001"));
    run->Seconds(2.5);
    ASSERT_EQ(m().TheBoard->BoardState, Board::BOARD_STATE::PLAYING);
  }
  // Declared before the run, so the run is destroyed first and its folder after it.
  TempDataDir data{"fixture"};
  std::unique_ptr<MainSceneRun> run;
};

// The same key is pressed in different situations, and each press must do one thing only. HIDING
// is also the resting state of a closed bar, so checking for it shows that a bar was not opened as
// well.
TEST_F(SecondLaunch, BackKeyTakesTheFirstCaseThatApplies) {
  GameMenuBehaviour& menu = *m().TheGameMenuBehaviour;
  // Nothing open on a desktop: the back key opens the game menu, and closes it again.
  run->ReleaseKey(engine::Key::Back);
  EXPECT_EQ(menu.PanelState, PANEL_STATE::SHOWING);
  // A group's board list open: back returns to the groups, the menu stays.
  m().TheBoardList->Activate();
  // A key release acts on what is current at that moment, so the list gets two frames to become
  // the main panel first.
  run->Frames(2);
  run->ReleaseKey(engine::Key::Back);
  EXPECT_EQ(m().CurrentMainPanel, m().TheBoardGroupList);
  EXPECT_EQ(menu.PanelState, PANEL_STATE::SHOWING);
  run->ReleaseKey(engine::Key::Back);
  EXPECT_EQ(menu.PanelState, PANEL_STATE::HIDING);
  EXPECT_EQ(m().CurrentMainPanel, nullptr);
  run->Seconds(1);

  // The puzzle menu showing: back closes it.
  StartBoard();
  m().ThePuzzleMenuBehaviour->Activate();
  run->Seconds(0.6);
  run->ReleaseKey(engine::Key::Back);
  EXPECT_EQ(m().ThePuzzleMenuBehaviour->PanelState, PANEL_STATE::HIDING);
  EXPECT_EQ(menu.PanelState, PANEL_STATE::HIDING);
  run->Seconds(1);

  // A question waiting: back answers "no" and nothing else moves.
  m().ButtonRestartBoard();
  // Fatal, because without a waiting question the back key would go on to the menus and the checks
  // below would describe another case.
  ASSERT_TRUE(m().TheMessageBoxBehaviour->IsActive);
  run->ReleaseKey(engine::Key::Back);
  EXPECT_FALSE(m().TheMessageBoxBehaviour->IsActive);
  EXPECT_EQ(menu.PanelState, PANEL_STATE::HIDING);
}

TEST_F(SecondLaunch, BackKeyOnAPhoneCountsTowardsLeavingAndForgetsAfterFiveSeconds) {
  // The platform is switched after boot, so only the handling of the key changes; the start itself
  // ran as on a desktop.
  Globals::Get().platformType = PlatformType::GooglePlay;
  run->ReleaseKey(engine::Key::Back);
  EXPECT_EQ(m().numBackExitTapped, 1);
  // Where a desktop would open the game menu, the press here only raises the count.
  EXPECT_EQ(m().TheGameMenuBehaviour->PanelState, PANEL_STATE::HIDING);
  run->ReleaseKey(engine::Key::Back);
  EXPECT_EQ(m().numBackExitTapped, 2);
  // 312 frames, just past the five seconds after which the count falls back to 0.
  run->Seconds(5.2);
  EXPECT_EQ(m().numBackExitTapped, 0);
  // A press that toggles a menu does not count.
  m().TheGameMenuBehaviour->Activate();
  run->Seconds(0.6);
  run->ReleaseKey(engine::Key::Back);
  // Closing the menu used the press up, so the count stays at 0 although the platform is still a
  // phone.
  EXPECT_EQ(m().numBackExitTapped, 0);
  EXPECT_EQ(m().TheGameMenuBehaviour->PanelState, PANEL_STATE::HIDING);
}

// The title has no puzzle menu button, so the first press must do nothing. Once a board is in play
// the button shows and the same key opens the bar.
TEST_F(SecondLaunch, MenuKeyTogglesThePuzzleMenuOnlyWhenItsButtonShows) {
  run->ReleaseKey(engine::Key::Menu);
  EXPECT_EQ(m().ThePuzzleMenuBehaviour->PanelState, PANEL_STATE::HIDING);
  StartBoard();
  run->ReleaseKey(engine::Key::Menu);
  EXPECT_EQ(m().ThePuzzleMenuBehaviour->PanelState, PANEL_STATE::SHOWING);
}

TEST_F(SecondLaunch, FullScreensReplaceEachOtherAndCloseWithTheirBar) {
  GameMenuBehaviour& menu = *m().TheGameMenuBehaviour;
  StartBoard();
  menu.Activate();
  run->Seconds(0.6);
  menu.ButtonOptions();
  EXPECT_EQ(m().CurrentMainPanel, m().TheOptionsBehaviour);
  EXPECT_FALSE(m().TheBoard->node().active());  // covered by the full screen
  menu.ButtonGoals();
  EXPECT_EQ(m().CurrentMainPanel, m().TheGoalList);
  // The replaced screen is out at once: it is already inactive although no frame has run since the
  // click. The bars, in contrast, stay active until their slide ends.
  EXPECT_EQ(m().TheOptionsBehaviour->PanelState, PANEL_STATE::HIDING);
  EXPECT_FALSE(m().TheOptionsBehaviour->IsActive);
  EXPECT_EQ(menu.SpriteButtonGoals->node().color, GameMenuBehaviour::COLOR_ACTIVE);
  EXPECT_EQ(menu.SpriteButtonOptions->node().color, GameMenuBehaviour::COLOR_NOTACTIVE);
  // A full screen comes from its hide position, not from the parking height.
  EXPECT_EQ(m().TransformPanelRightOptions->localPosition.y,
            m().positions.POSITION_MAIN_PANEL_HIDE.y);

  // Closing the bar takes the full screen with it: both current panels become null and the board,
  // switched off while it was covered, is active again.
  menu.ButtonClose();
  EXPECT_EQ(menu.PanelState, PANEL_STATE::HIDING);
  EXPECT_EQ(m().CurrentMainPanel, nullptr);
  EXPECT_EQ(m().CurrentBarPanel, nullptr);
  EXPECT_TRUE(m().TheBoard->node().active());
  EXPECT_EQ(menu.SpriteButtonGoals->node().color, GameMenuBehaviour::COLOR_NOTACTIVE);

  // The two bars replace each other too.
  menu.Activate();
  m().ThePuzzleMenuBehaviour->Activate();
  EXPECT_EQ(m().CurrentBarPanel, m().ThePuzzleMenuBehaviour);
  EXPECT_EQ(menu.PanelState, PANEL_STATE::HIDING);
}

TEST_F(SecondLaunch, ABarToggledWhileSlidingTurnsBackFromWhereItStands) {
  GameMenuBehaviour& menu = *m().TheGameMenuBehaviour;
  engine::Node& bar = menu.trans();
  // The hidden height is positive and the bar moves down towards 0 as it shows, so a bar in
  // mid-slide lies strictly between the two.
  const float hidden = m().positions.POSITION_BAR_PANEL_HIDE.y;
  ASSERT_FLOAT_EQ(bar.localPosition.y, hidden);
  menu.Activate();
  run->Seconds(0.25);
  const float midway = bar.localPosition.y;
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, hidden);
  // Activate toggles: called on a bar that is showing, it sends it back. Starting that slide from
  // the fully shown place would make the bar jump down first, which the next check would catch as
  // a height below midway.
  menu.Activate();
  run->Frames(1);
  EXPECT_GE(bar.localPosition.y, midway);  // back up from where it stood, not from the top
  EXPECT_TRUE(menu.IsActive);
  run->Seconds(0.6);
  EXPECT_FLOAT_EQ(bar.localPosition.y, hidden);
  EXPECT_FALSE(menu.IsActive);
  EXPECT_FALSE(bar.active());
}

TEST_F(SecondLaunch, HintActsOnlyDuringPlayAndClosesThePuzzleMenu) {
  PuzzleMenuBehaviour& puzzle = *m().ThePuzzleMenuBehaviour;
  puzzle.Activate();
  // No board is in play, so the hint is dropped. The menu still showing is the sign of that, since
  // a hint that acts closes it.
  m().ButtonHint();
  EXPECT_EQ(puzzle.PanelState, PANEL_STATE::SHOWING);
  StartBoard();
  puzzle.Activate();
  run->Seconds(0.6);
  m().ButtonHint();
  EXPECT_TRUE(m().TheBoard->HasUsedHint);
  EXPECT_EQ(puzzle.PanelState, PANEL_STATE::HIDING);
}

TEST_F(SecondLaunch, RestartAsksAndRedealsOnlyAfterAShuffle) {
  StartBoard();
  Board& b = *m().TheBoard;
  PuzzleMenuBehaviour& puzzle = *m().ThePuzzleMenuBehaviour;
  // Reads the tile types in board order each time it is called, so two results are equal only if
  // the same faces lie in the same places.
  auto faces = [&b] {
    std::vector<int32_t> f;
    for (int32_t i : b.model.BoardList) f.push_back(b.model.tile(i).TileType);
    return f;
  };
  const auto dealt = faces();
  b.Hint();
  // Gives the board a used hint and a running clock, so that the restart has something to reset.
  b.StartedTime = true;
  b.BoardTime = 42;

  puzzle.Activate();
  run->Seconds(0.6);
  m().ButtonRestartBoard();
  MessageBoxBehaviour& box = *m().TheMessageBoxBehaviour;
  ASSERT_TRUE(box.CurrentItem);
  EXPECT_EQ(box.CurrentItem->msgBoxType, MessageBoxBehaviour::MSGBOX_TYPE::YES_NO);
  EXPECT_EQ(box.CurrentItem->message, Globals::Get().textManager->GetText("RESTART BOARD MESSAGE"));
  box.ButtonCancel();
  // Not an exact 42, because the clock may have run on during the frames since it was set. A reset
  // would have brought it below.
  EXPECT_GE(b.BoardTime, 42);
  EXPECT_EQ(puzzle.PanelState, PANEL_STATE::SHOWING);

  m().ButtonRestartBoard();
  box.ButtonConfirm();
  // Exactly 0, as no frame has run since the answer. The restart also refreshes the time label at
  // once instead of leaving that to the next frame.
  EXPECT_EQ(b.BoardTime, 0);
  EXPECT_EQ(faces(), dealt);  // the same deal
  EXPECT_EQ(puzzle.PanelState, PANEL_STATE::HIDING);
  EXPECT_EQ(m().TextTime->text(), "00:00");
  run->Seconds(1);

  // The flag is set by hand instead of shuffling; it alone makes the restart deal anew, and the
  // new deal clears it.
  b.HasUsedShuffle = true;
  puzzle.Activate();
  run->Seconds(0.6);
  m().ButtonRestartBoard();
  box.ButtonConfirm();
  EXPECT_FALSE(b.HasUsedShuffle);  // a fresh board
  EXPECT_EQ(b.BoardFile, "standard/001");
  EXPECT_EQ(puzzle.PanelState, PANEL_STATE::HIDING);
}

TEST_F(SecondLaunch, NextBoardWaitsForFlyingPairsThenFollowsTheCatalogueOrOpensTheCalendar) {
  StartBoard();
  Board& b = *m().TheBoard;
  // A copy, so that it doesn't change with the board's own list when tiles are matched.
  const auto pairs = b.DealtPairs;
  ASSERT_FALSE(pairs.empty());
  // These taps go straight to the board and not through the input queue, so no frame passes and
  // the pair is still flying when the next board is asked for.
  b.TapAtScreen(b.TileHitCenterPixel(*b.TileOf(pairs.front().tileA)));
  b.TapAtScreen(b.TileHitCenterPixel(*b.TileOf(pairs.front().tileB)));
  ASSERT_FALSE(b.ListAnimationTileMatch.empty());
  m().ButtonNext();
  EXPECT_EQ(b.BoardFile, "standard/001");
  // Lets the flying pair finish; until then the button is ignored and the board stays.
  run->Seconds(2);
  // The clock runs: the catalogue asks before it leaves the board.
  m().ButtonNext();
  MessageBoxBehaviour& box = *m().TheMessageBoxBehaviour;
  ASSERT_TRUE(box.CurrentItem);
  EXPECT_EQ(b.BoardFile, "standard/001");
  box.ButtonConfirm();
  run->Frames(2);
  EXPECT_EQ(b.BoardFile, "standard/002");
  ASSERT_TRUE(m().CurrentRecord());
  EXPECT_EQ(m().CurrentRecord()->BoardFile, "standard/002");

  // After a daily board the calendar opens instead.
  const std::string today = BoardGroupList::GetDailyBoardPath(m().TheBoardGroups->Today());
  ASSERT_TRUE(m().SelectBoardFile(today));
  // The question comes only if leaving the current board needs one, so it is answered when present
  // and not demanded.
  if (box.CurrentItem) box.ButtonConfirm();
  run->Seconds(2.5);
  ASSERT_TRUE(m().CurrentRecord()->IsDailyExclusive);
  m().ButtonNext();
  run->Seconds(1);
  EXPECT_EQ(m().CurrentMainPanel, m().TheDailyScreenBehaviour);
  EXPECT_EQ(b.BoardFile, today);
}

TEST_F(SecondLaunch, AFinishUpdatesItsRecordPaysTheStarsAndShowsTheFinishedScreen) {
  StartBoard();
  Board& b = *m().TheBoard;
  const int64_t starsBefore = Globals::Get().options->StarsCount();
  b.BoardTime = 30;
  // Finishes directly, with the tiles still on the table. Since no frame lies between setting the
  // clock and this call, the record must hold exactly 30.
  b.FinishedBoard();
  run->Seconds(1.5);
  EXPECT_TRUE(Shown(m().TransformPanelFinished));
  EXPECT_TRUE(m().TheStarsBehaviour->isShowing);
  EXPECT_FALSE(Shown(&m().TextTime->node()));
  // Three stars for an unhelped, quick finish, paid into the total.
  EXPECT_GE(Globals::Get().options->StarsCount(), starsBefore + 3);
  const auto record = m().CurrentRecord();
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->Completed);
  EXPECT_EQ(record->CompletedTime, 30);
  // The fixture's folder started empty, so this is the first board ever completed in it.
  EXPECT_EQ(Globals::Get().goalManager->NumCompletedBoards, 1);
  m().HidePanelFinished();
  EXPECT_FALSE(Shown(m().TransformPanelFinished));
  // Hiding the panel gives the time label back only as far as the option allows; it doesn't simply
  // switch it on.
  EXPECT_EQ(Shown(&m().TextTime->node()), Globals::Get().options->ShowTime);
}

TEST_F(SecondLaunch, TapsReachButtonsFirstAndTheMenuButtonTogglesItsBar) {
  GameMenuBehaviour& menu = *m().TheGameMenuBehaviour;
  run->TapNode(m().GoButtonMenu);
  EXPECT_EQ(menu.PanelState, PANEL_STATE::SHOWING);
  // 36 frames bring the bar into place; the tap below aims at where the close button stands at
  // that moment.
  run->Seconds(0.6);
  // The bar now covers the corner; its own close button closes it.
  run->TapNode(menu.trans().Find("ButtonClose"));
  EXPECT_EQ(menu.PanelState, PANEL_STATE::HIDING);
  run->Seconds(0.6);
  // With nothing on the table a tap on the empty board opens the menu.
  run->TapPixel({640, 500});
  EXPECT_EQ(menu.PanelState, PANEL_STATE::SHOWING);
  run->Seconds(0.6);
  // A tap on the board with the bar open closes the bar.
  run->TapPixel({640, 500});
  EXPECT_EQ(menu.PanelState, PANEL_STATE::HIDING);
}

TEST_F(SecondLaunch, PauseSavesTheBoardOnlyAfterTheFirstSecondsAndResumeHidesTheOverlay) {
  StartBoard();
  // The point of the first pause is that it comes early. Boot and fixture take 3 + 60 frames and
  // the deal 150, about 3.55 seconds; the 2 seconds further down make it about 5.55, past the
  // limit of 5.
  ASSERT_LT(run->app.services().clock.Time(), 5.0);
  // Cleared first, so a true found later can only have been written by the pause.
  testing::SaveOf(run->app).SetBool("s.s.state", false);
  run->app.runtime().Pause();
  EXPECT_FALSE(testing::SaveOf(run->app).GetBool("s.s.state", false));
  run->app.runtime().Resume();
  run->Seconds(2);
  run->app.runtime().Pause();
  EXPECT_TRUE(testing::SaveOf(run->app).GetBool("s.s.state", false));
  // Switched on by hand, to show that resuming is what hides it.
  m().SpriteOverlayBlackBackground->node().SetActive(true);
  run->app.runtime().Resume();
  EXPECT_FALSE(m().SpriteOverlayBlackBackground->node().active());
}

TEST_F(SecondLaunch, BlackFadeGoesToHalfAndAwayAgain) {
  engine::Node& black = m().SpriteBlackBackground->node();
  m().FadeInBlack();
  EXPECT_TRUE(black.active());
  run->Seconds(1.1);
  // The fade-in stops at half and the node stays active, so the scene remains visible behind it.
  // The fade-out ends by switching the node off.
  EXPECT_FLOAT_EQ(black.color.a, 0.5f);
  m().FadeOutBlack();
  run->Seconds(0.6);
  EXPECT_FALSE(black.active());
  m().MakeScreenBlack();
  // Checked without a frame in between: this one sets the colour at once and doesn't fade.
  EXPECT_EQ(black.color, engine::Color::Black());
}

TEST_F(SecondLaunch, DelayedActionsWaitAsAsked) {
  int seconds = 0, endOfFrame = 0, oneFrame = 0, other = 0;
  using T = SceneMain::DelayedActionType;
  m().StartRoutine(m().DelayedAction([&] { ++seconds; }, T::Seconds, 0.5f));
  m().StartRoutine(m().DelayedAction([&] { ++endOfFrame; }, T::EndOfFrame, 0));
  m().StartRoutine(m().DelayedAction([&] { ++oneFrame; }, T::OneFrame, 0));
  // A type outside the known ones has no wait, so its action runs inside StartRoutine, before any
  // frame; the first check below relies on that.
  m().StartRoutine(m().DelayedAction([&] { ++other; }, static_cast<T>(7), 0));
  // An empty action must be accepted too: calling it would throw when its frame comes.
  m().StartRoutine(m().DelayedAction(nullptr, T::OneFrame, 0));
  EXPECT_EQ(other, 1);
  EXPECT_EQ(oneFrame, 0);
  run->Frames(1);
  EXPECT_EQ(endOfFrame, 1);
  EXPECT_EQ(oneFrame, 1);
  EXPECT_EQ(seconds, 0);
  // 30 frames on top of the one already run, which together pass the half second asked for.
  run->Seconds(0.5);
  EXPECT_EQ(seconds, 1);
}

TEST_F(SecondLaunch, NoMoreMatchesPanelSlidesInOpensThePuzzleMenuAndLeaves) {
  StartBoard();
  m().ShowPanelNoMoreMatches();
  EXPECT_TRUE(m().IsPanelNoMoreMatchesShowing());
  EXPECT_EQ(m().ThePuzzleMenuBehaviour->PanelState, PANEL_STATE::SHOWING);
  // The undo strip comes out with the panel, so the player can take moves back when no match is
  // left.
  EXPECT_TRUE(m().TheUndoSlide->IsShowingUndoList);
  run->Seconds(1.1);
  EXPECT_FLOAT_EQ(m().TransformPanelNoMoreMatches->localPosition.y, 0);
  m().HidePanelNoMoreMatches(true);
  // The strip's flag drops in the same call, while the panel's node stays active until it has slid
  // out.
  EXPECT_FALSE(m().TheUndoSlide->IsShowingUndoList);
  run->Seconds(0.6);
  EXPECT_FALSE(m().TransformPanelNoMoreMatches->active());
}

}  // namespace
}  // namespace game
