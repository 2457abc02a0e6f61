#include "engine/net/Http.h"

namespace engine {
namespace {
class Offline : public HttpClient {
 public:
  void Poll() override {}
};
}  // namespace
std::unique_ptr<HttpClient> MakeOfflineHttp() { return std::make_unique<Offline>(); }
}  // namespace engine
