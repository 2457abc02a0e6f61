#include "game/platform/QvNativeLib.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/Random.h"
#include "engine/store/PrefsStore.h"
#include "game/app/App.h"

namespace game {
namespace {

// The lambda owns its copy of the text and returns a new copy each time, so one service can be
// asked repeatedly.
std::function<std::string()> Answer(std::string id) {
  return [id] { return id; };
}
std::string Fail() {
  throw std::runtime_error("service gone");
}

TEST(QvNativeLibTest, TheFirstUsableIdentifierWinsAndTheRestFallBack) {
  struct Case {
    const char* name;
    std::function<std::string()> advertising, android;
    std::string expected;  // "fallback" for the stored custom identifier
  };
  // Each row gives both services' behaviour. "a" is rejected because an identifier needs two
  // different characters, and a null service counts as one that answered nothing.
  const Case cases[] = {
      {"advertising id, dashes removed", Answer("38400000-8cf0-11bd-b23e-10b96e40000d"),
       Answer("9774d56d682e549c"), "384000008cf011bdb23e10b96e40000d"},
      {"no advertising id: android id", Answer(""), Answer("9774d56d682e549c"), "9774d56d682e549c"},
      {"advertising service fails: android id", Fail, Answer("9774d56d682e549c"),
       "9774d56d682e549c"},
      {"zeros and dashes", Answer("00000000-0000-0000-0000-000000000000"), Answer(""), "fallback"},
      // The android id is only asked when the advertising id is empty, not when unusable.
      {"zeros with an android id", Answer("0000-0000"), Answer("9774d56d682e549c"), "fallback"},
      {"one character", Answer("a"), nullptr, "fallback"},
      {"both fail", Fail, Fail, "fallback"},
      {"desktop: no services", nullptr, nullptr, "fallback"},
  };
  for (const Case& c : cases) {
    // A new store for each case keeps a fallback made by one row from being found by the next.
    auto store = engine::MakeMemoryStore();
    // The seed does not determine the fallback: CreateCustomAdId draws its bytes from the
    // operating system and ignores this argument.
    engine::Random random(7);
    QvNativeLib lib;
    lib.advertisingIdService = c.advertising;
    lib.androidIdSetting = c.android;
    const std::string id = lib.GetAdvertisingID(*store, random);
    if (c.expected == "fallback") {
      EXPECT_TRUE(QvNativeLib::IsCustomAdId(id)) << c.name << ": " << id;
      EXPECT_EQ(store->Get("custom_adid"), id) << c.name;
    } else {
      EXPECT_EQ(id, c.expected) << c.name;
      // A usable system identifier must leave the preferences untouched.
      EXPECT_FALSE(store->Has("custom_adid")) << c.name;
    }
  }
}

TEST(QvNativeLibTest, TheFallbackIsMadeOnceAndKeptAcrossRuns) {
  // The process id keeps test processes running at the same time out of each other's directory;
  // clearing it first drops leftovers, which would otherwise supply a stored id.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("qvnativelib-" + std::to_string(::getpid())))
          .string();
  std::filesystem::remove_all(dir);
  std::string first;
  {
    // The block ends the first App before the second opens the same directory, so the second can
    // know the id only from what was saved.
    RunOptions o;
    o.dataDir = dir;
    o.seed = 1;
    App app(o);
    QvNativeLib lib;
    lib.advertisingIdService = Answer("00000000-0000-0000-0000-000000000000");
    first = lib.GetAdvertisingID(app.services());
    ASSERT_TRUE(QvNativeLib::IsCustomAdId(first)) << first;
    // The second call finds the stored id and returns it unchanged.
    EXPECT_EQ(lib.GetAdvertisingID(app.services()), first);
  }
  {
    RunOptions o;
    o.dataDir = dir;
    o.seed = 2;  // another random source must not matter any more
    App app(o);
    EXPECT_EQ(QvNativeLib().GetAdvertisingID(app.services()), first);
  }
  std::filesystem::remove_all(dir);
}

TEST(QvNativeLibTest, ADamagedStoredFallbackIsReplaced) {
  // The third value has the right length but lower-case letters, which IsCustomAdId refuses; the
  // others fail on length, the last with 34 characters.
  for (const char* stored :
       {"", "xyz", "0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF00"}) {
    auto store = engine::MakeMemoryStore();
    store->Set("custom_adid", stored);
    engine::Random random(3);
    const std::string id = QvNativeLib::CreateCustomAdId(*store, random);
    EXPECT_TRUE(QvNativeLib::IsCustomAdId(id)) << stored;
    EXPECT_NE(id, stored);
    EXPECT_EQ(store->Get("custom_adid"), id);
  }
  // The counterpart: a well-formed stored value is returned as it is, not replaced.
  auto store = engine::MakeMemoryStore();
  store->Set("custom_adid", "0123456789ABCDEF0123456789ABCDEF");
  engine::Random random(3);
  EXPECT_EQ(QvNativeLib::CreateCustomAdId(*store, random), "0123456789ABCDEF0123456789ABCDEF");
}

}  // namespace
}  // namespace game
