/*
 * Drives the handler through the engine's log and through `CrashLog`, then reads the posted forms
 * back from a fake HTTP backend. Log entries wait for `Update`, so a test must step frames before
 * it looks at the requests. The fixture sets a server address and a canned answer for the endpoint
 * derived from it.
 */
#include "game/online/QuorvinExceptionHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Check.h"
#include "engine/device/Device.h"
#include "engine/net/FakeHttp.h"
#include "engine/runtime/FakeNetBackends.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/online/OnlineTestSupport.h"
#include "game/settings/OnlineOptions.h"
#include "protocol/Shared.h"

namespace game {
namespace {

// The feed address set below, reduced to its host, moved to https and given the log page's path.
constexpr const char* kEndpoint = "https://content.test/logerror.php";

class ReportTest : public ::testing::Test {
 protected:
  ReportTest() : app({}, engine::FakeNetBackends(http, device, "/var/data/tessaroon")) {
    engine::Log::SetEcho(false);
    testing::MakeOnlineObjects(app);
    app.globals().onlineOptions->feedurl = "http://content.test/app/feed/";
    handler = QuorvinExceptionHandler::Create(app);
    http->RespondText(kEndpoint, 200, "ok");
    app.Step(1.0 / 60);
  }
  ~ReportTest() override { engine::Log::SetEcho(true); }
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }
  std::string Field(size_t request, const std::string& name) const {
    for (const auto& [k, v] : http->requests().at(request).form) {
      if (k == name) return v;
    }
    // Tells a field that is absent from one that is empty.
    return "<none>";
  }

  // Declared before `app`: members are initialised in this order, and the backends fill both
  // pointers while `app` is built. Placed after it, their null initialisers would wipe them.
  engine::FakeHttp* http = nullptr;
  engine::FakeDevice* device = nullptr;
  App app;
  QuorvinExceptionHandler* handler = nullptr;
};

TEST_F(ReportTest, FirstDistinctErrorsArePostedWithTheirFieldsInOrder) {
  engine::Log::Exception("boom", "at a\nat b");
  engine::Log::Exception("boom", "at a\nat b");  // the same key: once
  engine::Log::Error("an ordinary error line");
  engine::Log::Warn("a warning");
  // Holds the ignored text as a part, not as the whole message. It comes last, so `output` shows
  // that refused entries are recorded too.
  engine::Log::Exception("Call connect() and wait for onConnected() first", "x");
  Frames();
  ASSERT_EQ(http->requests().size(), 1u);
  const engine::HttpRequest& r = http->requests()[0];
  EXPECT_EQ(r.url, kEndpoint);
  EXPECT_EQ(r.method, engine::HttpRequest::Method::Post);
  std::vector<std::string> names;
  for (const auto& [k, v] : r.form) names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Error", "StackTrace", "Key", "Data", "Product", "Version", "DeviceModel",
                       "DeviceType", "LoadedLevelName", "MaxTextureSize", "OperatingSystem",
                       "Platform", "SystemMemorySize", "RuntimeVersion", "SystemLanguage"}));
  EXPECT_EQ(Field(0, "Error"), "First -> boom");
  EXPECT_EQ(Field(0, "StackTrace"), "at a\nat b");
  EXPECT_EQ(Field(0, "Key"), protocol::shared::kErrorLogKey);
  EXPECT_EQ(Field(0, "Version"), "2.4.8 - 57");
  EXPECT_EQ(Field(0, "SystemMemorySize"), "4096");
  // The answer came after the whole queue was handled; the refused entries would otherwise have
  // cleared it.
  EXPECT_EQ(handler->result, "Logged! ok");
  EXPECT_EQ(handler->output, "Exception: Call connect() and wait for onConnected() first");
}

TEST_F(ReportTest, AtMostFiveReportsAndNoneWithoutNetwork) {
  device->internet = false;
  engine::Log::Exception("offline one", "s");  // counts, but nothing is sent
  Frames();
  EXPECT_TRUE(http->requests().empty());
  device->internet = true;
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(TESS_CHECK(i < 0));  // the same check each time: one key
    engine::Log::Exception("error " + std::to_string(i), "s");
  }
  Frames();
  // The offline error, the assertion and errors 0, 1 and 2 fill the five places, and errors 3 to 5
  // are refused. Four of the five keys were met online.
  EXPECT_EQ(http->requests().size(), 4u);
  EXPECT_EQ(handler->LoggedExceptions.size(), 5u);
  EXPECT_EQ(Field(0, "Error"), "Assertion failed: i < 0");  // not the first of the run
}

TEST_F(ReportTest, CrashLogDataIsPartOfTheKeyAndReportsHoldNoFolders) {
  const char* home = std::getenv("HOME");
  const std::string homeDir = home ? home : "/root";
  handler->CrashLog("save failed in /var/data/tessaroon/prefs.json", homeDir + "/x.cpp:3",
                    "data " + std::string(3000, 'd'));
  handler->CrashLog("save failed in /var/data/tessaroon/prefs.json", homeDir + "/x.cpp:3", "other");
  handler->CrashLog("save failed in /var/data/tessaroon/prefs.json", homeDir + "/x.cpp:3", "other");
  Frames();
  // The second and third calls share one key; the first differs from them by `data` alone.
  ASSERT_EQ(http->requests().size(), 2u);
  EXPECT_EQ(Field(0, "Error"), "First -> save failed in ~/prefs.json");
  EXPECT_EQ(Field(0, "StackTrace").find(homeDir), std::string::npos);
  // 3,005 characters went in.
  EXPECT_EQ(Field(0, "Data").size(), QuorvinExceptionHandler::MAX_FIELD_CHARS);
  EXPECT_EQ(Field(1, "Data"), "other");
  EXPECT_EQ(handler->data, "");
  // Cut at a character boundary.
  const std::string cut = QuorvinExceptionHandler::Scrub(std::string(1999, 'a') + "\xc3\xa9", {});
  // 2,001 bytes went in, and the byte at index 2,000 is the second half of the last character, so
  // both halves go.
  EXPECT_EQ(cut.size(), 1999u);
}

}  // namespace
}  // namespace game
