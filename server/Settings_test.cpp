/*
 * Tests how settings are layered, refused and validated, and how the server picks a client's
 * address and limits its rate. The settings tests put a small TOML text in a temporary file, load
 * it, and check either the resulting fields or the message of the SettingsError. The address and
 * limiter tests pass their inputs, including time points, straight in, so none of them sleeps.
 */
#include "server/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "server/HttpServer.h"
#include "server/RateLimiter.h"

namespace server {
namespace {

namespace fs = std::filesystem;

struct SettingsFile {
  explicit SettingsFile(const std::string& text,
                        fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    // The name depends only on the process id, so a second SettingsFile in the same test replaces
    // the first one's file.
    path = fs::temp_directory_path() / ("tess-settings-" + std::to_string(::getpid()) + ".toml");
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // anything loads it.
    std::ofstream(path) << text;
    // Replacing the mode makes it exact whatever the umask, which matters because the loader
    // refuses files that others can read.
    fs::permissions(path, perms, fs::perm_options::replace);
  }
  ~SettingsFile() { fs::remove(path); }
  fs::path path;
};

TEST(Settings, FileThenEnvironmentThenFlags) {
  SettingsFile file("[server]\nport = 9000\nlisten = \"::1\"\n[limits]\nlogin_failures = 4\n");
  setenv("TESS_SERVER_PORT", "9100", 1);
  Settings s = LoadSettings(file.path.string(), {{"listen", "127.0.0.1"}});
  // The environment belongs to the whole process, so a variable left set would reach the
  // LoadSettings calls of later tests.
  unsetenv("TESS_SERVER_PORT");
  EXPECT_EQ(s.port, 9100);
  EXPECT_EQ(s.listen, "127.0.0.1");
  // Set only in the file, so 4 replaces the default of 10 and neither later layer touches it.
  EXPECT_EQ(s.loginFailures, 4);
}

TEST(Settings, RefusedFilesNameTheProblemButNoSecret) {
  SettingsFile open("[security]\ndevice_hash_key = \"s3cr3t\"\n",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  try {
    LoadSettings(open.path.string(), {});
    FAIL() << "a group-readable settings file was taken";
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos);
    EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos);
  }
  struct Case {
    // `why` is a piece of the expected message; an empty one lets the load succeed.
    const char* text;
    const char* why;
  } cases[] = {
      {"[server]\nprot = 1\n", "unknown setting server.prot"},
      {"[server]\nport = \"x\"\n", "whole number"},
      {"[server\n", "line 1"},
      {"[storage]\ndatabase = 5\n", ""},
  };
  for (const Case& c : cases) {
    SettingsFile bad(c.text);
    try {
      Settings s = LoadSettings(bad.path.string(), {});
      if (std::string(c.why).empty()) continue;  // a number where text goes reads as text
      FAIL() << c.text;
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(LoadSettings("", {{"no_such_flag", "1"}}), SettingsError);
}

TEST(Settings, ServeRefusesMissingSecretsAndWeakHashes) {
  Settings s = LoadSettings("", {});
  EXPECT_THROW(s.Validate(), SettingsError) << "no device-hash key, no shared values";
  s = LoadSettings("", {});
  // 64 hex digits make the 32 bytes the key needs.
  s.deviceHashKey = std::string(64, 'a');
  s.gid = s.accessObject = s.logKey = s.saveCodeKey = s.errorLogKey = "x";
  EXPECT_NO_THROW(s.Validate());
  s.pwhashMemMib = 8;
  EXPECT_THROW(s.Validate(), SettingsError);
  s.allowWeakPwhash = true;
  EXPECT_NO_THROW(s.Validate());
}

TEST(ClientAddress, ForwardedOnlyThroughTrustedProxiesAndIpv6By64) {
  const std::vector<std::string> proxies = {"10.0.0.1", "10.0.0.2"};
  struct Case {
    const char* peer;
    const char* forwarded;
    const char* client;
  } cases[] = {
      {"203.0.113.5", "198.51.100.7", "203.0.113.5"},  // untrusted peer: header ignored
      {"10.0.0.1", "198.51.100.7", "198.51.100.7"},
      {"10.0.0.1", "1.1.1.1, 198.51.100.7, 10.0.0.2", "198.51.100.7"},  // right-most untrusted
      {"10.0.0.1", "", "10.0.0.1"},
      {"2001:db8:1:2:3:4:5:6", "", "2001:db8:1:2::/64"},
      {"::ffff:192.0.2.9", "", "192.0.2.9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClientAddress(c.peer, c.forwarded, proxies), c.client)
        << c.peer << " " << c.forwarded;
}

// Two tokens a second, three at most: the burst empties the bucket, 500 ms bring back one token,
// and 100 ms after that is spent only 0.2 has returned.
TEST(RateLimiter, BucketsRefillAtTheirRate) {
  RateLimiter limiter(2, 3);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", t0));
  EXPECT_FALSE(limiter.Allow("a", t0));
  EXPECT_TRUE(limiter.Allow("b", t0)) << "keys have buckets of their own";
  EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(500)));
  EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(600)));
}

}  // namespace
}  // namespace server
