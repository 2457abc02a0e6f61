/*
 * Drives one receiver through the whole life of its notices: ignored, silent, shown and finally
 * suppressed.
 */
#include "game/platform/QuorviniCloudEvents.h"

#include <gtest/gtest.h>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/Options.h"

namespace game {
namespace {

TEST(QuorviniCloudEvents, FirstNoticeIsSilentThenFourPopupsThenNothing) {
  App app;
  // The handler reads these options through Globals; without them it would return before counting
  // anything.
  app.globals().options = std::make_shared<Options>();
  QuorviniCloudEvents events;
  std::vector<std::string> popups;
  bool ready = false;
  events.isMainSceneReady = [&] { return ready; };
  events.showPopup = [&](const std::string& id, const std::string& icon) {
    popups.push_back(id + "/" + icon);
  };

  events.keyValueStoreDidChangeEvent({"save"});  // not in the main scene: ignored
  EXPECT_TRUE(app.globals().options->FirstCloudSync);
  ready = true;
  events.keyValueStoreDidChangeEvent({"save"});
  EXPECT_FALSE(app.globals().options->FirstCloudSync);
  EXPECT_TRUE(popups.empty());
  // Six notices against a limit of four: notices 5 and 6 raise the count but show no popup.
  for (int i = 0; i < 6; ++i) events.keyValueStoreDidChangeEvent({});
  EXPECT_EQ(popups, std::vector<std::string>(4, "CLOUD SYNCED/check"));
  EXPECT_EQ(events.shownPopupCount, 6);
}

}  // namespace
}  // namespace game
