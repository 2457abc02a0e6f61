/*
 * Checks fault rules from their text to their effect: parsing, the order in which rules are used
 * up, the ban on listening beyond loopback, and the layout of the grey PNG. No server is started;
 * the parts are called directly.
 */
#include "server/Faults.h"

#include <gtest/gtest.h>

#include "server/Settings.h"

namespace server {
namespace {

TEST(Faults, RulesReadAsWrittenAndBadOnesAreRefused) {
  const Fault f = ParseFault("/app/assets/tessaroon/tilesets/*=delay:250ms|drip:2s|times:3");
  EXPECT_EQ(f.path, "/app/assets/tessaroon/tilesets/");
  EXPECT_TRUE(f.prefix);
  EXPECT_EQ(f.delay.count(), 250);
  EXPECT_EQ(f.drip.count(), 2000);
  EXPECT_EQ(f.times, 3);
  const Fault g = ParseFault("/a.png=image:50x40");
  EXPECT_FALSE(g.prefix);
  EXPECT_EQ(g.imageWidth, 50);
  EXPECT_EQ(g.imageHeight, 40);
  EXPECT_EQ(g.times, -1);
  // Each entry breaks one rule of the syntax or one range: a missing '=' or colon, a path without
  // a leading slash, no action, a status below 100, a time without a unit, an image side of 0 or
  // 5000, and actions that exclude each other.
  for (const char* bad : {"", "/a", "a.png=status:500", "/a=", "/a=status", "/a=status:99",
                          "/a=status:x", "/a=delay:5", "/a=delay:-1s", "/a=image:0x5",
                          "/a=image:5000x5", "/a=image:5", "/a=shout:1", "/a=status:500|image:5x5"})
    EXPECT_THROW(ParseFault(bad), SettingsError) << bad;
}

TEST(Faults, FirstRuleWithRequestsLeftApplies) {
  Faults faults({"/x.png=status:500|times:2", "/x*=status:404"});
  std::vector<int> seen;
  // The first rule is used up after two requests, and the prefix rule, which has no limit, takes
  // the rest.
  for (int i = 0; i < 4; ++i) seen.push_back(faults.Take("/x.png")->status);
  EXPECT_EQ(seen, (std::vector<int>{500, 500, 404, 404}));
  EXPECT_FALSE(faults.Take("/y.png"));
}

TEST(Faults, OnlyOnLoopback) {
  Settings s = LoadSettings("", {{"faults", "/a=status:500"}});
  s.deviceHashKey = std::string(64, 'a');
  // The loop below passes with these values, so the refusals after it come from the host alone.
  s.gid = s.accessObject = s.logKey = s.saveCodeKey = s.errorLogKey = "x";
  for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) {
    s.listen = host;
    EXPECT_NO_THROW(s.Validate()) << host;
  }
  for (const char* host : {"0.0.0.0", "192.168.1.5", "::", "127.example.com", ""}) {
    s.listen = host;
    EXPECT_THROW(s.Validate(), SettingsError) << host;
  }
  s.listen = "127.0.0.1";
  // Even on loopback, Validate refuses a rule that does not parse.
  s.faults = {"/a=nonsense:1"};
  EXPECT_THROW(s.Validate(), SettingsError);
}

TEST(Faults, GreyPngHasItsSizeInTheHeader) {
  const std::string png = GreyPng(50, 300);  // 45 KB of rows: more than one stored block
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  // The signature takes 8 bytes and the chunk length 4, so the type is at 12, the width at 16 and
  // the height at 20.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(16), 50u);
  EXPECT_EQ(be32(20), 300u);
  // The last chunk has no data: its type is followed only by the 4-byte checksum.
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

}  // namespace
}  // namespace server
