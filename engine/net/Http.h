#pragma once
// HTTPS requests; answers are handed to the main thread by Poll.
#include <memory>

namespace engine {

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Delivers finished requests' callbacks on the calling (main) thread.
  virtual void Poll() = 0;
};

std::unique_ptr<HttpClient> MakeOfflineHttp();

}  // namespace engine
