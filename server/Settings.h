#pragma once
// The server's settings: one TOML file, then TESS_SERVER_* environment variables, then
// command-line flags, each overriding the one before.
//
// The file holds the device-hash key and, with a relay, the mail password, so it is refused
// when anyone but its owner can read it. Relative paths are taken from the data folder.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Settings {
  // [server]
  std::string listen = "127.0.0.1";
  int port = 8443;
  std::string metricsListen = "127.0.0.1";
  int metricsPort = 9464;
  std::string certificate = "tls/server.crt";
  std::string key = "tls/server.key";
  int threads = 128;  // each open connection holds one while it is open
  // Seconds a connection may take to send a request's headers or body (each read), and to
  // take an answer; idle keep-alive connections close after keepalive_seconds.
  int readTimeoutSeconds = 10;
  int keepaliveSeconds = 5;
  // Open connections at most, per client address (IPv6 by /64; trusted proxies only in the
  // total) and in all; more are closed at once. A request's headers must be in within
  // header_timeout_seconds, its body read and answer sent within request_timeout_seconds.
  int maxConnections = 120;
  int maxConnectionsPerAddress = 32;
  int headerTimeoutSeconds = 10;
  int requestTimeoutSeconds = 60;
  // The address players reach this server at; "${server}" in feed files becomes it. Empty:
  // https://localhost:PORT.
  std::string publicUrl;
  std::vector<std::string> trustedProxies;
  // [storage]
  std::string database = "sqlite:tessaroon.db";
  int pool = 8;
  // [paths]
  std::string data = ".";
  std::string content = "content";
  std::string feed = "content/feed";
  // [mail]
  std::string outbox = "outbox";
  std::string relay;  // smtps://host:port or smtp://host:port (STARTTLS required)
  std::string relayUser;
  std::string relayPassword;  // secret
  std::string relayCaFile;    // the authority of the relay's certificate; empty: the system's
  std::string sender = "Tessaroon <noreply@localhost>";
  std::string supportTo = "support@localhost";
  // [shared]: the build's values, the same in every copy of the game (public)
  std::string gid;
  std::string accessObject;
  int accessObjectKey = 0;
  int emailKey = 0;
  int pwdKey = 0;
  int deviceIdKey = 0;
  std::string logKey;
  std::string saveCodeKey;
  std::string errorLogKey;
  // [security]
  std::string deviceHashKey;  // secret, hex of 32 bytes
  int pwhashOps = 2;
  int pwhashMemMib = 19;
  bool allowWeakPwhash = false;  // only for tests
  int pwhashParallel = 4;
  // [limits]
  int requestsPerSecond = 20;
  int requestBurst = 60;
  int accountRequestsPerMinute = 30;
  int loginFailures = 10;
  int lockMinutes = 15;
  int retrievePerDay = 3;
  int registrationsPerHour = 10;
  int64_t saveBytes = 4 * 1024 * 1024;
  int64_t fieldBytes = 4096;
  int64_t reportCapMb = 100;
  int logmailPerDay = 500;
  int logmailTotal = 20000;
  int64_t freeSpaceFloorMb = 1024;
  int supportFailuresPerHour = 300;
  int connectionsTotal = 1024;
  // [testing]: faults on purpose (server/Faults.h); refused unless listening on loopback.
  std::vector<std::string> faults;

  // The path as given when absolute, else under `data`.
  std::string Resolve(const std::string& path) const;
  // Ready for `serve`: the secrets present and the costs within bounds.
  void Validate() const;
};

// Reads `file` (when not empty), then the environment, then `flags` (name without "--" to
// value). Throws SettingsError naming what is wrong, never echoing a secret.
Settings LoadSettings(const std::string& file, const std::map<std::string, std::string>& flags);

// The settings file `init` writes: the build's shared values, a fresh device-hash key.
std::string InitialSettingsText(const std::string& dataDir, const std::string& contentDir,
                                const std::string& deviceHashKey);

}  // namespace server
