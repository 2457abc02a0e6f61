/*
 * Table-driven checks of the text helpers of Globals. Rows pair an input with its expected result,
 * and a loop feeds them through the helper, printing the input when a row fails. The two parser
 * tests pass a default that no accepted row parses to, so a rejected text cannot be mistaken for a
 * parsed one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/app/Globals.h"

namespace game {
namespace {

TEST(GlobalsTextTest, TryParseInt) {
  struct Row {
    const char* text;
    int32_t expected;
  };
  const int32_t d = -777;
  // 2147483648 fits the 64-bit magnitude and then fails the 32-bit range check, while the 20-digit
  // row already overflows in from_chars. "12abc", "1.0" and "0x10" stop the parse early, and
  // leftover text means the default.
  const Row rows[] = {
      {"42", 42},
      {"  42  ", 42},
      {"\t-17\r\n", -17},
      {"+8", 8},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", d},  // one past the range
      {"-2147483649", d},
      {"99999999999999999999", d},  // beyond 64 bits as well
      {"12abc", d},
      {"abc12", d},
      {"1 2", d},
      {"1.0", d},
      {"1e3", d},
      {"0x10", d},
      {"+-1", d},
      {"- 1", d},
      {"-", d},
      {"", d},
      {"   ", d},
      {"\xef\xbc\x91", d},  // a full-width digit is not a number here
  };
  for (const Row& r : rows) EXPECT_EQ(Globals::TryParseInt(r.text, d), r.expected) << r.text;
  // The const char* overload must return the default before a string_view is built, since building
  // one from null is undefined.
  EXPECT_EQ(Globals::TryParseInt(static_cast<const char*>(nullptr), d), d);
  EXPECT_EQ(Globals::TryParseInt(std::string("  5 "), d), 5);
  // A view into a longer buffer parses only what it spans.
  EXPECT_EQ(Globals::TryParseInt(std::string_view("123456").substr(0, 3), d), 123);
}

TEST(GlobalsTextTest, TryParseFloat) {
  struct Row {
    const char* text;
    float expected;
  };
  const float d = -7.5f;
  // 1e-50 and 1e39 are both out of range for a float; the second parse, as a double, tells them
  // apart. "0x1p3" is turned away because the parse stops after the "0".
  const Row rows[] = {
      {"1.5", 1.5f},     {"  -0.25 ", -0.25f},
      {"+3", 3.0f},      {".5", 0.5f},
      {"5.", 5.0f},      {"1e3", 1000.0f},
      {"2.5E-1", 0.25f}, {"3.4028235e38", 3.4028235e38f},
      {"1e-50", 0.0f},  // below the float range: nearest float
      {"1e39", d},      // above it: overflow
      {"1e400", d},      {"nan", d},
      {"NaN", d},        {"inf", d},
      {"-Infinity", d},  {"1,5", d},  // no locale decimal comma
      {"1,000.5", d},                 // no thousands separators
      {"1.5f", d},       {"1.5.2", d},
      {"0x1p3", d},      {"e5", d},
      {".", d},          {"-", d},
      {"", d},           {"  ", d},
  };
  for (const Row& r : rows) EXPECT_EQ(Globals::TryParseFloat(r.text, d), r.expected) << r.text;
  EXPECT_EQ(Globals::TryParseFloat(static_cast<const char*>(nullptr), d), d);
  // 0.0f == -0.0f holds, so only the sign bit shows that a plain "0" was not negated.
  EXPECT_FALSE(std::signbit(Globals::TryParseFloat("0", d)));
}

TEST(GlobalsTextTest, IsValidString) {
  struct Row {
    const char* text;
    int32_t minimum;
    bool valid;
  };
  // A blank text fails before the minimum is looked at, which is why a minimum of 0 does not help
  // it. In the accented rows the two 0xA9 bytes are continuation bytes and are not counted.
  const Row rows[] = {
      {"   ", 0, false},  // white space only, whatever the minimum
      {"   ", 3, false},
      {"", 0, false},
      {" ab ", 4, true},  // the length counts untrimmed
      {"abc", 4, false},
      {"abc", 3, true},
      {"a", -5, true},
      {"\t\n", 1, false},
      {"\xc3\xa9t\xc3\xa9", 3, true},  // three characters in five bytes
      {"\xc3\xa9t\xc3\xa9", 4, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Globals::IsValidString(r.text, r.minimum), r.valid) << r.text << " " << r.minimum;
  }
  EXPECT_FALSE(Globals::IsValidString(static_cast<const char*>(nullptr), 0));
}

TEST(GlobalsTextTest, GetHttpsUrl) {
  struct Row {
    const char* url;
    const char* expected;
  };
  const Row rows[] = {
      {"http://example.test/feed.txt", "https://example.test/feed.txt"},
      {"http://a.test/r?next=http://b.test/x", "https://a.test/r?next=https://b.test/x"},
      {"https://a.test/x", "https://a.test/x"},
      {"", ""},
      {"a.test/http:/x", "a.test/http:/x"},
      {"http://", "https://"},
      {"http://http://", "https://https://"},
  };
  for (const Row& r : rows) EXPECT_EQ(Globals::GetHttpsUrl(r.url), r.expected) << r.url;
}

TEST(GlobalsTextTest, ExtractWwwFilename) {
  struct Row {
    const char* www;
    const char* expected;
  };
  // The result is the last non-empty segment between separators of either kind; text made only of
  // separators has none and gives an empty string.
  const Row rows[] = {
      {"https://cdn.test/ads/banner_01.png", "banner_01.png"},
      {"C:\\cache/ads\\sub/house.jpg", "house.jpg"},
      {"dir/file.bin//", "file.bin"},  // trailing separators are dropped
      {"plain", "plain"},
      {"/\\//\\", ""},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(Globals::ExtractWwwFilename(r.www), r.expected) << r.www;
}

}  // namespace
}  // namespace game
