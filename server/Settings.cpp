/*
 * Builds the server's settings from a TOML file, environment variables and command-line flags, and
 * writes the first settings file. One table, Entries, ties each setting to its names and to a
 * setter that takes text, so all three sources go through the same parsing and fail with the same
 * SettingsError. LoadSettings applies the sources in order, each overwriting the one before. It
 * does not call Validate, which checks ranges and values that depend on each other, so a caller
 * must do that once loading is done.
 */
#include "server/Settings.h"

#include <sys/stat.h>

#include <toml++/toml.h>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "protocol/Shared.h"
#include "server/Faults.h"

namespace server {
namespace {

// One setting: where it sits in the file, its environment variable and flag, and how it is
// stored. Secrets are never shown in an error.
struct Entry {
  const char* section;
  const char* name;
  // Without the prefix: LoadSettings puts TESS_SERVER_ in front, so "PORT" is read from
  // TESS_SERVER_PORT.
  const char* env;
  // Parses the text and overwrites the field; throws SettingsError when the text does not fit the
  // field's type.
  std::function<void(Settings&, const std::string&)> set;
  bool secret = false;
};

// Accepts what fits in 32 bits. Empty text, words and numbers too long for stoll throw inside the
// try as well, so each failure ends in the one message that names the setting.
int ToInt(const std::string& text, const char* name) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    // stoll stops at the first character it cannot use: "12ab" gives 12 with 2 of 4 characters
    // used, and is refused here.
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("");
    return static_cast<int>(v);
  } catch (const std::exception&) {
    throw SettingsError(std::string("setting ") + name + " must be a whole number");
  }
}

// Only these four spellings count; "yes" or "True" is an error rather than a silent false.
bool ToBool(const std::string& text, const char* name) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  throw SettingsError(std::string("setting ") + name + " must be true or false");
}

// Splits at commas and drops empty items, so "a,,b" gives two and an empty text gives none. Spaces
// are kept: "a, b" has " b" as its second item.
std::vector<std::string> ToList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

// These macros make setters without a capture; the field is pasted in as a member name, and the
// name given to INT serves only the error message.
#define TEXT(field) [](Settings& s, const std::string& v) { s.field = v; }
#define INT(field, name) [](Settings& s, const std::string& v) { s.field = ToInt(v, name); }

