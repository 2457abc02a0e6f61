#pragma once
// Token buckets per key (a client address or an account), in this process's memory. Buckets
// that have filled up again are forgotten, so the table stays as small as the set of keys
// seen in the last minute or so.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  // `perSecond` tokens flow in, up to `burst`.
  RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst) {}
  // Takes one token for `key`; false when its bucket is empty.
  bool Allow(const std::string& key, std::chrono::steady_clock::time_point now);
  bool Allow(const std::string& key) { return Allow(key, std::chrono::steady_clock::now()); }

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  void Sweep(std::chrono::steady_clock::time_point now);

  double rate_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::chrono::steady_clock::time_point lastSweep_{};
};

// The key under which a client address is counted: IPv4 whole, IPv6 by its /64.
std::string AddressKey(const std::string& address);

}  // namespace server
