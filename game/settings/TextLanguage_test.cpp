// The language operations against a real App: choosing the language from the options,
// loading its table, the desktop wording swap and the localised labels.
#include "game/settings/TextLanguage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/device/Device.h"
#include "engine/render/TextLabel.h"
#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/Options.h"
#include "game/settings/TextBehavior.h"
#include "game/settings/TextCase.h"
#include "game/settings/TextManager.h"

namespace game {
namespace {

using Lang = Globals::GAME_LANGUAGE_TYPE;

// An App on the source tree's tables, with a device that speaks `device_language`.
class TextLanguageTest : public ::testing::Test {
 protected:
  // Runs first in every fixture test. Options and the text manager are put into Globals after the
  // App exists, because the manager reads through the App's own Resources. No table is loaded
  // here, so a test must load one before it looks up a text.
  void Start(const std::string& device_language = "English") {
    engine::Backends backends;
    auto device = std::make_unique<engine::FakeDevice>();
    // The language has to be set before the move below, which leaves `device` null.
    device->language = device_language;
    backends.device = std::move(device);
    backends.resources = std::make_unique<engine::Resources>(
        engine::Resources::WithRoots({TESS_SOURCE_DIR "/resources"}));
    app_ = std::make_unique<App>(RunOptions{}, std::move(backends));
    g().options = std::make_shared<Options>();
    // The manager keeps a bare pointer to Resources that `app_` owns, so it must not read a table
    // once `app_` is gone.
    g().textManager = std::make_shared<TextManager>(app_->services().resources.get());
  }
  Globals& g() { return Globals::Get(); }
  TextManager& texts() { return *g().textManager; }

