#pragma once
// Carries out the support codes (SupportCode.h decides which one a text is) against the game
// through CreditsHost: posts to the maker's site, replaces or merges the save, resets ranges of
// boards, clears the image cache.
//
// Decisions that are not obvious:
// - A save that arrives from the site replaces nothing unless it decodes cleanly; the save it
//   replaces is kept aside like a damaged slot, this device's own accounts keys are kept and
//   the uploader's dropped, and the game quits without saving so that the next start loads it.
// - The device report carries a short hash of the device identifier, never the identifier:
//   the identifier is the account's credential.
// - "resetcache" deletes the whole cache folders of backgrounds and tile sets, so that no set
//   is missed, whatever names the cache holds.
// - Answers from the site that the player sees are cut to 200 characters.
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Http.h"
#include "game/credits/CreditsHost.h"
#include "game/credits/SupportCode.h"

namespace game {

class SupportCodes {
 public:
  static constexpr const char* kInvalidCode = "Invalid code.";
  static constexpr const char* kUpdated = "Updated!";
  static constexpr const char* kOk = "OK!";
  static constexpr const char* kSuccess = "Success!";
  static constexpr const char* kError = "Error!";
  static constexpr const char* kNoInternetSave =
      "No Internet access. Make sure you have Internet access first before doing the save/load "
      "codes.";
  static constexpr const char* kNoInternetDevice =
      "No Internet access. Make sure you have Internet access first before entering this code.";
  static constexpr const char* kPlayBoardFirst = "Start playing the board you want to reset first.";
  // The keys of this device's account in the save, kept when a save from elsewhere arrives.
  static constexpr std::string_view kOwnKeysPrefix = "qvracc.";
  // The longest save the site's answer may be, and the shortest it may be to count.
  static constexpr size_t kMaxSaveBytes = 4u << 20;
  static constexpr size_t kMinDownloadedSave = 100;
  static constexpr size_t kShownAnswerLength = 200;
  static constexpr double kTimeoutSeconds = 20;

  explicit SupportCodes(CreditsHost& host) : host_(host) {}

  // Tries a typed text as a code; false when it is not one (the caller says "Invalid code.").
  bool Try(std::string_view typed);

  // The texts posted to the site, public for their tests.
  static std::string InfoText(const CreditsHost::DeviceReport& device);
  static std::string SendSaveMail(std::string_view save, const CreditsHost::DeviceReport& device);
  static std::string DeviceMail(const CreditsHost::DeviceReport& device,
                                const std::optional<CreditsHost::AccountLine>& account);
  // The first 16 hexadecimal digits of the identifier's SHA-256.
  static std::string ShortDeviceHash(std::string_view identifier);
  // Deletes the cached backgrounds and tile sets under `dataFolder`; failures are ignored.
  static void ResetCache(const std::string& dataFolder);

  // Requests still waiting for their answers.
  size_t pending() const;

 private:
  bool Run(const SupportCode& code);
  void SendSave();
  void LoadSave();
  void UploadSave(const std::string& code);
  void DownloadSave(const std::string& code, bool merge);
  void SendDevice();
  bool BoardRange(const SupportCode& code);
  void TakeSave(const std::string& body, bool merge);
  void Post(std::string_view path, std::vector<std::pair<std::string, std::string>> fields,
            engine::HttpCallback done);
  static std::string Shown(std::string_view answer);

  CreditsHost& host_;
  std::vector<engine::HttpHandle> requests_;
};

}  // namespace game