// The one list of known settings, built on first use. To add a setting, add a row here and a field
// in Settings. Flags are looked up by name without the section, so a name must be unique across
// all sections.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"server", "listen", "LISTEN", TEXT(listen)},
      {"server", "port", "PORT", INT(port, "port")},
      {"server", "metrics_listen", "METRICS_LISTEN", TEXT(metricsListen)},
      {"server", "metrics_port", "METRICS_PORT", INT(metricsPort, "metrics_port")},
      {"server", "certificate", "CERTIFICATE", TEXT(certificate)},
      {"server", "key", "KEY", TEXT(key)},
      {"server", "threads", "THREADS", INT(threads, "threads")},
      {"server", "public_url", "PUBLIC_URL", TEXT(publicUrl)},
      {"server", "read_timeout_seconds", "READ_TIMEOUT_SECONDS",
       INT(readTimeoutSeconds, "read_timeout_seconds")},
      {"server", "keepalive_seconds", "KEEPALIVE_SECONDS",
       INT(keepaliveSeconds, "keepalive_seconds")},
      {"server", "max_connections", "MAX_CONNECTIONS", INT(maxConnections, "max_connections")},
      {"server", "max_connections_per_address", "MAX_CONNECTIONS_PER_ADDRESS",
       INT(maxConnectionsPerAddress, "max_connections_per_address")},
      {"server", "header_timeout_seconds", "HEADER_TIMEOUT_SECONDS",
       INT(headerTimeoutSeconds, "header_timeout_seconds")},
      {"server", "request_timeout_seconds", "REQUEST_TIMEOUT_SECONDS",
       INT(requestTimeoutSeconds, "request_timeout_seconds")},
      {"server", "trusted_proxies", "TRUSTED_PROXIES",
       [](Settings& s, const std::string& v) { s.trustedProxies = ToList(v); }},
      {"storage", "database", "DATABASE", TEXT(database), true},
      {"storage", "pool", "POOL", INT(pool, "pool")},
      {"paths", "data", "DATA", TEXT(data)},
      {"paths", "content", "CONTENT", TEXT(content)},
      {"paths", "feed", "FEED", TEXT(feed)},
      {"mail", "outbox", "OUTBOX", TEXT(outbox)},
      {"mail", "relay", "MAIL_RELAY", TEXT(relay)},
      {"mail", "relay_user", "MAIL_RELAY_USER", TEXT(relayUser)},
      {"mail", "relay_password", "MAIL_RELAY_PASSWORD", TEXT(relayPassword), true},
      {"mail", "relay_ca_file", "MAIL_RELAY_CA_FILE", TEXT(relayCaFile)},
      {"mail", "sender", "MAIL_SENDER", TEXT(sender)},
      {"mail", "support_to", "MAIL_SUPPORT_TO", TEXT(supportTo)},
      {"shared", "gid", "GID", TEXT(gid)},
      {"shared", "access_object", "ACCESS_OBJECT", TEXT(accessObject)},
      {"shared", "access_object_key", "ACCESS_OBJECT_KEY",
       INT(accessObjectKey, "access_object_key")},
      {"shared", "email_key", "EMAIL_KEY", INT(emailKey, "email_key")},
      {"shared", "pwd_key", "PWD_KEY", INT(pwdKey, "pwd_key")},
      {"shared", "device_id_key", "DEVICE_ID_KEY", INT(deviceIdKey, "device_id_key")},
      {"shared", "log_key", "LOG_KEY", TEXT(logKey)},
      {"shared", "save_code_key", "SAVE_CODE_KEY", TEXT(saveCodeKey)},
      {"shared", "error_log_key", "ERROR_LOG_KEY", TEXT(errorLogKey)},
      {"security", "device_hash_key", "DEVICE_HASH_KEY", TEXT(deviceHashKey), true},
      {"security", "pwhash_ops", "PWHASH_OPS", INT(pwhashOps, "pwhash_ops")},
      {"security", "pwhash_mem_mib", "PWHASH_MEM_MIB", INT(pwhashMemMib, "pwhash_mem_mib")},
      {"security", "allow_weak_pwhash", "ALLOW_WEAK_PWHASH",
       [](Settings& s, const std::string& v) {
         // Takes the spelling that NodeText gives a TOML boolean, as well as 1 and 0 from the
         // environment or a flag.
         s.allowWeakPwhash = ToBool(v, "allow_weak_pwhash");
       }},
      {"security", "pwhash_parallel", "PWHASH_PARALLEL", INT(pwhashParallel, "pwhash_parallel")},
      {"limits", "requests_per_second", "REQUESTS_PER_SECOND",
       INT(requestsPerSecond, "requests_per_second")},
      {"limits", "request_burst", "REQUEST_BURST", INT(requestBurst, "request_burst")},
      {"limits", "account_requests_per_minute", "ACCOUNT_REQUESTS_PER_MINUTE",
       INT(accountRequestsPerMinute, "account_requests_per_minute")},
      {"limits", "login_failures", "LOGIN_FAILURES", INT(loginFailures, "login_failures")},
      {"limits", "lock_minutes", "LOCK_MINUTES", INT(lockMinutes, "lock_minutes")},
      {"limits", "retrieve_per_day", "RETRIEVE_PER_DAY", INT(retrievePerDay, "retrieve_per_day")},
      {"limits", "registrations_per_hour", "REGISTRATIONS_PER_HOUR",
       INT(registrationsPerHour, "registrations_per_hour")},
      {"limits", "save_bytes", "SAVE_BYTES", INT(saveBytes, "save_bytes")},
      {"limits", "field_bytes", "FIELD_BYTES", INT(fieldBytes, "field_bytes")},
      {"limits", "report_cap_mb", "REPORT_CAP_MB", INT(reportCapMb, "report_cap_mb")},
      {"limits", "logmail_per_day", "LOGMAIL_PER_DAY", INT(logmailPerDay, "logmail_per_day")},
      {"limits", "logmail_total", "LOGMAIL_TOTAL", INT(logmailTotal, "logmail_total")},
      {"limits", "free_space_floor_mb", "FREE_SPACE_FLOOR_MB",
       INT(freeSpaceFloorMb, "free_space_floor_mb")},
      {"limits", "support_failures_per_hour", "SUPPORT_FAILURES_PER_HOUR",
       INT(supportFailuresPerHour, "support_failures_per_hour")},
      {"limits", "connections_total", "CONNECTIONS_TOTAL",
       INT(connectionsTotal, "connections_total")},
      {"testing", "faults", "FAULTS",
       [](Settings& s, const std::string& v) { s.faults = ToList(v); }},
  };
  return entries;
}

