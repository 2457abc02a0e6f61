#pragma once
// `serve`: the HTTPS listener with every route, and the loopback listener of /metrics.
#include <atomic>
#include <memory>
#include <string>

#include "server/Services.h"

namespace server {

class HttpServer {
 public:
  explicit HttpServer(Services& services);
  ~HttpServer();
  // Binds both listeners (port 0 picks a free one); throws std::runtime_error on failure.
  void Bind();
  int Port() const;
  int MetricsPort() const;
  // Serves until Stop() (from another thread or a signal watcher).
  void Run();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The client address counted for limits and logs: the socket peer, or, when that is one of
// `trustedProxies`, the right-most entry of X-Forwarded-For that is not a trusted proxy.
std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace server
