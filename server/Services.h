#pragma once
// Everything a request handler needs, built once by `serve` (or by a test) and handed in.
#include <chrono>
#include <cstdint>
#include <functional>
#include <semaphore>
#include <string>

#include "server/Crypto.h"
#include "server/Metrics.h"
#include "server/Outbox.h"
#include "server/RateLimiter.h"
#include "server/Settings.h"
#include "server/storage/Store.h"

namespace server {

struct Services {
  Services(const Settings& s, Store& st, Outbox& out, Metrics& m);

  const Settings& settings;
  Store& store;
  Outbox& outbox;
  Metrics& metrics;
  PasswordHasher hasher;
  // At most `pwhash_parallel` password hashes at once, so that a flood of logins cannot take
  // every thread and all the memory.
  std::counting_semaphore<1024> hashSlots;
  RateLimiter perAddress;
  RateLimiter perAccount;
  RateLimiter registrations;
  // Unix seconds; a test may set its own clock.
  std::function<int64_t()> now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // False when the data folder has less free space than the floor: writing endpoints then
  // answer errors rather than fill the disk.
  std::function<bool()> spaceLeft;
};

// An answer of a handler, independent of the HTTP library.
struct WebAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain; charset=utf-8";
  std::string refused;  // the limit that refused it, for the metrics; empty otherwise
};

WebAnswer HandleAccounts(Services& services, std::string_view body, const std::string& client);
WebAnswer HandleLogError(Services& services, std::string_view body, const std::string& client);
WebAnswer HandleLogMail(Services& services, std::string_view body, const std::string& client);
WebAnswer HandleUploadSave(Services& services, std::string_view body, const std::string& client);
WebAnswer HandleDownloadSave(Services& services, std::string_view body, const std::string& client);

}  // namespace server