#undef TEXT
#undef INT

// Turns a TOML value back into the text a flag would carry, so that the setters need to know one
// form only. Both port = 8443 and port = "8443" therefore work. Floats, dates and tables are
// refused.
std::string NodeText(const toml::node& node, const char* name) {
  if (const auto* s = node.as_string()) return s->get();
  if (const auto* i = node.as_integer()) return std::to_string(i->get());
  if (const auto* b = node.as_boolean()) return b->get() ? "true" : "false";
  // Joins the items with commas, the form that ToList splits again: ["a", "b"] becomes "a,b".
  if (const auto* a = node.as_array()) {
    std::string out;
    for (const toml::node& item : *a) {
      if (!item.is_string()) throw SettingsError(std::string(name) + " must list texts");
      if (!out.empty()) out += ',';
      out += item.as_string()->get();
    }
    return out;
  }
  throw SettingsError(std::string("setting ") + name + " has a type it cannot have");
}

// Applies the file's values on top of those already in s. It throws at the first problem, and
// settings read before that stay changed in s.
void ReadFile(const std::string& file, Settings& s) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) throw SettingsError("settings file not found: " + file);
  // Any permission bit for group or others is refused: 0640 fails, 0600 passes. The check comes
  // before parsing, so nothing is taken from a file that is too open.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw SettingsError("settings file " + file +
                        " may be read by others; it holds secrets: chmod 600 it");
  toml::table table;
  try {
    table = toml::parse_file(file);
  } catch (const toml::parse_error& e) {
    // Turns the parser's error into a SettingsError with the line, so callers have one type to
    // catch.
    std::ostringstream why;
    why << "settings file " << file << " line " << e.source().begin.line << ": " << e.description();
    throw SettingsError(why.str());
  }
  for (auto&& [sectionName, sectionNode] : table) {
    const toml::table* section = sectionNode.as_table();
    // A key written above the first section header is not a table and ends here.
    if (!section) throw SettingsError("settings file: [" + std::string(sectionName) + "] expected");
    for (auto&& [keyName, value] : *section) {
      const Entry* entry = nullptr;
      for (const Entry& e : Entries())
        if (sectionName == e.section && keyName == e.name) entry = &e;
      // An unknown name stops the start, so that a misspelt setting does not silently leave its
      // default in force.
      if (!entry)
        throw SettingsError("settings file: unknown setting " + std::string(sectionName) + "." +
                            std::string(keyName));
      entry->set(s, NodeText(value, entry->name));
    }
  }
}

}  // namespace

// Relative paths count from the data folder: with data "/srv/t", "tls/server.crt" becomes
// "/srv/t/tls/server.crt". An empty path stays empty, so "not set" can still be told from a
// folder.
std::string Settings::Resolve(const std::string& path) const {
  if (path.empty() || path[0] == '/') return path;
  return data + "/" + path;
}

// Throws on the first rule broken and changes nothing. It needs the final values, since a later
// source may still mend or break what an earlier one set.
void Settings::Validate() const {
  if (deviceHashKey.size() != 64)
    throw SettingsError("security.device_hash_key must be 64 hex digits (run init)");
  // Both floors must hold: 1 pass with 64 MiB is refused just like 2 passes with 18. The
  // allow_weak_pwhash setting lifts this check only.
  if (!allowWeakPwhash && (pwhashOps < 2 || pwhashMemMib < 19))
    throw SettingsError("security.pwhash_ops must be 2 or more and pwhash_mem_mib 19 or more");
  if (gid.empty() || accessObject.empty() || logKey.empty() || saveCodeKey.empty() ||
      errorLogKey.empty())
    throw SettingsError("the [shared] values of the build are missing (run init)");
  // Port 0 is allowed because HttpServer::Bind then picks a free one.
  if (port < 0 || port > 65535 || metricsPort < 0 || metricsPort > 65535)
    throw SettingsError("ports must lie from 0 to 65535");
  if (threads < 2 || pool < 1 || pwhashParallel < 1)
    throw SettingsError("threads must be 2 or more, pool and pwhash_parallel 1 or more");
  if (maxConnections < 1 || maxConnectionsPerAddress < 1 || headerTimeoutSeconds < 1 ||
      requestTimeoutSeconds < 1 || readTimeoutSeconds < 1 || keepaliveSeconds < 1)
    throw SettingsError("connection caps and time-outs must be 1 or more");
  // Fault rules are accepted only on a loopback listener, which keeps them from reaching clients
  // on other machines.
  if (!faults.empty() && !IsLoopbackHost(listen))
    throw SettingsError("testing.faults is for tests: the server must listen on loopback");
  // Built only for its exception, so that a bad rule shows up here; the object itself is dropped.
  Faults checked(faults);  // throws on a rule it cannot read
}

