/*
 * Text goes through Json::Parse and values come back out through Dump, and the two are compared in
 * both directions. A parse result converts to true on success and then holds the value; on failure
 * it carries an error text, which the assertions print. The later tests pin the edges: doubles,
 * malformed text, nesting depth, and values built in code through Set and Push.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(Json, RoundTripKeepsTypesOrderAndPrecision) {
  const std::string text =
      R"({"z":1,"a":[true,false,null],"pi":3.141592653589793,"two":2.0,"big":9223372036854775807,)"
      R"("neg":-9223372036854775808,"tiny":5e-324,"s":"a\"b\\c\n\u0001é"})";
  auto r = Json::Parse(text);
  ASSERT_TRUE(r) << r.error;
  const Json& j = *r.value;
  ASSERT_TRUE(j.IsObject());
  EXPECT_EQ(j.AsObject()->front().first, "z");  // insertion order, not sorted
  // The spelling decides the number type: 1 has no fraction and is an integer, while 2.0 is a
  // double although its value is whole.
  EXPECT_TRUE(j.Find("z")->IsInt());
  EXPECT_TRUE(j.Find("two")->IsDouble());
  EXPECT_EQ(*j.Find("big")->AsInt(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(*j.Find("neg")->AsInt(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(*j.Find("pi")->AsDouble(), 3.141592653589793);
  EXPECT_EQ(*j.Find("s")->AsString(), "a\"b\\c\n\x01\xc3\xa9");
  // The text must come back byte for byte, so 2.0 may not shrink to 2 and the escaped control
  // character stays escaped.
  EXPECT_EQ(j.Dump(), text.substr(0, text.find(R"(,"s")")) + R"(,"s":"a\"b\\c\n\u0001é"})");

  auto again = Json::Parse(j.Dump());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again.value, j);
}

TEST(Json, DoublesReadBackExactly) {
  for (double d : {0.1, 1.0 / 3.0, 1e300, -2.5e-300, 123456789.0, 0.0}) {
    Json j(d);
    auto r = Json::Parse(j.Dump());
    ASSERT_TRUE(r) << j.Dump();
    // Whole values such as 123456789.0 and 0.0 matter here: printed without a double's mark they
    // would parse as integers.
    EXPECT_TRUE(r.value->IsDouble()) << j.Dump();
    EXPECT_EQ(*r.value->AsDouble(), d) << j.Dump();
  }
  EXPECT_EQ(Json(std::numeric_limits<double>::infinity()).Dump(), "null");
  // Beyond the 64-bit range an integer is kept as a double rather than wrapped.
  auto big = Json::Parse("18446744073709551615");
  ASSERT_TRUE(big);
  EXPECT_TRUE(big.value->IsDouble());
}

TEST(Json, BadInputGivesAnErrorText) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"\xff\"", "1 2", "[1] x",
                          "{\"a\":1,}", "'a'", "\"\\u12\"", "01", "NaN"}) {
    auto r = Json::Parse(bad);
    EXPECT_FALSE(r) << bad;
    EXPECT_FALSE(r.error.empty()) << bad;
  }
}

TEST(Json, DepthLimit) {
  std::string deep(100000, '[');
  EXPECT_FALSE(Json::Parse(deep));
  // The brackets are balanced so that depth alone decides: 64 levels pass, and one more pair
  // around them makes 65 and fails.
  std::string ok = std::string(64, '[') + std::string(64, ']');
  EXPECT_TRUE(Json::Parse(ok)) << Json::Parse(ok).error;
  EXPECT_FALSE(Json::Parse("[" + ok + "]"));
  // Brackets inside strings do not count.
  EXPECT_TRUE(Json::Parse("[\"" + std::string(1000, '[') + "\"]"));
}

TEST(Json, BuildAndEdit) {
  Json j;
  j.Set("b", 1);
  j.Set("a", "x");
  // Setting an existing key keeps its position, so "b" stays at index 0, where the next two lines
  // reach it.
  j.Set("b", Json::MakeArray());
  j.AsObject()->at(0).second.Push(2.5);
  j.AsObject()->at(0).second.Push(Json());
  EXPECT_EQ(j.Dump(), R"({"b":[2.5,null],"a":"x"})");
  EXPECT_EQ(j.Size(), 2u);
  EXPECT_EQ(j.Find("missing"), nullptr);
  EXPECT_EQ(Json(3).AsString(), nullptr);
  EXPECT_EQ(*Json(3).AsDouble(), 3.0);
  EXPECT_EQ(Json(size_t{7}).Dump(), "7");
  // With a 64-bit long this is 2^64-1, too large for int64_t, so it becomes a double and rounds to
  // 2^64.
  EXPECT_EQ(Json(~0ul).Dump(), "1.8446744073709552e+19");
  // A later duplicate key replaces the earlier one in place.
  EXPECT_EQ(Json::Parse(R"({"k":1,"j":0,"k":2})").value->Dump(), R"({"k":2,"j":0})");
}

}  // namespace
}  // namespace engine
