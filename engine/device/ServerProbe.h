#pragma once
// Whether the game's server answers. On the desktop "the device has a network connection"
// means exactly this: a server is configured and a TCP connection to it opens (a server on
// loopback counts). Interfaces being up say nothing about a server that is not running.
//
// A worker thread connects now and then (sooner again after a failure) and keeps the last
// result, so that the frame only reads a flag. The first answer is waited for, briefly, so a
// check made right at start-up sees a running local server.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

struct ServerAddress {
  std::string host;
  int port = 443;
  bool operator==(const ServerAddress&) const = default;
};

// The host and port of an https address ("https://host[:port]/..."; IPv6 hosts in
// brackets); none for any other address, an empty host or a bad port.
std::optional<ServerAddress> ParseServerAddress(std::string_view url);

struct ProbeTiming {
  std::chrono::milliseconds connect_timeout{1500};
  std::chrono::milliseconds first_wait{1500};
  std::chrono::milliseconds recheck_up{30000};
  std::chrono::milliseconds recheck_down{5000};
};

class ServerProbe {
 public:
  explicit ServerProbe(ServerAddress address, ProbeTiming timing = {});
  ~ServerProbe();
  ServerProbe(const ServerProbe&) = delete;
  ServerProbe& operator=(const ServerProbe&) = delete;

  const ServerAddress& address() const { return address_; }
  // The last result; until the first one, waits up to `first_wait` for it.
  bool Reachable();
  // Connects again soon (the app came back to the foreground).
  void Recheck();

 private:
  void Run();
  bool ConnectOnce();

  ServerAddress address_;
  ProbeTiming timing_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable answered_;
  bool stop_ = false;
  bool recheck_ = false;
  bool has_answer_ = false;
  std::atomic<bool> reachable_{false};
  std::thread worker_;
};

}  // namespace engine
