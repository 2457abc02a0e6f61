#include "game/settings/OnlineOptions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/device/ServerProbe.h"
#include "game/app/Globals.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/Utf16.h"
#include "protocol/Paths.h"

namespace game {
namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Every option with its feed key, in the order they are saved and loaded.
template <typename F>
void ForEachOption(OnlineOptions& o, F&& f) {
  f("showad1", o.showad1);
  f("showad2", o.showad2);
  f("showad3", o.showad3);
  f("showad4", o.showad4);
  f("numboardsad4", o.numboardsad4);
  f("showrating", o.showrating);
  f("interstitialsetup", o.interstitialsetup);
  f("interstitialsetup2", o.interstitialsetup2);
  f("typead4", o.typead4);
  f("assetbundleurl", o.assetbundleurl);
  f("feedurl", o.feedurl);
  f("code", o.code);
  f("codemessage", o.codemessage);
  f("updatecheck", o.updatecheck);
  f("showadnewgame", o.showadnewgame);
  f("numsecsadnewgame", o.numsecsadnewgame);
  f("numgamesadnewgame", o.numgamesadnewgame);
  f("qvraccaddress", o.qvraccaddress);
  f("qvraccenabled", o.qvraccenabled);
}

bool IsServerAddressKey(std::string_view key) {
  return key == "assetbundleurl" || key == "feedurl" || key == "qvraccaddress";
}

std::string SaveKey(const char* name) {
  return std::string("s.oo.") + name;
}

constexpr const char* kAddressBaseKey = "addressbase";

}  // namespace

int32_t OnlineOptions::TryParseInt(std::string_view str) {
  return Globals::TryParseInt(str, 0);
}

void OnlineOptions::ProcessText(std::string_view text, const QuorvinSave& save) {
  ParseText(text);
  Save(save);
}

void OnlineOptions::UseServer(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::optional<std::string> url = base.empty() ? std::nullopt : AsServerAddress(base);
  if (!base.empty() && !url) Globals::Log("Not a server address, working offline: " + base);
  serverBase_ = url.value_or("");
  ApplyServerBase();
}

void OnlineOptions::ApplyServerBase() {
  addressBase_ = serverBase_;
  if (serverBase_.empty()) {
    assetbundleurl.clear();
    feedurl.clear();
    qvraccaddress.clear();
    return;
  }
  assetbundleurl = serverBase_ + std::string(ASSETBUNDLE_PATH);
  feedurl = serverBase_ + std::string(FEED_PATH);
  qvraccaddress = serverBase_ + std::string(QVRACC_PATH);
}

void OnlineOptions::ParseText(std::string_view text) {
  // Bytes that are not UTF-8 become U+FFFD here, as the save would store them, so that the
  // values in memory are the ones the next run reads back.
  std::string line;
  line.reserve(text.size());
  for (char c : ToValidUtf8(text)) {
    if (c != '\n' && c != '\r') line += c;
  }
  for (std::string_view piece : Split(line, ';')) {
    std::vector<std::string_view> parts = Split(piece, '=');
    if (parts.size() < 2) continue;
    RetrieveValue(std::string(Trim(parts[0])), std::string(Trim(parts[1])));
  }
  // Whatever addresses the feed sent came from the run's server.
  addressBase_ = serverBase_;
}

std::optional<std::string> OnlineOptions::AsServerAddress(std::string_view value) {
  std::string url(value);
  constexpr std::string_view kPlain = "http://";
  const bool plain = url.size() >= kPlain.size() &&
                     std::equal(kPlain.begin(), kPlain.end(), url.begin(), [](char a, char b) {
                       return a == std::tolower(static_cast<unsigned char>(b));
                     });
  if (plain) url = "https://" + url.substr(kPlain.size());
  url = Globals::GetHttpsUrl(url);
  if (!engine::IsOpenableUrl(url) || !engine::ParseServerAddress(url)) return std::nullopt;
  return url;
}

bool OnlineOptions::RetrieveValue(const std::string& key, const std::string& value) {
  bool matched = false;
  ForEachOption(*this, [&](const char* name, auto& field) {
    if (matched || key != name) return;
    matched = true;
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      if (IsServerAddressKey(key)) {
        // An address that is not a web address with a host keeps the one before it.
        if (std::optional<std::string> url = AsServerAddress(value)) field = std::move(*url);
      } else {
        field = value;
      }
    } else {
      field = TryParseInt(value);
    }
  });
  return matched;
}

void OnlineOptions::Save(const QuorvinSave& save) {
  ForEachOption(*this, [&save](const char* name, auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      save.SetString(SaveKey(name), field);
    } else {
      save.SetInt(SaveKey(name), field);
    }
  });
  save.SetString(SaveKey(kAddressBaseKey), addressBase_);
}

void OnlineOptions::Load(const QuorvinSave& save) {
  using Q = QuorvinSave;
  ForEachOption(*this, [&save](const char* name, auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      field = save.GetString(SaveKey(name), field, Q::SaveType::Local);
    } else {
      field =
          save.GetInt(SaveKey(name), field, Q::SaveType::Local, Q::OverwriteWith::CurrentSavetype);
    }
  });
  // Saved addresses hold only for the server they came from; a save of an older build has
  // no server beside them and counts as another's.
  const std::string savedBase = save.GetString(SaveKey(kAddressBaseKey), "", Q::SaveType::Local);
  if (serverBase_.empty() || savedBase != serverBase_) {
    ApplyServerBase();
    return;
  }
  addressBase_ = savedBase;
  // A saved address that is no longer a usable server address falls back to the server's own.
  auto usable = [](std::string& field, std::string made) {
    if (!AsServerAddress(field)) field = std::move(made);
  };
  usable(assetbundleurl, serverBase_ + std::string(ASSETBUNDLE_PATH));
  usable(feedurl, serverBase_ + std::string(FEED_PATH));
  usable(qvraccaddress, serverBase_ + std::string(QVRACC_PATH));
}

// Globals' view of the online options lives with them, so that the bottom layer need not know
// their fields.
std::string Globals::GetAssetBundleUrlConst() {
  const auto& online = Get().onlineOptions;
  return online ? online->assetbundleurl : std::string();
}

std::string Globals::GetPrivacyPolicyUrl() {
  const auto& online = Get().onlineOptions;
  if (!online || online->serverBase().empty()) return {};
  return online->serverBase() + std::string(protocol::web::kPrivacyPage);
}

}  // namespace game
