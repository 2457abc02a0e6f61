#pragma once
// Faults on purpose, for tests of the game against a real server: chosen paths answer late,
// with an error status, with a small picture, or with their body trickling out slowly.
//
// Test-only: `Validate` refuses a server with faults that listens anywhere but on loopback,
// and `serve` says so in its log at start. The rules come from the `faults` setting
// ([testing] faults in the file, TESS_SERVER_FAULTS, --faults), a comma list of
//   PATH=ACTION|ACTION...
// PATH is a request path, or a prefix when it ends in '*'. Actions:
//   delay:2s / delay:250ms   wait before answering
//   status:500               answer this status (body "fault")
//   image:50x50              answer a grey PNG of this size
//   drip:3s                  send the real body in small pieces spread over this time
//   times:N                  only the first N matching requests (default: every one)
// The first rule that matches and has requests left applies.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct Fault {
  std::string path;
  bool prefix = false;
  std::chrono::milliseconds delay{0};
  int status = 0;
  int imageWidth = 0, imageHeight = 0;
  std::chrono::milliseconds drip{0};
  int64_t times = -1;  // -1: no limit
};

// Parses one rule; throws SettingsError naming what is wrong.
Fault ParseFault(const std::string& rule);

class Faults {
 public:
  explicit Faults(const std::vector<std::string>& rules);
  bool empty() const { return rules_.empty(); }
  // The fault for a request of `path`, counted against its `times`; nullopt for none.
  std::optional<Fault> Take(const std::string& path);

 private:
  struct Rule {
    Fault fault;
    std::unique_ptr<std::atomic<int64_t>> used;
  };
  std::vector<Rule> rules_;
};

// An uncompressed RGB PNG of one grey, `width` x `height` (both 1 to 4096).
std::string GreyPng(int width, int height);

// Whether `host` names a loopback address ("127.x.y.z", "::1", "localhost").
bool IsLoopbackHost(const std::string& host);

}  // namespace server
