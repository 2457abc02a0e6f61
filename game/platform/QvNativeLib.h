#pragma once
// The device identifier the accounts use. The system's advertising identifier comes first,
// then the system's device identifier, and when neither gives a usable one (always on the
// desktop, where both services are absent) a fallback made once per installation: 32 random
// upper-case hexadecimal digits kept in the local preferences under "custom_adid".
//
// A usable identifier has at least two different characters once its dashes are removed, so
// the all-zero identifier that a device with ad tracking switched off reports is never used.
// A stored fallback that is not 32 hexadecimal digits (a damaged preferences file) is
// replaced by a fresh one rather than handed to the server.
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class PrefsStore;
class Random;
struct Services;
}  // namespace engine

namespace game {

class QvNativeLib {
 public:
  static constexpr const char* kCustomAdIdKey = "custom_adid";
  static constexpr size_t kCustomAdIdLength = 32;

  // The system's identifier services; unset when absent. Either may throw or answer "".
  std::function<std::string()> advertisingIdService;
  std::function<std::string()> androidIdSetting;

  // The identifier, dashes removed; uses the preferences and random source of `services`.
  std::string GetAdvertisingID(engine::Services& services) const;
  std::string GetAdvertisingID(engine::PrefsStore& store, engine::Random& random) const;

  // The stored fallback identifier, made and stored first when there is none.
  static std::string CreateCustomAdId(engine::PrefsStore& store, engine::Random& random);
  // `id` without its dashes, when that has at least two different characters; else "".
  static std::string UsableIdentifier(std::string_view id);
  static bool IsCustomAdId(std::string_view id);
};

}  // namespace game
