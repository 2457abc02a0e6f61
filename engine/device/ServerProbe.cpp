/*
 * Parses an https address and keeps checking from a worker thread whether a TCP connection to it
 * opens. Run alternates between ConnectOnce, done without the lock, and a timed wait on wake_.
 * Each result goes into reachable_ and has_answer_ under mutex_, and answered_ wakes callers of
 * Reachable still waiting for the first one. Recheck and the destructor set a flag under the same
 * mutex and then signal wake_ to cut the wait short.
 */
#include "engine/device/ServerProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>

namespace engine {

std::optional<ServerAddress> ParseServerAddress(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return std::nullopt;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = url.substr(kScheme.size());
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return std::nullopt;  // no user info
  ServerAddress out;
  std::string_view port;
  if (rest.starts_with('[')) {
    size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // For "[::1]:9000" the bracket closes at index 4, so the host is "::1" and ":9000" is left for
    // the port.
    out.host = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
  } else {
    size_t colon = rest.find(':');
    out.host = rest.substr(0, colon);
    if (colon != std::string_view::npos) port = rest.substr(colon + 1);
  }
  if (out.host.empty()) return std::nullopt;
  for (char c : out.host) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return std::nullopt;
  }
  // An empty port, as in "host:", keeps the default 443.
  if (!port.empty()) {
    int p = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    // from_chars stops at the first non-digit, so "12ab" parses as 12 and only the end check
    // rejects it.
    if (ec != std::errc() || end != port.data() + port.size() || p < 1 || p > 65535)
      return std::nullopt;
    out.port = p;
  }
  return out;
}

// worker_ is declared last in the class, so the flags and condition variables exist before Run
// starts.
ServerProbe::ServerProbe(ServerAddress address, ProbeTiming timing)
    : address_(std::move(address)), timing_(timing), worker_([this] { Run(); }) {}

ServerProbe::~ServerProbe() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Waits for a running attempt to finish, as the thread uses the members until then.
  worker_.join();
}

bool ServerProbe::Reachable() {
  std::unique_lock lock(mutex_);
  if (!has_answer_) answered_.wait_for(lock, timing_.first_wait, [this] { return has_answer_; });
  return reachable_;
}

void ServerProbe::Recheck() {
  {
    std::lock_guard lock(mutex_);
    recheck_ = true;
  }
  wake_.notify_all();
}

void ServerProbe::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Unlocked, so that Reachable and Recheck don't stall behind a slow connection.
    lock.unlock();
    const bool up = ConnectOnce();
    lock.lock();
    reachable_ = up;
    has_answer_ = true;
    // Left set, it would end the wait below at once.
    recheck_ = false;
    answered_.notify_all();
    wake_.wait_for(lock, up ? timing_.recheck_up : timing_.recheck_down,
                   [this] { return stop_ || recheck_; });
  }
}

// One non-blocking connection attempt to each address the host resolves to, each within
// the connect time-out.
bool ServerProbe::ConnectOnce() {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string port = std::to_string(address_.port);
  if (getaddrinfo(address_.host.c_str(), port.c_str(), &hints, &list) != 0) return false;
  bool up = false;
  for (addrinfo* a = list; a && !up; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      up = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(timing_.connect_timeout.count())) == 1) {
        int err = 0;
        socklen_t len = sizeof err;
        // POLLOUT also comes up when the connection failed; SO_ERROR tells which it was.
        up = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
      }
    }
    close(fd);
  }
  freeaddrinfo(list);
  return up;
}

}  // namespace engine
