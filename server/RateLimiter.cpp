/*
 * Limits how often a key may act, with a token bucket for each key. Allow refills a bucket by the
 * time passed since its last use and then takes a token, calling Sweep now and then to drop full
 * buckets. AddressKey turns a client address into such a key.
 */
#include "server/RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>

namespace server {

bool RateLimiter::Allow(const std::string& key, std::chrono::steady_clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now - lastSweep_ > std::chrono::seconds(30)) Sweep(now);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double elapsed = std::chrono::duration<double>(now - b.at).count();
    // At 2 tokens a second and a burst of 10, 4 tokens become 7 after 1.5 s.
    b.tokens = std::min(burst_, b.tokens + elapsed * rate_);
    b.at = now;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

// The caller must hold mutex_. A full bucket equals a new one, so erasing it changes no answer.
void RateLimiter::Sweep(std::chrono::steady_clock::time_point now) {
  lastSweep_ = now;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double elapsed = std::chrono::duration<double>(now - it->second.at).count();
    if (it->second.tokens + elapsed * rate_ >= burst_) {
      it = buckets_.erase(it);
    } else {
      ++it;
    }
  }
}

std::string AddressKey(const std::string& address) {
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
    // A v4-mapped address counts as the IPv4 address it carries.
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMapped, kMapped + 12, v6.s6_addr)) {
      char text[INET_ADDRSTRLEN];
      inet_ntop(AF_INET, v6.s6_addr + 12, text, sizeof text);
      return text;
    }
    // Clears the lower 64 bits: 2001:db8::5 becomes "2001:db8::/64".
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    char text[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
  }
  return address;
}

}  // namespace server
