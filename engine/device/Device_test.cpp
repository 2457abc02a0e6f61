/*
 * Runs the parsing functions over tables of inputs and expected answers, then tries the system
 * device on the machine itself. The tables need no real environment, since a map stands in for
 * getenv. The system tests work in fresh temporary folders that they remove at the end. The last
 * one also changes PATH for the whole process and has to put it back.
 */
#include "engine/device/Device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/device/SystemDevice.h"

namespace engine {
namespace {

TEST(Device, LanguageFromLocale) {
  const std::pair<const char*, const char*> cases[] = {
      {"pt_BR.UTF-8", "Portuguese"},
      {"zh_CN.UTF-8", "Chinese"},
      {"zh_TW", "Chinese"},
      {"en_US.UTF-8", "English"},
      {"C", "English"},
      {"POSIX", "English"},
      {"", "English"},
      {"C.UTF-8", "English"},
      {"de_DE@euro", "German"},
      {"nb_NO.UTF-8", "Norwegian"},
      {"FR_fr", "French"},
      {"es", "Spanish"},
      {"tlh_XX", "Unknown"},
      {"x", "Unknown"},
  };
  // The locale is printed on failure, since the loop's line number does not tell which case
  // failed.
  for (const auto& [locale, name] : cases) EXPECT_EQ(LanguageFromLocale(locale), name) << locale;
}

TEST(Device, LanguageFromEnvironmentOrder) {
  using Env = std::map<std::string, std::string>;
  // The cases add one variable at a time, so that each added one must win over those before it, up
  // to LC_ALL.
  const std::pair<Env, const char*> cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, "Japanese"},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "ko_KR"}}, "Korean"},
      {{{"LANG", "ja_JP"}, {"LC_MESSAGES", "ko_KR"}, {"LC_ALL", "it_IT"}}, "Italian"},
      {{{"LANG", "ja_JP"}, {"LANGUAGE", "sv:en"}}, "Swedish"},
      {{{"LC_ALL", "C"}, {"LANGUAGE", "sv:en"}}, "English"},  // LANGUAGE is ignored under C
      {{{"LANG", "ru_RU"}, {"LANGUAGE", ""}}, "Russian"},
      {{}, "English"},
  };
  for (const auto& [env, name] : cases) {
    // The init capture gives the lambda a plain reference, as older language rules don't let it
    // capture a structured binding.
    auto get = [&env = env](const char* k) -> const char* {
      auto it = env.find(k);
      // A missing variable gives null, as the real getenv does, while LANGUAGE set to "" gives an
      // empty string; both must fall through.
      return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(LanguageFromEnvironment(get), name);
  }
}

TEST(Device, MemoryAndOsTexts) {
  // 24567896 / 1024 is 23992.08, and the fraction is dropped.
  EXPECT_EQ(MemTotalMB("MemTotal:       24567896 kB\nMemFree: 1 kB\n"), 23992);
  EXPECT_EQ(MemTotalMB("MemFree: 1 kB\n"), 0);
  EXPECT_EQ(MemTotalMB("MemTotal: lots\n"), 0);
  EXPECT_EQ(MemTotalMB(""), 0);
  EXPECT_EQ(
      OsReleaseName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
      "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(OsReleaseName("NAME=Arch\n"), "Arch");
  EXPECT_EQ(OsReleaseName("garbage"), "");
}

TEST(Device, LowMemoryBounds) {
  FakeDevice d;
  // 519 and 520 lie on either side of the upper limit; 0 and negative sizes count as unknown, not
  // as low.
  const std::pair<int, bool> cases[] = {{512, true}, {519, true}, {520, false},
                                        {1, true},   {0, false},  {-5, false}};
  for (auto [mb, low] : cases) {
    d.memory_mb = mb;
    EXPECT_EQ(d.IsLowMemoryDevice(), low) << mb;
  }
}

TEST(Device, OnlyPlainWebAddressesAreOpened) {
  FakeDevice d;
  // The scheme may be in capitals, and "%20" passes because it is three printable characters, not
  // a space.
  for (const char* ok : {"https://example.org/a?b=c&d", "HTTP://x.y", "http://h/%20"}) {
    EXPECT_TRUE(d.OpenURL(ok)) << ok;
  }
  // Covers other schemes, a missing host, a space, a line break, and text that would read as a
  // command-line option.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "--help",
                          "https://a b", "https://a\nb", "ftp://x", "", "mailto:a@b"}) {
    EXPECT_FALSE(d.OpenURL(bad)) << bad;
  }
  // Three addresses were accepted above, so none of the refused ones was recorded.
  EXPECT_EQ(d.opened_urls.size(), 3u);
}

