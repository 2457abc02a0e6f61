/*
 * Drives the credits page through a running main scene, using taps on its code button and the
 * message box's own confirm button. A code passes through three boxes: the prompt, the text entry
 * and the message with the outcome. Each box must be confirmed, and a few frames run, before the
 * next step. The tests read the outcome from the message box and from the catalogue's records.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLabel.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/credits/CreditsBehaviour.h"
#include "game/scene/SceneMainTestSupport.h"
#include "game/ui/MessageBoxBehaviour.h"

namespace game {
namespace {

class CreditsScreen : public ::testing::Test {
 protected:
  CreditsScreen() {
    run.Seconds(2);
    run.main().TheCreditsBehaviour->Activate();
    run.Seconds(1);
  }
  CreditsBehaviour& page() { return *run.main().TheCreditsPage; }
  MessageBoxBehaviour& box() { return *run.main().TheMessageBoxBehaviour; }
  std::string Message() { return box().CurrentItem ? box().CurrentItem->message : std::string(); }
  void TapCode(int times) {
    for (int i = 0; i < times; ++i) run.TapNode(page().GoButtonCode);
  }
  // Enters `text` in the code box that the fifth tap opened.
  void EnterCode(const std::string& text) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // expectations still run.
    ASSERT_EQ(Message(), CreditsBehaviour::kEnterCodeMessage);
    box().ButtonConfirm();
    run.Frames(2);
    // Guards the dereference below: the text entry has to be the current item by now.
    ASSERT_TRUE(box().CurrentItem);
    ASSERT_EQ(box().CurrentItem->msgBoxType, MessageBoxBehaviour::MSGBOX_TYPE::TEXT);
    box().TheTextField.SetText(text);
    box().ButtonConfirm();
    run.Frames(2);
  }

  testing::MainSceneRun run;
};

TEST_F(CreditsScreen, FiveTapsOpenTheCodeEntry) {
  EXPECT_EQ(page().LabelVersion->text(),
            run.app.globals().Is4x ? "Tessaroon HD v2.4.8" : "Tessaroon v2.4.8");
  EXPECT_FALSE(page().LabelThanksHeader->node().active());
  TapCode(4);
  EXPECT_FALSE(box().IsActive);
  EXPECT_EQ(page().codeCounter, 4);
  // Showing the page again restarts the count.
  run.main().TheCreditsBehaviour->Activate();
  run.Seconds(1);
  run.main().TheCreditsBehaviour->Activate();
  run.Seconds(1);
  EXPECT_EQ(page().codeCounter, 0);
  // Had the count not restarted, the first of these four taps would be the fifth and open the box.
  TapCode(4);
  EXPECT_FALSE(box().IsActive);
  TapCode(1);
  EXPECT_TRUE(box().IsActive);
  EXPECT_EQ(Message(), "Press OK to enter code.");
}

TEST_F(CreditsScreen, CodesAreCarriedOutOrRefused) {
  // Boards 1 to 10 are completed first so that the reset has something to undo.
  run.main().TheBoardGroups->CompleteBoardsToFrom(1, 10);
  TapCode(5);
  EnterCode("ResetBoards-5, 10");
  EXPECT_EQ(Message(), "Updated!");
  // The list counts from 0: index 3 is board 4, just below the reset range of 5 to 10, and index 4
  // is board 5, its first.
  EXPECT_TRUE(run.main().TheBoardGroups->ListAllBoardDataItems[3]->Completed);
  EXPECT_FALSE(run.main().TheBoardGroups->ListAllBoardDataItems[4]->Completed);
  // The outcome's box is closed so that the next taps reach the code button.
  box().ButtonConfirm();
  run.Frames(2);

  TapCode(5);
  EnterCode("not a code");
  EXPECT_EQ(Message(), "Invalid code.");
  box().ButtonConfirm();
  run.Frames(2);

  // Offline, an upload code says so and sends nothing.
  TapCode(5);
  EnterCode("abcsave");
  EXPECT_EQ(Message(), SupportCodes::kNoInternetSave);
  EXPECT_EQ(page().codes().pending(), 0u);
}

}  // namespace
}  // namespace game
