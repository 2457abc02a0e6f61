/*
 * Answers an ad request by listing the inventory folder afresh, keeping the usable pictures of one
 * kind in sorted order, and letting a process-wide counter choose among them. LoggableQueryValue
 * stands apart and reduces a query value to what a log line may hold.
 */
#include "server/Ads.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

namespace server {

namespace {

// Pictures of `kind` in the folder, by name; names the content route would refuse are left out.
std::vector<std::string> Inventory(const std::string& folder, const std::string& kind) {
  std::vector<std::string> names;
  // With an error code in place of exceptions, a missing folder yields no names, which
  // HandleAdRequest turns into its 404.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || name.rfind(kind + "-", 0) != 0) continue;
    // The length test comes first because size() - 4 would wrap around for a shorter name.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    });
    if (plain) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Shared by both kinds and by concurrent requests, hence atomic; with three names the values 0, 1,
// 2, 3 pick the first, second, third and first again.
std::atomic<uint64_t> gTurn{0};

}  // namespace

std::string LoggableQueryValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (plain && out.size() < 32) out.push_back(c);
  }
  // The dash keeps the log field from being empty when nothing survives, as with "%%".
  return out.empty() ? "-" : out;
}

WebAnswer HandleAdRequest(const std::string& inventoryFolder, const std::string& kind,
                          const std::string& base) {
  const std::vector<std::string> names = Inventory(inventoryFolder, kind);
  if (names.empty()) {
    return {404, nlohmann::json{{"error", "no fill"}}.dump(), "application/json"};
  }
  const std::string& name = names[gTurn.fetch_add(1) % names.size()];
  nlohmann::json answer{
      {"id", name.substr(0, name.size() - 4)},
      {"image", base + "/app/assets/tessaroon/ads/" + name},
      {"click", base + "/tessaroon.html"},
  };
  WebAnswer a{200, answer.dump(), "application/json"};
  a.refused.clear();
  return a;
}

}  // namespace server
