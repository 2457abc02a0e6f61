/*
 * Decides which connections of the HTTPS listener are served and for how long. Each accepted
 * socket passes the gate, gets an entry in the watched list and is then handed to the library's
 * TLS serving function on the same thread. The request callbacks find that entry through a
 * thread-local pointer and move its deadline, while a watchdog thread scans the list and shuts
 * down sockets that are past theirs. The gate has a mutex of its own; the list, its deadlines and
 * the stop flag share the server's.
 */
#include "server/Connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "server/RateLimiter.h"

// The library's own connection handling (the TLS handshake, then the requests) is a private
// member of its TLS server; this is that very function, so that the override below can run
// it once the connection has been let in.
extern "C++" bool LibraryServeTlsConnection(httplib::SSLServer* server, socket_t sock) __asm__(
    "_ZN7httplib9SSLServer24process_and_close_socketEi");

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

struct Current {
  GuardedServer* server = nullptr;
  // Untyped because GuardedServer::Watched is private and cannot be named here; the static members
  // cast it back.
  void* watched = nullptr;
};
thread_local Current tCurrent;

}  // namespace

bool ConnectionGate::Enter(const std::string& key, bool capped) {
  std::lock_guard lock(mutex_);
  if (open_ >= total_) return false;
  // operator[] adds a zero entry for a new key, so the refusal below takes it out again when
  // nothing is open under it. With perAddress_ 32, the 33rd capped connection of a key is refused.
  int& mine = byAddress_[key];
  if (capped && mine >= perAddress_) {
    if (mine == 0) byAddress_.erase(key);
    return false;
  }
  ++mine;
  ++open_;
  return true;
}

void ConnectionGate::Leave(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = byAddress_.find(key);
  // An unknown key changes nothing, so open_ stays the sum of the per-key counts. A key that falls
  // to zero is erased, which keeps the map no larger than the number of open connections.
  if (it == byAddress_.end()) return;
  --open_;
  if (--it->second == 0) byAddress_.erase(it);
}

int ConnectionGate::Open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::string PeerAddress(int fd) {
  sockaddr_storage addr{};
  socklen_t length = sizeof addr;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
  } else if (addr.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    // An IPv4 client of a dual-stack socket counts as its IPv4 address.
    if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
      // The IPv4 address is the last four of the sixteen bytes.
      inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    }
  }
  return text;
}

GuardedServer::GuardedServer(const char* certificate, const char* key, ConnectionLimits limits,
                             Metrics& metrics)
    : httplib::SSLServer(certificate, key),
      limits_(std::move(limits)),
      metrics_(metrics),
      gate_(limits_.perAddress, limits_.total) {
  // Started in the body, when the members that Watch uses are all built.
  watchdog_ = std::thread([this] { Watch(); });
}

GuardedServer::~GuardedServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopWatching_.notify_all();
  // The join must end before the members go, since Watch uses the list and the mutex until it
  // returns.
  watchdog_.join();
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const std::string peer = PeerAddress(sock);
  const std::string key = AddressKey(peer);
  const bool capped =
      std::find(limits_.uncapped.begin(), limits_.uncapped.end(), peer) == limits_.uncapped.end();
  if (!gate_.Enter(key, capped)) {
    // Enter does not say which cap refused, so the label is chosen from the open count.
    metrics_.Refused(gate_.Open() >= limits_.total ? "connections_total" : "connections_address");
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return false;
  }
  std::list<Watched>::iterator watched;
  {
    std::lock_guard lock(mutex_);
    // A list, because its iterators and element addresses stay valid while other threads insert
    // and erase. The duplicate descriptor keeps the watchdog's number from being reused for
    // another connection once the library closes sock.
    watched = watched_.insert(
        watched_.end(),
        Watched{dup(sock), Clock::now() + std::chrono::seconds(limits_.headerSeconds),
                limits_.headerSeconds});
  }
  tCurrent = {this, &*watched};
  // Undoes the registration however the serving ends, by return or by exception. The entry is
  // erased under the lock before its descriptor is closed, so Watch cannot shut down a number that
  // is already closed.
  struct Release {
    GuardedServer& server;
    std::list<Watched>::iterator watched;
    const std::string& key;
    ~Release() {
      tCurrent = {};
      int fd = -1;
      {
        std::lock_guard lock(server.mutex_);
        fd = watched->fd;
        server.watched_.erase(watched);
      }
      if (fd >= 0) close(fd);
      server.gate_.Leave(key);
    }
  } release{*this, watched, key};
  return LibraryServeTlsConnection(this, sock);
}

// Leaves `cut` alone: a connection once shut down is not revived by a later phase.
void GuardedServer::Restart(Watched& w, int seconds) {
  std::lock_guard lock(mutex_);
  w.deadline = Clock::now() + std::chrono::seconds(seconds);
  w.phaseSeconds = seconds;
}

void GuardedServer::HeadersRead() {
  if (!tCurrent.server) return;
  GuardedServer& s = *tCurrent.server;
  s.Restart(*static_cast<Watched*>(tCurrent.watched), s.limits_.requestSeconds);
}

void GuardedServer::AnswerSent() {
  if (!tCurrent.server) return;
  GuardedServer& s = *tCurrent.server;
  // Covers the wait for the next request and its headers together: with the defaults, 5 + 10 = 15
  // seconds from the answer.
  s.Restart(*static_cast<Watched*>(tCurrent.watched),
            s.limits_.idleSeconds + s.limits_.headerSeconds);
}

// Shuts down every connection past its deadline: the thread serving it then fails its read
// or write and closes it.
void GuardedServer::Watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Gives up the lock while waiting, so a deadline is acted on up to about 200 ms late.
    stopWatching_.wait_for(lock, std::chrono::milliseconds(200));
    const Clock::time_point now = Clock::now();
    for (Watched& w : watched_) {
      if (w.cut || w.fd < 0 || now < w.deadline) continue;
      // Marks the entry so that later rounds, before its thread removes it, do not count it again.
      w.cut = true;
      shutdown(w.fd, SHUT_RDWR);
      metrics_.Refused("deadline");
    }
  }
}

}  // namespace server
