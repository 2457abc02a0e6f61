#pragma once
// The open connections of the HTTPS listener: caps per client address and in total, and
// deadlines for a request's headers and for its body and answer.
//
// The library reads with a time-out per read, so a client that trickles one byte a second
// would hold its thread for ever; the deadlines here hold for the whole of each phase.
// Connections over a cap are closed at once, before the TLS handshake.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/Metrics.h"

namespace server {

// Counts open connections by address key and refuses beyond the caps. Thread-safe.
class ConnectionGate {
 public:
  ConnectionGate(int perAddress, int total) : perAddress_(perAddress), total_(total) {}
  // False, counting nothing, when the address or everyone is at the cap. An uncapped key
  // (a trusted proxy) counts only in the total.
  bool Enter(const std::string& key, bool capped = true);
  void Leave(const std::string& key);
  int Open() const;

 private:
  const int perAddress_;
  const int total_;
  mutable std::mutex mutex_;
  int open_ = 0;
  std::unordered_map<std::string, int> byAddress_;
};

struct ConnectionLimits {
  int perAddress = 32;
  int total = 120;
  int headerSeconds = 10;   // from the connection's start or the last answer to the headers
  int requestSeconds = 60;  // from the headers to the answer sent
  int idleSeconds = 5;      // keep-alive: the wait for the next request
  std::vector<std::string> uncapped;  // peers counted only in the total (trusted proxies)
};

class GuardedServer : public httplib::SSLServer {
 public:
  GuardedServer(const char* certificate, const char* key, ConnectionLimits limits,
                Metrics& metrics);
  ~GuardedServer() override;
  GuardedServer(const GuardedServer&) = delete;
  GuardedServer& operator=(const GuardedServer&) = delete;

  // Called on the connection's own thread: a request's headers are in (its body and answer
  // now have requestSeconds), and its answer is out (the next request's headers are due).
  static void HeadersRead();
  static void AnswerSent();

  int OpenConnections() const { return gate_.Open(); }

 private:
  struct Watched {
    int fd;  // a duplicate of the connection's socket, ours to shut down and close
    std::chrono::steady_clock::time_point deadline;
    int phaseSeconds;
    bool cut = false;
  };

  bool process_and_close_socket(socket_t sock) override;
  void Watch();
  void Restart(Watched& w, int seconds);

  const ConnectionLimits limits_;
  Metrics& metrics_;
  ConnectionGate gate_;
  std::mutex mutex_;
  std::condition_variable stopWatching_;
  bool stopping_ = false;
  std::list<Watched> watched_;
  std::thread watchdog_;
};

// The address of a connected socket's peer as text ("" when it has none).
std::string PeerAddress(int fd);

}  // namespace server