// Flags win over the environment, the environment over the file, and the file over the defaults in
// Settings. With port 8443 in the file, TESS_SERVER_PORT=9000 and --port 9100, the result is 9100.
// An empty file name skips the file.
Settings LoadSettings(const std::string& file, const std::map<std::string, std::string>& flags) {
  Settings s;
  if (!file.empty()) ReadFile(file, s);
  // A variable that is set but empty still counts: it clears a text setting and is an error for a
  // number.
  for (const Entry& e : Entries())
    if (const char* v = std::getenv((std::string("TESS_SERVER_") + e.env).c_str())) e.set(s, v);
  for (const auto& [name, value] : flags) {
    const Entry* entry = nullptr;
    for (const Entry& e : Entries())
      if (name == e.name) entry = &e;
    // Flags are strict like the file, whereas an unknown TESS_SERVER_ variable goes unnoticed,
    // because only the names in the table are looked up.
    if (!entry) throw SettingsError("unknown option --" + name);
    entry->set(s, value);
  }
  return s;
}

// Returns the text only; the caller writes it and must give the file mode 0600, or ReadFile will
// refuse it. Settings not named here keep their defaults.
std::string InitialSettingsText(const std::string& dataDir, const std::string& contentDir,
                                const std::string& deviceHashKey) {
  namespace sh = protocol::shared;
  // Lets the TOML library quote the text, so a path with a quote or backslash in it still parses.
  auto q = [](std::string_view text) {
    std::ostringstream out;
    out << toml::value<std::string>(std::string(text));
    return out.str();
  };
  std::ostringstream out;
  // Section and key names here must match the rows of Entries, or the server would refuse its own
  // first file. The certificate, key, database and outbox are given relative to the data folder,
  // and the hash cost is the lowest that Validate accepts without allow_weak_pwhash.
  out << "# tessaroon-server settings, written by init. Keep this file 0600: it holds secrets.\n"
      << "[server]\nlisten = \"127.0.0.1\"\nport = 8443\nmetrics_listen = \"127.0.0.1\"\n"
      << "metrics_port = 9464\ncertificate = \"tls/server.crt\"\nkey = \"tls/server.key\"\n\n"
      << "[storage]\n# sqlite:PATH (one machine) or postgresql://user@host/db (several)\n"
      << "database = \"sqlite:tessaroon.db\"\n\n"
      << "[paths]\ndata = " << q(dataDir) << "\ncontent = " << q(contentDir)
      << "\nfeed = " << q(contentDir + "/feed") << "\n\n"
      << "[mail]\n# Mails wait in the outbox; set relay (smtps://host:465) to send them.\n"
      << "outbox = \"outbox\"\nrelay = \"\"\nsender = \"Tessaroon <noreply@localhost>\"\n"
      << "support_to = \"support@localhost\"\n\n"
      << "# The build's shared values: every copy of the game carries them, they are public.\n"
      << "[shared]\ngid = " << q(sh::kGid) << "\naccess_object = " << q(sh::kAccessObjectName)
      << "\naccess_object_key = " << sh::kAccessObjectKey << "\nemail_key = " << sh::kEmailKey
      << "\npwd_key = " << sh::kPwdKey << "\ndevice_id_key = " << sh::kDeviceIdKey
      << "\nlog_key = " << q(sh::kLogKey) << "\nsave_code_key = " << q(sh::kSaveCodeKey)
      << "\nerror_log_key = " << q(sh::kErrorLogKey) << "\n\n"
      << "[security]\n# Keys the hashes of device identifiers; the same on every server of one"
      << " database.\ndevice_hash_key = " << q(deviceHashKey) << "\npwhash_ops = 2\n"
      << "pwhash_mem_mib = 19\n";
  return out.str();
}

}  // namespace server