TEST(Device, DataFolderDefaults) {
  using Env = std::map<std::string, std::string>;
  // Covers an absolute XDG_DATA_HOME, a relative one that must yield to HOME, HOME alone, and
  // neither.
  const std::pair<Env, const char*> cases[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/tessaroon"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.local/share/tessaroon"},
      {{{"HOME", "/home/p"}}, "/home/p/.local/share/tessaroon"},
      {{}, ""},
  };
  for (const auto& [env, path] : cases) {
    auto get = [&env = env](const char* k) -> const char* {
      auto it = env.find(k);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(DefaultDataFolder(get), path);
  }
}

TEST(SystemDevice, AnswersOnThisMachineAndCreatesTheFolder) {
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char tmpl[] = "/tmp/tess-dev-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // Two levels that don't exist yet, so the device has to create the parent folder as well.
  std::string folder = std::string(tmpl) + "/a/b";
  auto d = MakeSystemDevice(folder);
  EXPECT_EQ(d->DataFolder(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_GT(d->SystemMemoryMB(), 0);
  EXPECT_FALSE(d->Model().empty());
  EXPECT_NE(d->OperatingSystem().find("Linux"), std::string::npos) << d->OperatingSystem();
  EXPECT_FALSE(d->Language().empty());
  EXPECT_FALSE(d->OpenURL("file:///etc/passwd"));
  std::filesystem::remove_all(tmpl);
}

// A stand-in browser on PATH that leaves a mark: only a device allowed to open addresses
// starts it.
TEST(SystemDevice, OpensAddressesOnlyWhenAllowed) {
  char tmpl[] = "/tmp/tess-open-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string mark = dir + "/opened";
  {
    // The inner block closes the stream, so the script is completely written before it can be run.
    std::ofstream script(dir + "/xdg-open");
    script << "#!/bin/sh\necho \"$1\" > " << mark << "\n";
  }
  std::filesystem::permissions(dir + "/xdg-open", std::filesystem::perms::owner_all);
  const char* old = std::getenv("PATH");
  // Copied, because the pointer from getenv may no longer be valid after setenv.
  const std::string saved = old ? old : "";
  // The folder goes in front, so this xdg-open is found before an installed one.
  setenv("PATH", (dir + ":" + saved).c_str(), 1);
  const auto waitForMark = [&] {
    // Waits at most 100 times 20 ms, about two seconds, because the script may run after OpenURL
    // has returned.
    for (int i = 0; i < 100 && !std::filesystem::exists(mark); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(mark);
  };
  // OpenURL still returns true when the last argument is false; the missing mark is what shows
  // that nothing was started.
  EXPECT_TRUE(MakeSystemDevice(dir + "/data", false, false)->OpenURL("https://example.org/"));
  // This wait runs its full length, since absence can't be seen any sooner. It must come before
  // the allowed call, which leaves the mark.
  EXPECT_FALSE(waitForMark());
  EXPECT_TRUE(MakeSystemDevice(dir + "/data", false, true)->OpenURL("https://example.org/"));
  EXPECT_TRUE(waitForMark());
  // Tests that run later in this process need the old search path.
  setenv("PATH", saved.c_str(), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
