#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/ColorCodes.h"
#include "engine/render/Fonts.h"
#include "engine/render/RenderTesting.h"
#include "engine/render/TextLabel.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using namespace engine::testing;

constexpr Color kW = Color::White();
// What the code FF0F must give: each hex digit is one channel divided by 15, so F is 1 and 0 is 0.
constexpr Color kYellow{1, 1, 0, 1};

// A code is "^c" plus exactly four hex digits, so "^cf00fred" colours "red" and "^c0F08" has alpha
// 8/15. Digits may be in either case but the "c" may not. In "^^cFF0Fy" the first caret stays text
// and the second opens the code. Bytes that are not UTF-8 pass through unchanged here; replacing
// them is left to DecodeUtf8.
TEST(ColorCodesTest, CodesColourWhatFollowsAndMalformedOnesStayText) {
  struct Case {
    const char* text;
    std::vector<ColoredRun> runs;
  } cases[] = {
      {"plain", {{"plain", kW}}},
      {"^cFF0Fhi", {{"hi", kYellow}}},
      {"a^c000Fb", {{"a", kW}, {"b", {0, 0, 0, 1}}}},
      {"^cf00fred", {{"red", {1, 0, 0, 1}}}},
      {"^c0F08x", {{"x", {0, 1, 0, 8.0f / 15}}}},
      {"^cFFFF^c0000", {}},  // codes alone draw nothing
      {"^cFF0", {{"^cFF0", kW}}},
      {"^cGG00x", {{"^cGG00x", kW}}},
      {"^CFF0Fx", {{"^CFF0Fx", kW}}},
      {"^c", {{"^c", kW}}},
      {"x^", {{"x^", kW}}},
      {"^^cFF0Fy", {{"^", kW}, {"y", kYellow}}},
      {"\xff\xfe^c0F0F\xc3", {{"\xff\xfe", kW}, {"\xc3", {0, 1, 0, 1}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColorCodes(c.text), c.runs) << c.text;
  EXPECT_EQ(StripColorCodes("^cFF0FGold^cFFFF and ^c12"), "Gold and ^c12");
}

// Every character is 10 units wide.
float Fixed(std::u32string_view s) {
  // Counts code points, not bytes, so a Cyrillic or CJK character is as wide as a Latin one and
  // the expected breaks can be worked out by hand.
  return 10.0f * static_cast<float>(s.size());
}

// Joins the pieces of each line, so colours are lost here; the test below checks them on
// LayoutText's own result.
std::vector<std::string> Lines(const char* text, float max_width) {
  std::vector<std::string> out;
  for (const TextLine& l : LayoutText(ParseColorCodes(text), Fixed, max_width)) {
    out.push_back(EncodeUtf8(l.Text()));
  }
  return out;
}

TEST(TextLayoutTest, WrapsAtSpacesBetweenCjkAndInsideOverlongWords) {
  using V = std::vector<std::string>;
  // "aaa bbb" is 7 x 10 = 70, so a line exactly as wide as the limit still fits.
  EXPECT_EQ(Lines("aaa bbb ccc", 70), (V{"aaa bbb", "ccc"}));
  EXPECT_EQ(Lines("aaa bbb ccc", 0), (V{"aaa bbb ccc"}));
  // The whole run of spaces at the break goes, not just one of them.
  EXPECT_EQ(Lines("aaa   bbb", 30), (V{"aaa", "bbb"}));
  EXPECT_EQ(Lines("a\n\nb", 0), (V{"a", "", "b"}));
  // Three letters take 30 and a fourth would make 40, more than 35, so ten letters split 3, 3, 3,
  // 1.
  EXPECT_EQ(Lines("abcdefghij", 35), (V{"abc", "def", "ghi", "j"}));
  EXPECT_EQ(Lines("xx abcdefghij", 35), (V{"xx", "abc", "def", "ghi", "j"}));
  EXPECT_EQ(Lines("漢字仮名交じり", 25), (V{"漢字", "仮名", "交じ", "り"}));
  EXPECT_EQ(Lines("Привет мир", 60), (V{"Привет", "мир"}));
  // Empty text still gives one empty line, not an empty list.
  EXPECT_EQ(Lines("", 10), (V{""}));
  EXPECT_EQ(Lines("ab", 1), (V{"a", "b"}));  // narrower than a character: one per line

  // The runs are "aa " in red and "bb" in green. Together they need 50, so the break falls at the
  // space and the second line must keep its own colour.
  const auto lines = LayoutText(ParseColorCodes("^cF00Faa ^c0F0Fbb"), Fixed, 30);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pieces.size(), 1u);  // the dropped space left no piece behind
  EXPECT_EQ(lines[0].pieces[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(lines[1].pieces[0].color, (Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(lines[1].width, 20);
}

TEST(TextLayoutTest, Utf8DecodingReplacesBadBytes) {
  EXPECT_EQ(DecodeUtf8("a\xd0\x96"), U"a\u0416");
  // One U+FFFD per bad byte means the decoder moves on a single byte after a failure, so a
  // two-byte overlong form gives two.
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
  EXPECT_EQ(DecodeUtf8("\xe6\xbc"), U"\uFFFD\uFFFD");            // cut short
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("漢字 Ж 😀")), "漢字 Ж 😀");
}

// Draws into an image as wide as the interface camera's native resolution, so what Measure returns
// can be compared with pixel distances. The member w is built before the constructor body runs,
// which is why the body can already use its renderer.
class LabelTest : public ::testing::Test {
 protected:
  LabelTest() {
    auto& ui = w.renderer->AddInterfaceCamera();
    ui.nativeResolution = {400, 100};
    ui.scaleMode = InterfaceCamera::ScaleMode::FitWidth;  // one pixel per unit
  }
  TextLabel* Label(const std::string& text) {
    Node* n = w.scene().CreateNode("label");
    n->layer = kLayerInterface;
    return n->AddComponent<TextLabel>(text);
  }
  // Lit pixels' bounding box as {x0, y0, x1, y1}, or all -1.
  std::array<int, 4> LitBox() {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 400; ++x) {
        const Rgba8 p = w.image->PixelAt(x, y);
        // Skips the black background and faint glyph edges. Pure red or blue sums to 255 and still
        // counts.
        if (p.r + p.g + p.b < 120) continue;
        if (box[0] < 0 || x < box[0]) box[0] = x;
        // Rows are scanned from the top, so the first lit row is the minimum and the latest one
        // the maximum; only x needs comparing.
        if (box[1] < 0) box[1] = y;
        box[2] = std::max(box[2], x);
        box[3] = y;
      }
    }
    return box;
  }
  OffscreenWorld w{400, 100};
};

TEST_F(LabelTest, DrawsCentredTextInItsCodedColours) {
  ASSERT_TRUE(w.renderer->fonts().Available("sans")) << "packaged fonts missing";
  TextLabel* label = Label("^cF00FRRRR^c00FFBBBB");
  label->size = 30;
  const Vec2 size = label->Measure();
  EXPECT_GT(size.x, 60);
  EXPECT_GT(size.y, 25);
  w.Draw();
  const auto box = LitBox();
  ASSERT_GE(box[0], 0);
  EXPECT_NEAR((box[0] + box[2]) / 2.0, 200, 4);
  // Looser than the horizontal check: capitals leave the room for descenders empty, so the ink
  // does not sit exactly in the middle of its line.
  EXPECT_NEAR((box[1] + box[3]) / 2.0, 50, 8);
  EXPECT_LE(box[2] - box[0], size.x + 1);
  // Left half red, right half blue.
  int red = 0, blue = 0;
  for (int y = box[1]; y <= box[3]; ++y) {
    for (int x = box[0]; x <= box[2]; ++x) {
      const Rgba8 p = w.image->PixelAt(x, y);
      // A pixel of the wrong half costs 1000, so one stray outweighs a thousand correct ones.
      // Column 200 itself counts as wrong for both colours.
      if (p.r > 128 && p.b < 40) red += x < 200 ? 1 : -1000;
      if (p.b > 128 && p.r < 40) blue += x > 200 ? 1 : -1000;
    }
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 20);
}

// The node sits at the centre of the screen, (200, 50), and the block must grow right and down
// from there. The few pixels of slack are for the gap between a glyph's ink and its box.
TEST_F(LabelTest, AnchorPlacesTheBlock) {
  TextLabel* label = Label("Tessaroon");
  label->anchor = TextLabel::Anchor::UpperLeft;
  w.Draw();
  const auto box = LitBox();
  ASSERT_GE(box[0], 0);
  EXPECT_GE(box[0], 200);
  EXPECT_LE(box[0], 204);
  EXPECT_GE(box[1], 50);
  EXPECT_LE(box[1], 60);
}

TEST_F(LabelTest, WrapsToItsWidthAndBreaksAtNewlines) {
  TextLabel* label = Label("one two three four five six seven");
  label->maxWidth = 120;
  EXPECT_GT(label->LineCount(), 2);
  EXPECT_LE(label->Measure().x, 120);
  const float wrapped_height = label->Measure().y;
  label->maxWidth = 0;
  EXPECT_EQ(label->LineCount(), 1);
  // More than two lines means at least three, so twice the height of a single line must still be
  // less.
  EXPECT_LT(label->Measure().y * 2, wrapped_height);
  label->SetText("a\nb\nc");
  EXPECT_EQ(label->LineCount(), 3);
  label->lineSpacing = 2;
  const float spaced = label->Measure().y;
  label->lineSpacing = 1;
  // Asks for 1.5 times, not 2, which leaves room for height that does not grow with the spacing.
  // If only the two gaps grew, the block would go from 3 to 5 line heights, about 1.67 times.
  EXPECT_GT(spaced, label->Measure().y * 1.5f);
}

TEST_F(LabelTest, RendersAgainOnlyWhenTheTextOrSizeChanges) {
  TextLabel* label = Label("cached");
  w.Draw();
  w.Draw();
  EXPECT_EQ(label->renderCount(), 1);
  label->node().color = {1, 0, 0, 1};  // the tint needs no new image
  w.Draw();
  EXPECT_EQ(label->renderCount(), 1);
  label->SetText("changed");
  w.Draw();
  EXPECT_EQ(label->renderCount(), 2);
  label->size = 40;
  w.Draw();
  EXPECT_EQ(label->renderCount(), 3);
}

TEST_F(LabelTest, CyrillicAndCjkFindAFontInTheChain) {
  for (const char* text : {"Привет", "漢字かな"}) {
    Node* n = w.scene().CreateNode(text);
    n->layer = kLayerInterface;
    auto* label = n->AddComponent<TextLabel>(text);
    w.Draw();
    const auto box = LitBox();
    EXPECT_GT(box[2] - box[0], 40) << text;
    EXPECT_GT(label->Measure().x, 40) << text;
    n->Destroy();
    // The first label has to be gone before the second is drawn, or LitBox would measure both.
    w.scene().Sweep();
  }
}

TEST_F(LabelTest, WithoutAnyFontLabelsDrawNothingAndSaySo) {
  std::string log;
  // The sink writes to a local string by reference, so it must be removed before that string dies.
  // It is removed before Measure is called, so the message has to come from creating or drawing
  // the label.
  const int sink = Log::AddSink([&](LogLevel, std::string_view line) { log += line; });
  w.renderer->fonts().SetSearchDirs({"/nonexistent-font-dir"});
  TextLabel* label = Label("invisible");
  w.Draw();
  Log::RemoveSink(sink);
  EXPECT_EQ(label->Measure(), (Vec2{0, 0}));
  EXPECT_EQ(LitBox()[0], -1);
  EXPECT_NE(log.find("no font"), std::string::npos) << log;
}

TEST(FontLibraryTest, AMissingFileFallsBackAlongTheChain) {
  FontLibrary fonts;
  fonts.DefineFont("odd", {"NoSuchFont.ttf", "DejaVuSans.ttf"});
  EXPECT_TRUE(fonts.Available("odd"));
  EXPECT_GT(fonts.Measure("odd", 20, U"abc"), 10);
  EXPECT_TRUE(fonts.HasGlyph("sans", U'\u6F22'));
  EXPECT_TRUE(fonts.HasGlyph("sans", U'\u0416'));
  EXPECT_FALSE(fonts.HasGlyph("odd", U'\u6F22'));  // DejaVu has no CJK: the chain needs Noto
  // An unknown name uses the default chain.
  EXPECT_FLOAT_EQ(fonts.Measure("unknown", 20, U"abc"), fonts.Measure("sans", 20, U"abc"));
}

}  // namespace
}  // namespace engine
