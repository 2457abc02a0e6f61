#include "game/platform/QvNativeLib.h"

#include <sys/random.h>

#include <exception>

#include "engine/core/Random.h"
#include "engine/scene/Services.h"
#include "engine/store/PrefsStore.h"
#include "game/app/Globals.h"

namespace game {
namespace {

// A failing service counts as one that gave nothing.
std::string Ask(const std::function<std::string()>& service, const char* what) {
  if (!service) return {};
  try {
    return service();
  } catch (const std::exception& e) {
    Globals::Log(std::string(what) + " failed: " + e.what());
    return {};
  }
}

}  // namespace

std::string QvNativeLib::UsableIdentifier(std::string_view id) {
  std::string out;
  for (char c : id) {
    if (c != '-') out += c;
  }
  for (char c : out) {
    if (c != out.front()) return out;
  }
  return {};
}

bool QvNativeLib::IsCustomAdId(std::string_view id) {
  if (id.size() != kCustomAdIdLength) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::string QvNativeLib::CreateCustomAdId(engine::PrefsStore& store, engine::Random&) {
  if (auto stored = store.Get(kCustomAdIdKey); stored && IsCustomAdId(*stored)) return *stored;
  // The id proves this device to the accounts server, so it comes from the operating
  // system's generator (128 bits), never from the game's seeded random source.
  static constexpr char kHex[] = "0123456789ABCDEF";
  unsigned char bytes[kCustomAdIdLength / 2];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
  }
  std::string id;
  for (unsigned char b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  store.Set(kCustomAdIdKey, id);
  // The id names this installation from now on; it must survive a crash right after.
  store.Flush();
  return id;
}

std::string QvNativeLib::GetAdvertisingID(engine::PrefsStore& store, engine::Random& random) const {
  std::string id = Ask(advertisingIdService, "advertising identifier");
  if (id.empty()) id = Ask(androidIdSetting, "android_id");
  std::string usable = UsableIdentifier(id);
  if (usable.empty()) usable = CreateCustomAdId(store, random);
  return usable;
}

std::string QvNativeLib::GetAdvertisingID(engine::Services& services) const {
  return GetAdvertisingID(*services.store, services.random);
}

}  // namespace game
