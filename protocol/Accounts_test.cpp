/*
 * Checks the answer list in both directions, the strict number parser, the address rules and the
 * password generator. Most cases are tables of input and expected result, with the input printed
 * on failure. The generator is run many times from a fixed seed, and its results are judged by
 * their shape, not by exact values.
 */
#include "protocol/Accounts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace protocol {
namespace {

using RequestType = QuorvinCommon::RequestType;

TEST(AnswerList, ReadsWhatTheServerWrites) {
  // The item holds '+', '/' and '=', which must come through the reader's deleting and splitting
  // unchanged.
  const std::string body = MakeAnswerList(RequestType::GetSave, 1, {"QUJD+/==", "7"});
  EXPECT_EQ(body, R"(["1","1","QUJD+/==","7"])");
  const AnswerList a = ReadAnswerList(body);
  EXPECT_EQ(a.type, 1);
  EXPECT_EQ(a.code, 1);
  ASSERT_EQ(a.items.size(), 4u);
  EXPECT_EQ(a.items[2], "QUJD+/==");
}

TEST(AnswerList, CodesOfShortAndBrokenLists) {
  struct Case {
    const char* body;
    int type;
    int code;
  } cases[] = {
      {R"(["4"])", 4, -1},          // one item: -1
      {R"(["4","x"])", 4, -100},    // code does not parse
      {R"(["x","1"])", 0, 1},       // type does not parse
      {"", 0, -1},                  // empty body is one empty item
      {R"(["6","-3","1"])", 6, -3}  // negative codes
  };
  for (const Case& c : cases) {
    const AnswerList a = ReadAnswerList(c.body);
    EXPECT_EQ(a.type, c.type) << c.body;
    EXPECT_EQ(a.code, c.code) << c.body;
  }
}

TEST(Decimal32, OnlyPlainDecimalsWithin32Bits) {
  EXPECT_EQ(ParseDecimal32("0"), 0);
  EXPECT_EQ(ParseDecimal32("-1"), -1);
  EXPECT_EQ(ParseDecimal32("2147483647"), 2147483647);
  // "2147483648" is one too large but has only ten characters, so it passes the length check and
  // tests the overflow path instead.
  for (const char* bad : {"", " 1", "1 ", "+1", "0x10", "2147483648", "1e3", "12a", "--1"})
    EXPECT_FALSE(ParseDecimal32(bad).has_value()) << bad;
}

TEST(Email, NormalisedAndValidated) {
  EXPECT_EQ(NormaliseEmail("  Ann.Lee @Example.ORG \t"), "ann.lee@example.org");
  struct Case {
    std::string address;
    bool valid;
  } cases[] = {
      {" Player@Example.com ", true},
      {"a.b+c@mail.example.co", true},
      {"x@[10.0.0.1]", true},
      {"player@localhost", false},  // no dot after the at sign
      {"@example.com", false},
      {"a@b.c", false},  // top-level part too short
      {"", false},
      {"a\x01@example.com", false},                     // control character
      {std::string(250, 'a') + "@example.com", false},  // over 254 characters
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(c.address), c.valid) << c.address;
}

TEST(Pwd, SixCharactersOfAlternatingLettersAndANumber) {
  std::mt19937 rng(7);
  // The distribution includes both of its ends, hence `n - 1` to match the half-open range that
  // `GeneratePwd` expects.
  auto below = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
  // Lists the vowels separately, so a slip in the generator's own set would show up here.
  auto vowel = [](char c) { return std::string_view("aeiouy").find(c) != std::string_view::npos; };
  for (int i = 0; i < 500; ++i) {
    const std::string pwd = GeneratePwd(below);
    ASSERT_EQ(pwd.size(), 6u) << pwd;
    // The letters hold no digits, so the first character tells on which side the number stands.
    const bool numberFirst = std::isdigit(static_cast<unsigned char>(pwd[0])) != 0;
    const std::string letters = numberFirst ? pwd.substr(2) : pwd.substr(0, 4);
    const std::string number = numberFirst ? pwd.substr(0, 2) : pwd.substr(4);
    EXPECT_TRUE(VerifyPwd(letters)) << pwd;
    // Starts at 1 because each letter is compared with the one before it.
    for (int k = 1; k < 4; ++k) EXPECT_NE(vowel(letters[k]), vowel(letters[k - 1])) << pwd;
    const int n = std::stoi(number);
    EXPECT_GE(n, 10);
    EXPECT_LE(n, 99);
  }
  EXPECT_FALSE(VerifyPwd("shit"));
}

}  // namespace
}  // namespace protocol
