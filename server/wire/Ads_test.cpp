// The ads endpoints against a real server: a creative in JSON whose picture this server
// serves, the app key and consent in the log, and "no fill" from an empty inventory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "server/testing/TestServer.h"

namespace server::testing {
namespace {

// A file that cannot be opened gives an empty string, so the log searches below fail as
// expectations instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AdsWire, CreativesInTurnWithTheirPictures) {
  TestServer server;
  auto client = server.Client();
  const std::string base = "https://localhost:" + std::to_string(server.Port());
  std::set<std::string> ids;
  // Two rounds are enough to show rotation: the set of ids reaches size 2 only if the second
  // answer names a different creative from the first.
  for (int i = 0; i < 2; ++i) {
    auto r = client->Get("/ads/interstitial?appkey=7c3e91fb&consent=1");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const auto answer = nlohmann::json::parse(r->body);
    const std::string image = answer.at("image");
    ids.insert(answer.at("id").get<std::string>());
    EXPECT_EQ(answer.at("click"), base + "/tessaroon.html");
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    ASSERT_EQ(image.rfind(base + "/app/assets/tessaroon/ads/interstitial-", 0), 0u) << image;
    // The client takes a path, so the scheme, host and port are cut off the absolute image
    // address.
    auto picture = client->Get(image.substr(base.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // Byte 0 of a PNG signature is 0x89; the letters follow in bytes 1 to 3.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");
  }
  EXPECT_EQ(ids.size(), 2u) << "the inventory is offered in turn";
  // The key decodes to a newline, "evil", a space and "line"; the log must hold it as "evilline",
  // so a query value cannot start a log line of its own.
  auto banner = client->Get("/ads/banner?appkey=%0Aevil%20line&consent=0");
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->status, 200);
  EXPECT_NE(nlohmann::json::parse(banner->body).at("id").get<std::string>().find("banner-"),
            std::string::npos);
  EXPECT_EQ(client->Get("/ads/video")->status, 404);

  const std::string log = ReadAll(server.Data() + "/server.log");
  EXPECT_NE(log.find("ads interstitial appkey=7c3e91fb consent=1 status=200"), std::string::npos);
  EXPECT_NE(log.find("ads banner appkey=evilline consent=0 status=200"), std::string::npos)
      << "query values reach the log as letters and digits only";
}

TEST(AdsWire, AnEmptyInventoryIsNoFill) {
  const std::string content = TempDir("tess-ads-content");
  std::filesystem::create_directories(content + "/ads");
  {
    TestServer server({{"TESS_SERVER_CONTENT", content}});
    auto r = server.Client()->Get("/ads/banner?appkey=1&consent=1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(nlohmann::json::parse(r->body).at("error"), "no fill");
  }
  // The inner block has already destroyed the server, so its content directory is no longer in use
  // when it is removed.
  std::filesystem::remove_all(content);
}

}  // namespace
}  // namespace server::testing
