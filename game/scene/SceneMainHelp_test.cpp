#include "game/tutorial/HelpBehaviour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/input/Gestures.h"
#include "engine/render/Camera.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "game/scene/SceneMainTestSupport.h"
#include "game/settings/TextManager.h"
#include "game/tutorial/HelpSections.h"
#include "game/tutorial/TutorialTestSupport.h"
#include "game/ui/panels/ScreenPanel.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game {
namespace {

// The whole game booted offscreen, with the help page placed in the help panel's card as the
// main scene does, and the panel shown.
struct HelpRun {
  HelpRun() {
    auto* panel = dynamic_cast<ScreenPanel*>(run.main().TheHelpBehaviour);
    EXPECT_NE(panel, nullptr);
    const auto* card = panel->content->parent()->Find("Card")->GetComponent<engine::SlicedSprite>();
    const engine::Vec2 size{card->dimensions.x - 32, card->dimensions.y - 72 - 16};
    // The scene's own page steps aside for this one, which reports to the test's host.
    if (HelpBehaviour* own = run.main().TheHelpPage) own->node().SetActive(false);
    help = BuildHelpPage(panel->content, size, &host);
    // A first launch shows the title panel; the help is reached from the menu later.
    run.main().TheStartupBehaviour->HideNode();
    panel->Activate();
    help->OnShow();
    // Past the start-up's black overlay, which fades out within 2.25 s.
    run.Seconds(2.5);
  }
  engine::Vec2 AreaCentrePixel() {
    return run.app.interfaceCamera().WorldToScreen(help->ScrollArea->node().WorldPosition());
  }
  void Gesture(engine::GestureType type, engine::GestureState state, engine::Vec2 at, float dy = 0,
               float steps = 0) {
    engine::Gesture g;
    g.type = type;
    g.state = state;
    g.position = at;
    g.DeltaMove = {0, dy};
    g.steps = steps;
    help->OnGesture(g);
  }

  testing::BoardTutorialHost host;
  testing::MainSceneRun run;
  HelpBehaviour* help = nullptr;
};

TEST(HelpBehaviour, EverySectionHasItsTextInEveryLanguage) {
  testing::MainSceneRun run;
  for (const char* language : {"english", "norwegian", "swedish", "danish", "finnish", "french",
                               "german", "american_spanish", "brazil_portuguese", "italian",
                               "japanese", "dutch", "russian", "chinese", "korean"}) {
    TextManager texts(run.app.services().resources.get());
    ASSERT_TRUE(texts.ReadFile(language)) << language;
    for (const HelpSection& s : kHelpSections) {
      EXPECT_NE(texts.Find(s.titleId), nullptr) << language << ": " << s.titleId;
      EXPECT_NE(texts.Find(s.textId), nullptr) << language << ": " << s.textId;
    }
  }
}

TEST(HelpBehaviour, ScrollsByDragAndWheelOnlyOverItsArea) {
  HelpRun h;
  engine::ScrollArea& area = *h.help->ScrollArea;
  ASSERT_GT(area.contentLength, area.VisibleLength()) << "the rules should need scrolling";
  EXPECT_EQ(area.scroll(), 0);
  const engine::Vec2 centre = h.AreaCentrePixel();
  const float ppu = h.run.app.interfaceCamera().PixelsPerUnit();

  // One wheel step towards the user moves the page 25 units down the text.
  h.Gesture(engine::GestureType::Wheel, engine::GestureState::Ended, centre, 0, -1);
  EXPECT_FLOAT_EQ(area.scroll(), HelpBehaviour::WHEEL_STEP);
  h.Gesture(engine::GestureType::Wheel, engine::GestureState::Ended, centre, 0, 1);
  EXPECT_FLOAT_EQ(area.scroll(), 0);
  // Outside the area (the top left corner of the screen) nothing moves.
  h.Gesture(engine::GestureType::Wheel, engine::GestureState::Ended, {2, 2}, 0, -1);
  EXPECT_FLOAT_EQ(area.scroll(), 0);

  // A finger moving up by 60 pixels takes the text up with it.
  h.Gesture(engine::GestureType::Drag, engine::GestureState::Started, centre, -20);
  h.Gesture(engine::GestureType::Drag, engine::GestureState::InProgress, centre, -40);
  h.Gesture(engine::GestureType::Drag, engine::GestureState::Ended, centre, 0);
  EXPECT_NEAR(area.scroll(), 60 / ppu, 0.01f);
  // A drag that starts outside the area is not the page's.
  const float before = area.scroll();
  h.Gesture(engine::GestureType::Drag, engine::GestureState::Started, {2, 2}, -40);
  h.Gesture(engine::GestureType::Drag, engine::GestureState::InProgress, centre, -40);
  EXPECT_FLOAT_EQ(area.scroll(), before);

  // Far past the end stops at the end; showing the page again starts at the top.
  h.Gesture(engine::GestureType::Wheel, engine::GestureState::Ended, centre, 0, -1000);
  EXPECT_FLOAT_EQ(area.scroll(), area.MaxScroll());
  h.help->OnShow();
  EXPECT_FLOAT_EQ(area.scroll(), 0);

  // A hidden page ignores the wheel.
  h.help->node().SetActive(false);
  h.Gesture(engine::GestureType::Wheel, engine::GestureState::Ended, centre, 0, -1);
  EXPECT_FLOAT_EQ(area.scroll(), 0);
}

TEST(HelpBehaviour, CreditsButtonAsksForTheCreditsPanel) {
  HelpRun h;
  h.run.TapNode(h.help->GoButtonCredits);
  EXPECT_EQ(h.host.credits, 1);
}

// Writes the page to $TESS_SCREENS_DIR/help.png (the documentation's copy) or to the temporary
// folder, and checks that text was drawn inside the card.
TEST(HelpBehaviour, ScreenshotOfThePage) {
  HelpRun h;
  const char* dir = std::getenv("TESS_SCREENS_DIR");
  const std::filesystem::path out =
      std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) /
      "help.png";
  ASSERT_TRUE(h.run.SavePng(out.string()));
  EXPECT_GT(std::filesystem::file_size(out), 1000u);
  engine::TextLabel* first = h.help->Sections.front().text;
  EXPECT_GT(first->LineCount(), 1) << "paragraphs wrap";
}

}  // namespace
}  // namespace game