  std::unique_ptr<App> app_;
};

TEST_F(TextLanguageTest, DefaultFollowsTheDeviceAndFixesTheChoice) {
  Start("Portuguese");
  g().options->Language = "default";
  ApplyGameLanguage(*app_);
  EXPECT_EQ(g().gameLanguage, Lang::LANGUAGE_BRAZIL_PORTUGUESE);
  EXPECT_EQ(g().options->Language, "brazil_portuguese");
  // The native name shows that the table itself was loaded, not only that the enum changed.
  EXPECT_EQ(texts().GetText("LANGUAGENAME"), "Português");
}

TEST_F(TextLanguageTest, StoredNamesInAnyCaseAndUnknownNames) {
  Start();
  g().options->Language = "GerMAN";
  SetGameLanguage(*app_);
  EXPECT_EQ(g().gameLanguage, Lang::LANGUAGE_GERMAN);
  EXPECT_EQ(g().options->Language, "GerMAN");  // only "default" is rewritten
  // German from the step above must survive each of these, so a silent fall back to English would
  // be caught. Names must match whole: "english " with its trailing space is not trimmed, and a
  // path such as "text/german" is no name.
  for (const char* unknown : {"klingon", "", "english ", "text/german"}) {
    g().options->Language = unknown;
    SetGameLanguage(*app_);
    EXPECT_EQ(g().gameLanguage, Lang::LANGUAGE_GERMAN) << unknown;
  }
}

TEST_F(TextLanguageTest, UnknownNameOnAFreshStartKeepsEnglishAndItsTable) {
  // Nothing here sets `gameLanguage`, so the result is the value it starts with. ApplyGameLanguage
  // still runs Refresh after the failed match, which is why the English table is present.
  Start();
  g().options->Language = "elvish";
  ApplyGameLanguage(*app_);
  EXPECT_EQ(g().gameLanguage, Lang::LANGUAGE_ENGLISH);
  EXPECT_EQ(texts().GetText("LANGUAGENAME"), "English");
}

// The mapping works on the name alone, so this test needs no App. The whole name decides:
// "ChineseSimplified" does not count as "Chinese" and ends at "english".
TEST(TextLanguageMappingTest, DeviceLanguagesMapToTableNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Chinese", "chinese"},
      {"Danish", "danish"},
      {"Dutch", "dutch"},
      {"Finnish", "finnish"},
      {"French", "french"},
      {"German", "german"},
      {"Italian", "italian"},
      {"Japanese", "japanese"},
      {"Korean", "korean"},
      {"Norwegian", "norwegian"},
      {"Portuguese", "brazil_portuguese"},
      {"Russian", "russian"},
      {"Spanish", "american_spanish"},
      {"Swedish", "swedish"},
      {"SPANISH", "american_spanish"},
      {"English", "english"},
      {"ChineseSimplified", "english"},
      {"Polish", "english"},
      {"Unknown", "english"},
      {"", "english"},
  };
  for (const auto& [device, name] : cases) EXPECT_EQ(LanguageNameForDeviceLanguage(device), name);
}

TEST_F(TextLanguageTest, MissingTableKeepsTheCurrentOne) {
  Start();
  // French is loaded first so that a kept table can be told from an empty one.
  ASSERT_TRUE(texts().ReadFile("french"));
  EXPECT_FALSE(texts().ReadFile("no_such_language"));
  // ReadFile puts "text/" in front, giving "text/../text/german". That would name a real table if
  // the ".." were followed, so the lookup has to refuse it.
  EXPECT_FALSE(texts().ReadFile("../text/german"));
  EXPECT_EQ(texts().GetText("LANGUAGENAME"), "Français");
}

// A small table where each pair can be seen at work.
constexpr const char* kSwapTable =
    "[Tap]\r\nTap\r\n[Click]\r\nClick\r\n[Pinch]\r\nPinch\r\n[MouseWheel]\r\nScroll\r\n"
    "[Swipe]\r\n\r\n[Drag]\r\nDrag\r\n"
    "[help]\r\nTap a tile, tap again. Pinch or pinch. Swipe to move.\r\n";

TEST_F(TextLanguageTest, DesktopSwapReplacesAsWrittenAndInLowerCase) {
  Start();
  g().platformType = PlatformType::PC;
  texts().Load(kSwapTable);
  // The words come from the table itself: the text of "MouseWheel" is "Scroll", so "Pinch or
  // pinch" becomes "Scroll or scroll".
  ReplacePcBuildText();
  // "Swipe" has an empty text here, so its pair is skipped and "Swipe" stays.
  EXPECT_EQ(texts().GetText("help"), "Click a tile, click again. Scroll or scroll. Swipe to move.");
  // The entry that supplied the touch word is rewritten as well. The touch word is then gone from
  // the table until it is loaded again.
  EXPECT_EQ(texts().GetText("Tap"), "Click");
}

TEST_F(TextLanguageTest, DesktopSwapRunsOnDesktopPlatformsOnly) {
  Start();
  const std::pair<PlatformType, bool> cases[] = {
      {PlatformType::PC, true},   {PlatformType::MacAppStore, true},
      {PlatformType::Web, true},  {PlatformType::GooglePlay, false},
      {PlatformType::iOS, false}, {PlatformType::WindowsUniversal, false},
  };
  for (const auto& [platform, swaps] : cases) {
    g().platformType = platform;
    // Loaded anew in each round, since a swap rewrites the table in place. Otherwise GooglePlay
    // would still find the "Click" left by the Web round.
    texts().Load(kSwapTable);
    ReplacePcBuildText();
    EXPECT_EQ(texts().GetText("help").starts_with("Click"), swaps) << static_cast<int>(platform);
  }
}

TEST_F(TextLanguageTest, DesktopSwapLeavesNoTouchWordInAnyShippedTutorial) {
  Start();
  g().platformType = PlatformType::PC;
  const auto has = [](const std::string& text, const std::string& word) {
    return text.find(word) != std::string::npos ||
           text.find(Utf8ToLower(word)) != std::string::npos;
  };
  for (int32_t i = 0; i < Globals::NUM_LANGUAGES; ++i) {
    // Relies on the languages being numbered from 0 without gaps.
    const auto language = static_cast<Lang>(i);
    SCOPED_TRACE(Globals::GetLanguageString(language));
    ChangeGameLanguage(*app_, language);
    ASSERT_EQ(g().gameLanguage, language);
    const std::string match = texts().GetText("tutorial match");
    const std::string last = texts().GetText("tutorial last");
    // The expected words are looked up in the swapped table of the same language, which works
    // because the swap leaves the mouse entries in place.
    EXPECT_TRUE(has(match, texts().GetText("Click"))) << match;
    EXPECT_TRUE(has(last, texts().GetText("MouseWheel"))) << last;
    EXPECT_TRUE(has(last, texts().GetText("Drag"))) << last;
    // Reloading brings the touch words back until the swap runs again.
    texts().Refresh();
    // Both sides come from the freshly loaded table, where "Tap" gives the touch word again.
    EXPECT_TRUE(has(texts().GetText("tutorial match"), texts().GetText("Tap")));
  }
  // Cyrillic needs real lower-casing: the sentence has the move word in the middle.
  ChangeGameLanguage(*app_, Lang::LANGUAGE_RUSSIAN);
  // The word is searched for in lower case. Lower-casing only ASCII letters would leave its
  // capital form unchanged, and the occurrence inside the sentence would never be replaced.
  EXPECT_EQ(texts().GetText("tutorial last").find("свайп"), std::string::npos);
}

TEST_F(TextLanguageTest, LabelsShowTheirTextAndFollowALanguageChange) {
  Start();
  texts().ReadFile("english");
  engine::Node* node = app_->scene().root().CreateChild("Title");
  auto* label = node->AddComponent<engine::TextLabel>();
  auto* localised = node->AddComponent<TextBehavior>("menu options");
  engine::Node* bare = app_->scene().root().CreateChild("NoLabel");
  auto* unlabelled = bare->AddComponent<TextBehavior>("MENU GOALS");
  // Both behaviours are registered as soon as they are added, before the first Step.
  ASSERT_EQ(g().ListLocalizeText.size(), 2u);
  app_->Step(1.0 / 60);  // Start fetches the text
  EXPECT_EQ(label->text(), "Options");
  EXPECT_EQ(localised->tempText, "Options");
  // Without a TextLabel on its node, a behaviour still keeps its fetched text in `tempText`.
  EXPECT_EQ(unlabelled->tempText, "Goals");

  bare->Destroy();
  app_->Step(1.0 / 60);  // the gone label is skipped from now on
  ChangeGameLanguage(*app_, Lang::LANGUAGE_GERMAN);
  EXPECT_EQ(g().options->Language, "german");
  // No Step runs between the change and this check: the label is updated within the call.
  EXPECT_EQ(label->text(), "Optionen");
}

}  // namespace
}  // namespace game
