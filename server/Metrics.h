#pragma once
// Counters for /metrics in the Prometheus text format: requests and their latency per
// endpoint and answer code, database errors and refusals by the limits.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace server {

class Metrics {
 public:
  void Request(const std::string& endpoint, int status, double seconds);
  void DatabaseError() { ++dbErrors_; }
  void Refused(const std::string& reason);
  std::string Text() const;

 private:
  static constexpr std::array<double, 10> kBounds = {0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,  0.1,    0.25,  0.5,  1.0};
  struct Series {
    uint64_t count = 0;
    double sum = 0;
    std::array<uint64_t, kBounds.size()> buckets{};
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, Series> requests_;
  std::map<std::string, uint64_t> refused_;
  std::atomic<uint64_t> dbErrors_{0};
};

}  // namespace server
