/*
 * Checks the address parser against a table, then the probe and the system device against real
 * loopback sockets. Listener supplies a port that accepts connections until Close, which is how
 * the tests turn a server from up to down. Short recheck times and polling keep the waiting brief.
 */
#include "engine/device/ServerProbe.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/device/SystemDevice.h"
#include "engine/net/testing/LoopbackSocket.h"

namespace engine {
namespace {

TEST(ServerProbe, ParseServerAddress) {
  struct Case {
    const char* url;
    std::optional<ServerAddress> want;
  };
  const Case cases[] = {
      {"https://content.example/app/feed/", ServerAddress{"content.example", 443}},
      {"HTTPS://127.0.0.1:8443", ServerAddress{"127.0.0.1", 8443}},
      {"https://[::1]:9000/x?y", ServerAddress{"::1", 9000}},
      {"https://host?q=1", ServerAddress{"host", 443}},
      {"http://content.example/", std::nullopt},
      {"https://", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://host:0/", std::nullopt},
      {"https://host:70000/", std::nullopt},
      {"https://host:12ab/", std::nullopt},
      {"https://user@host/", std::nullopt},
      {"https://[::1/", std::nullopt},
      {"https://ho st/", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseServerAddress(c.url), c.want) << c.url;
}

// A loopback port that is listening, and then closed again.
class Listener {
 public:
  Listener() { fd_ = testing::ListenOnLoopback(port_); }
  ~Listener() { Close(); }
  void Close() {
    if (fd_ >= 0) close(fd_);
    // Marks it closed, so the destructor after an explicit Close does not close the same number
    // twice.
    fd_ = -1;
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(ServerProbe, ALoopbackServerCountsAndAClosedOneDoesNot) {
  Listener server;
  ProbeTiming fast;
  // With the default of 30 s after a success, the loop below would give up before the next
  // attempt.
  fast.recheck_up = std::chrono::milliseconds(20);
  fast.recheck_down = std::chrono::milliseconds(20);
  ServerProbe probe(ServerAddress{"127.0.0.1", server.port()}, fast);
  EXPECT_TRUE(probe.Reachable());  // the first answer is waited for
  server.Close();
  bool down = false;
  // Polls for up to about 2 s, since the change shows only after the worker's next attempt.
  for (int i = 0; i < 200 && !down; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    down = !probe.Reachable();
  }
  EXPECT_TRUE(down);
}

TEST(ServerProbe, TheSystemDeviceIsOfflineUntilItsServerAnswers) {
  const std::string dir = ::testing::TempDir() + "tess-probe-device";
  auto device = MakeSystemDevice(dir);
  EXPECT_FALSE(device->IsInternetAvailable());  // no server configured
  Listener server;
  device->WatchServer("https://127.0.0.1:" + std::to_string(server.port()) + "/app/feed/");
  // Reachability waits for the new probe's first answer, so no sleep is needed.
  EXPECT_EQ(device->Reachability(), NetworkReachability::ViaLocalNetwork);
  // ParseServerAddress rejects http, so the running probe is dropped although the server still
  // listens.
  device->WatchServer("http://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_FALSE(device->IsInternetAvailable());  // not an https server
  // Opened and closed at once to get the number of a port that is no longer listening.
  Listener other;
  other.Close();
  device->WatchServer("https://127.0.0.1:" + std::to_string(other.port()) + "/");
  EXPECT_FALSE(device->IsInternetAvailable());
  auto offline = MakeSystemDevice(dir, /*network=*/false);  // an offline run probes nothing
  offline->WatchServer("https://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_FALSE(offline->IsInternetAvailable());
}

}  // namespace
}  // namespace engine
