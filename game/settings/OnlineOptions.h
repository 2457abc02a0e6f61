#pragma once
// The remote settings that arrive with the feed: ad switches, the rating prompt, the newest
// build number and the addresses of the downloadable content, the feed and the accounts
// server. Each is saved under "s.oo." + its feed key and read back from the local save only.
//
// The three addresses are made from the run's server (UseServer); a feed from that server may
// move them, and they are saved with the server they came from ("s.oo.addressbase"). A saved
// address is used only while the run has that same server: another server, or none, drops
// it. With no server at all the addresses are empty and nothing is ever requested.
//
// The values are members of one record per run rather than process-wide statics, so that each
// test (and each App) starts from the initial values. The options text is outside input: a
// pair that does not parse is skipped and a bad number reads as 0, never an error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/persistence/SaveOwner.h"

namespace game {

class OnlineOptions : public SaveOwner {
 public:
  // The name under which the ad scheduler knows the mediation SDK.
  static constexpr const char* DEFAULT_INTERSTITIAL_SYSTEM = "mediation";
  // The paths of the three addresses on a server.
  static constexpr std::string_view ASSETBUNDLE_PATH = "/app/assets/tessaroon/";
  static constexpr std::string_view FEED_PATH = "/app/feed/";
  static constexpr std::string_view QVRACC_PATH = "/api/Accounts";

  int32_t showad1 = 1;
  int32_t showad2 = 1;
  int32_t showad3 = 1;
  int32_t showad4 = 1;
  int32_t numboardsad4 = 10;
  int32_t showrating = 0;
  int32_t interstitialsetup = 0;
  std::string interstitialsetup2 = DEFAULT_INTERSTITIAL_SYSTEM;
  int32_t typead4 = 0;
  std::string assetbundleurl;
  std::string feedurl;
  std::string code;
  std::string codemessage;
  int32_t updatecheck = 0;
  int32_t showadnewgame = 1;
  int32_t numsecsadnewgame = 360;
  int32_t numgamesadnewgame = 6;
  std::string qvraccaddress;
  int32_t qvraccenabled = 1;

  // Parses the options text, then saves every option into `save`.
  void ProcessText(std::string_view text, const QuorvinSave& save);
  // "key = value; key = value; ..." with line breaks ignored; see RetrieveValue.
  void ParseText(std::string_view text);
  // Sets the option whose feed key is exactly `key`: texts as given (the three server
  // addresses through AsServerAddress), numbers by TryParseInt.
  // Returns false for a key that names no option.
  bool RetrieveValue(const std::string& key, const std::string& value);
  // A server address from the feed as stored: an http or https address with a host, its
  // scheme (and every "http://" in it) made https; none for anything else.
  static std::optional<std::string> AsServerAddress(std::string_view value);
  // The decimal 32-bit integer `str` spells (blanks around it allowed), or 0.
  static int32_t TryParseInt(std::string_view str);

  // The run's server (--server, TESS_SERVER or the build's): the content, feed and accounts
  // addresses are made from it, and saved addresses that came from another server are
  // dropped. Empty, or not an https address with a host: no server, no addresses.
  void UseServer(std::string base);
  const std::string& serverBase() const { return serverBase_; }
  // The server the current addresses came from.
  const std::string& addressBase() const { return addressBase_; }

  void Save(const QuorvinSave& save) override;
  // Always from the local save, with the current values as defaults.
  void Load(const QuorvinSave& save);
  void Load(const QuorvinSave& save, QuorvinSave::SaveType /*saveType*/) override { Load(save); }

 private:
  void ApplyServerBase();
  std::string serverBase_;
  std::string addressBase_;
};

}  // namespace game
