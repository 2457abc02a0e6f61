// The words for the screens' focus against the fifteen shipped tables.
#include "game/audio/ScreenSpeech.h"

#include <gtest/gtest.h>

#include <string>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/TextManager.h"
#include "game/settings/TextTestSupport.h"

namespace game {
namespace {

TEST(ScreenSpeech, EverySpokenTextIsInAllFifteenTables) {
  for (int32_t i = 0; i < Globals::NUM_LANGUAGES; ++i) {
    const std::string language =
        Globals::GetLanguageString(static_cast<Globals::GAME_LANGUAGE_TYPE>(i));
    TextManager texts;
    texts.Load(testing::ShippedTextTable(language));
    for (const std::string& id : speech::TextIds()) {
      const TextCoreItem* item = texts.Find(id);
      EXPECT_TRUE(item && !item->text().empty()) << language << ": " << id;
    }
  }
}

TEST(ScreenSpeech, SentencesFillInTheirParts) {
  testing::AppWithTexts english("english");
  const struct {
    std::string said, expected;
  } cases[] = {
      {speech::BoardRow(12, true, 2, 185),
       "Board 12. Stars: 2 of 3. Best time: 3 minutes 5 seconds."},
      {speech::BoardRow(7, false, 0, -1), "Board 7. Not finished yet."},
      {speech::CalendarDay("December 5, 2026", false, true, 3, 42),
       "December 5, 2026. Stars: 3 of 3. Best time: 42 seconds."},
      {speech::CalendarDay("December 31, 2026", true, false, 0, -1),
       "December 31, 2026, not open yet."},
      // A progress with a percent sign keeps it; none leaves the description alone.
      {speech::GroupRow("Boards 1-100", "45%"), "Boards 1-100, 45%."},
      {speech::GroupRow("Boards 1-100", ""), "Boards 1-100"},
      {speech::Toggle("Quick match", true), "Quick match, check box, on"},
      {speech::Slider("Music volume", 0.404f), "Music volume, slider, 40 percent"},
      {speech::Slider("Music volume", 1.7f), "Music volume, slider, 100 percent"},
      // A password is never read out.
      {speech::Field("Password", "", true), "Password, text field, filled in"},
      {speech::Field("E-mail", "", false), "E-mail, text field, empty"},
      {speech::Field("E-mail", "a@b.c", false), "E-mail, text field: a@b.c"},
      {speech::Button(speech::CommandName("DailyScreenBehaviour.ButtonNextMonth")),
       "Next month, button"},
      {speech::CommandName("No.Such"), ""},
      {speech::Message(speech::PlainText("  Leave ^cFF0Fnow?\r\nReally ")),
       "Message: Leave now?  Really"},
      // The options lists' entries by what they show, never by their file names.
      {speech::ContentEntryName(true, "ScBackground-03"), "Background 3"},
      {speech::ContentEntryName(true, "ScBackground-12"), "Background 12"},
      {speech::ContentEntryName(false, "classic6"), "Classic tiles 6"},
      {speech::ContentEntryName(false, "images2"), "Animals"},
      {speech::ContentEntryName(false, "colors"), "Colours"},
      // A name it does not know, or a number that is not one, is said as it is.
      {speech::ContentEntryName(false, "classicX"), "classicX"},
      {speech::ContentEntryName(true, "ScBackground-"), "ScBackground-"},
      {speech::ContentEntryName(false, "newset"), "newset"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.said, c.expected);
}

}  // namespace
}  // namespace game
