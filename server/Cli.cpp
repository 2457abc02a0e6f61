/*
 * Runs the server's command line: RunCli splits the arguments into words and flags, picks a
 * handler by the first word and returns its exit status. Handlers first settle the configuration,
 * from flags, environment and server.toml, and those that need the database go through OpenStore,
 * which also brings the schema up to date. Serve wires the long-lived objects together and blocks
 * until a signal stops it; the others do one job and return. Failures travel as exceptions to
 * RunCli, which prints them and returns 1, while a command line that fits no command gives the
 * usage text and 2.
 */
#include "server/Cli.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "protocol/Accounts.h"
#include "protocol/Shared.h"
#include "protocol/qEncryption.h"
#include "server/Crypto.h"
#include "server/HttpServer.h"
#include "server/Tls.h"

#ifndef TESS_SERVER_VERSION
#define TESS_SERVER_VERSION "0"
#endif
#ifndef TESS_SOURCE_DIR
// Init takes its default content folder from here, so without a build-time value that is
// "./content", made absolute against the working directory.
#define TESS_SOURCE_DIR "."
#endif

namespace server {
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tessaroon-server COMMAND [--data DIR] [--config FILE] [--SETTING VALUE ...]\n"
    "  init [--content DIR]          settings, local certificates and schema in DIR\n"
    "  serve [--port-file FILE]      serve HTTPS (settings from DIR/server.toml)\n"
    "  migrate                       bring the database schema up to date\n"
    "  support issue-code --upload [--days N]\n"
    "  support issue-code --download FILE [--days N]\n"
    "  support list | support take-upload CODE FILE\n"
    "  support place-save FILE [--hours N]\n"
    "  accounts show EMAIL\n"
    "  outbox list\n"
    "  --version\n";

struct Command {
  std::vector<std::string> words;            // the command and its plain arguments
  std::map<std::string, std::string> flags;  // --name value
  // Handed to LoadSettings as overrides; "data" and "content" land here too and are read directly
  // by DataDir and Init.
  std::map<std::string, std::string> settingFlags;
};

// Flags that are the command's own; every other --name value overrides a setting.
bool IsOwnFlag(const std::string& name) {
  static const char* own[] = {"config", "port-file", "upload", "download", "days", "hours"};
  for (const char* o : own)
    if (name == o) return true;
  return false;
}

Command Parse(const std::vector<std::string>& args) {
  Command c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --version stays a word so that RunCli can match it as a command; as a flag it would demand a
    // value.
    if (a.rfind("--", 0) != 0 || a == "--version") {
      c.words.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    std::string value;
    // Both "--days=7" and "--days 7" work. The split is at the first '=', so a value may itself
    // contain one: "--x=a=b" gives x the value "a=b".
    const size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (name == "upload") {
      // --upload takes no argument, so the next one must not be consumed; Support tests only that
      // the flag is present.
      value = "1";
    } else {
      if (i + 1 >= args.size()) throw SettingsError("--" + name + " needs a value");
      value = args[++i];
    }
    (IsOwnFlag(name) ? c.flags : c.settingFlags)[name] = value;
  }
  return c;
}

// A variable that is set but empty counts as unset, otherwise the path would start at the root
// directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/tessaroon-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/tessaroon-server";
  return "tessaroon-server";
}

// The --data flag wins over TESS_SERVER_DATA, which wins over the default.
std::string DataDir(const Command& c) {
  auto it = c.settingFlags.find("data");
  if (it != c.settingFlags.end()) return it->second;
  if (const char* env = std::getenv("TESS_SERVER_DATA"); env && *env) return env;
  return DefaultDataDir();
}

// The settings file is sought in the order --config, TESS_SERVER_CONFIG, then the data directory;
// setting flags are passed along as overrides whichever file is chosen.
Settings Load(const Command& c) {
  std::string file;
  if (auto it = c.flags.find("config"); it != c.flags.end()) {
    file = it->second;
  } else if (const char* env = std::getenv("TESS_SERVER_CONFIG"); env && *env) {
    file = env;
  } else {
    file = DataDir(c) + "/server.toml";
  }
  Settings s = LoadSettings(file, c.settingFlags);
  return s;
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Writes a sibling temporary file and renames it over the target, so a reader finds either the old
// text or the complete new one, and a failed write leaves the target as it was. The target ends up
// readable by its owner only, whatever mode it had before.
void WritePrivate(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    // The mode is narrowed while the file is still empty, before any secret text goes in; the
    // rename carries it over.
    fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    out << text;
    // Flushing here brings out a late error, such as a full disk, before the rename replaces a
    // good file.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
  }
  fs::rename(tmp, path);
}

// The store works on *db, so db is declared first and thereby destroyed last. Moving an Opened is
// fine, since the database object itself stays where it is on the heap.
struct Opened {
  std::unique_ptr<Database> db;
  std::unique_ptr<Store> store;
};

Opened OpenStore(const Settings& s) {
  std::string url = s.database;
  // Only the path after the seven characters of "sqlite:" is resolved; other database addresses
  // pass unchanged.
  if (url.rfind("sqlite:", 0) == 0) url = "sqlite:" + s.Resolve(url.substr(7));
  Opened o;
  o.db = OpenDatabase(url, s.pool);
  Migrate(*o.db);
  o.store = std::make_unique<Store>(*o.db);
  return o;
}

// Can be run again on the same directory: an existing server.toml is kept, and certificates are
// made only if the certificate or the key is missing.
int Init(const Command& c) {
  const std::string data = DataDir(c);
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
  const std::string file = data + "/server.toml";
  if (!fs::exists(file)) {
    std::string content = TESS_SOURCE_DIR "/content";
    if (auto it = c.settingFlags.find("content"); it != c.settingFlags.end()) content = it->second;
    WritePrivate(file, InitialSettingsText(fs::absolute(data).string(),
                                           fs::absolute(content).string(), RandomHex(32)));
    std::cout << "wrote " << file << '\n';
  }
  // Reads the file in the data directory directly rather than through Load, so --config and
  // TESS_SERVER_CONFIG have no say in init.
  Settings s = LoadSettings(file, c.settingFlags);
  if (!fs::exists(s.Resolve(s.certificate)) || !fs::exists(s.Resolve(s.key))) {
    MakeLocalCertificates(data + "/tls");
    std::cout << "made a local certificate authority: " << data << "/tls/ca.crt\n";
  }
  Opened o = OpenStore(s);
  std::cout << "database schema at version " << SchemaVersion(*o.db) << '\n';
  return 0;
}

// A signal handler is a plain function and can capture nothing, so it reaches the server through
// this pointer, which is set just before the handlers are installed and cleared once Run returns.
HttpServer* gServer = nullptr;

// The locals are declared in order of dependence, so on return the HTTP server goes first and the
// database last; keep that order when adding one.
int Serve(const Command& c) {
  Settings s = Load(c);
  s.Validate();
  Opened o = OpenStore(s);
  Outbox outbox(s.Resolve(s.outbox));
  Metrics metrics;
  Services services(s, *o.store, outbox, metrics);
  const std::string dataDir = s.data;
  // Mebibytes to bytes: a floor of 100 becomes 104857600. The cast comes before the shift so that
  // large values do not overflow.
  const uint64_t floor = static_cast<uint64_t>(s.freeSpaceFloorMb) << 20;
  services.spaceLeft = [dataDir, floor] {
    struct statvfs v {};
    // If the file system cannot be queried, the answer is that no space is left.
    if (statvfs(dataDir.c_str(), &v) != 0) return false;
    return static_cast<uint64_t>(v.f_bavail) * v.f_frsize >= floor;
  };
  std::unique_ptr<Relay> relay;
  // An empty relay setting means no Relay is created at all.
  if (!s.relay.empty()) {
    if (!RelayUrlAllowed(s.relay)) throw SettingsError("mail.relay must be smtps:// or smtp://");
    relay = std::make_unique<Relay>(
        outbox, RelaySettings{s.relay, s.relayUser, s.relayPassword, s.sender,
                              s.relayCaFile.empty() ? "" : s.Resolve(s.relayCaFile)});
  }
  HttpServer http(services);
  http.Bind();
  // Must follow Bind, since the ports are asked of the bound server. The file holds one line such
  // as "8443 9100", and the rename in WritePrivate means a process waiting for it sees both
  // numbers.
  if (auto it = c.flags.find("port-file"); it != c.flags.end())
    WritePrivate(it->second,
                 std::to_string(http.Port()) + " " + std::to_string(http.MetricsPort()) + "\n");
  std::cerr << "serving https://" << s.listen << ":" << http.Port() << " on " << o.db->Engine()
            << ", metrics on http://" << s.metricsListen << ":" << http.MetricsPort()
            << "/metrics\n";
  if (!s.faults.empty())
    std::cerr << "TEST ONLY: " << s.faults.size() << " fault rule(s) in force (testing.faults)\n";
  gServer = &http;
  struct sigaction sa {};
  sa.sa_handler = [](int) {
    // This runs inside the signal handler, so Stop must keep to what is async-signal-safe.
    if (gServer) gServer->Stop();
  };
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // Writing to a connection the peer has closed then returns an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  http.Run();
  gServer = nullptr;
  std::cerr << "stopped\n";
  return 0;
}

// Draws three characters at random, from 36 * 36 * 36 = 46656 combinations, until one is not found
// in the store. It gives up after 1000 taken draws in a row, so a nearly full store cannot make it
// loop forever.
std::string NewCode(Store& store) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string code;
    for (int i = 0; i < 3; ++i) code += kChars[RandomBelow(36)];
    if (!store.FindCode(code, 0)) return code;
  }
  throw std::runtime_error("no free support code left");
}

int Support(const Command& c) {
  Settings s = Load(c);
  Opened o = OpenStore(s);
  const std::string what = c.words.size() > 1 ? c.words[1] : "";
  const int64_t now = Now();
  if (what == "issue-code") {
    const bool upload = c.flags.count("upload") > 0;
    const bool download = c.flags.count("download") > 0;
    // The two are equal when both flags are given or neither is; exactly one is required.
    if (upload == download) throw SettingsError("issue-code takes --upload or --download FILE");
    int days = 14;
    if (auto it = c.flags.find("days"); it != c.flags.end()) days = std::stoi(it->second);
    std::optional<std::string> save;
    if (download) save = ReadFile(c.flags.at("download"));
    // Expiry is in epoch seconds: the default 14 days adds 1209600. Widening days to 64 bits first
    // keeps a large count from overflowing int.
    SupportCode code{NewCode(*o.store), upload ? "upload" : "download", now,
                     now + int64_t{days} * 86400, false};
    o.store->IssueCode(code, save);
    // The store holds the bare three characters; "save" or "load" is added only here, so an upload
    // code "a1b" is printed as "savea1b".
    std::cout << (upload ? "save" : "load") << code.code << "  (" << code.direction
              << " code, valid " << days << " days)\n";
    return 0;
  }
  if (what == "list") {
    for (const SupportCode& code : o.store->ListCodes())
      std::cout << code.code << ' ' << code.direction << " expires " << code.expiresAt
                << (code.expiresAt <= now ? " (expired)" : "")
                << (code.hasUpload ? " upload waiting" : "") << '\n';
    return 0;
  }
  // The count includes "support" itself; a wrong number of words falls through to the usage text.
  if (what == "take-upload" && c.words.size() == 4) {
    std::optional<std::string> save = o.store->TakeUpload(c.words[2]);
    if (!save) {
      std::cerr << "no upload waits under " << c.words[2] << '\n';
      return 1;
    }
    WritePrivate(c.words[3], *save);
    std::cout << "wrote " << c.words[3] << '\n';
    return 0;
  }
  if (what == "place-save" && c.words.size() == 3) {
    // Account keys are removed before the save is placed, because the resulting file is made
    // readable by everyone.
    std::optional<std::string> stripped = StripAccountKeys(ReadFile(c.words[2]));
    if (!stripped) {
      std::cerr << c.words[2] << " is not a save text\n";
      return 1;
    }
    int hours = 24;
    if (auto it = c.flags.find("hours"); it != c.flags.end()) hours = std::stoi(it->second);
    WritePrivate(s.data + "/save.txt", *stripped);
    // WritePrivate leaves the file to its owner alone, so the wider read permission has to be
    // given again after each placement.
    fs::permissions(s.data + "/save.txt", fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
    // The end time goes into a companion file as epoch seconds; 24 hours adds 86400.
    WritePrivate(s.data + "/save.txt.expires", std::to_string(now + int64_t{hours} * 3600) + "\n");
    std::cout << "placed save.txt for " << hours << " hours\n";
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}

int Accounts(const Command& c) {
  if (c.words.size() != 3 || c.words[1] != "show") {
    std::cerr << kUsage;
    return 2;
  }
  Settings s = Load(c);
  Opened o = OpenStore(s);
  std::optional<Account> a = o.store->FindAccount(protocol::NormaliseEmail(c.words[2]));
  if (!a) {
    std::cout << "no account for that address\n";
    return 1;
  }
  std::cout << "id " << a->id << "\nemail " << a->email << "\nfailed logins " << a->failedLogins
            << "\nlocked until " << a->lockedUntil << "\npending password "
            << (a->pendingHash ? "yes" : "no") << '\n';
  // Devices and save number are read within one transaction; an account with no saves row is shown
  // with number 0.
  o.db->Transact([&](Sql& sql) {
    for (const SqlRow& r : sql.Query(
             "SELECT did2, attached_at FROM devices WHERE account_id = $1 ORDER BY did2", {a->id}))
      std::cout << "device " << r[0].value_or("") << " attached " << r[1].value_or("") << '\n';
    const std::optional<int64_t> n =
        sql.QueryInt("SELECT number FROM saves WHERE account_id = $1", {a->id});
    std::cout << "save number " << n.value_or(0) << '\n';
  });
  return 0;
}

// Needs only the outbox folder, so it neither opens nor migrates the database.
int OutboxCmd(const Command& c) {
  if (c.words.size() != 2 || c.words[1] != "list") {
    std::cerr << kUsage;
    return 2;
  }
  Settings s = Load(c);
  Outbox outbox(s.Resolve(s.outbox));
  for (const OutboxItem& item : outbox.List())
    std::cout << item.queuedAt << ' ' << item.to << " \"" << item.subject << "\"\n";
  return 0;
}

}  // namespace

// Decrypts the save, drops the entries whose key starts with "qvracc." and encrypts the rest under
// the same key. Returns nullopt if the text does not decrypt or its JSON is neither an object nor
// an array.
std::optional<std::string> StripAccountKeys(const std::string& saveText) {
  // A text file often ends in a line break, which is not part of the encrypted text.
  std::string trimmed = saveText;
  while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
  std::optional<std::string> json =
      protocol::qEncryption::Decrypt(trimmed, protocol::shared::kSaveKey);
  if (!json) return std::nullopt;
  // With exceptions off, malformed JSON gives a discarded value, which is neither object nor array
  // and so ends in the nullopt below. The ordered type keeps the remaining keys in their original
  // order.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(*json, nullptr, false);
  auto isAccountKey = [](const std::string& key) { return key.rfind("qvracc.", 0) == 0; };
  if (doc.is_object()) {
    for (auto it = doc.begin(); it != doc.end();) {
      if (isAccountKey(it.key())) {
        // erase returns the following element, so advancing here as well would skip one.
        it = doc.erase(it);
      } else {
        ++it;
      }
    }
  } else if (doc.is_array()) {
    // In the array form the key sits in each item's "ID"; items without a string ID are kept.
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    for (const auto& item : doc)
      if (!(item.is_object() && item.contains("ID") && item["ID"].is_string() &&
            isAccountKey(item["ID"].get<std::string>())))
        kept.push_back(item);
    doc = std::move(kept);
  } else {
    return std::nullopt;
  }
  return protocol::qEncryption::Encrypt(doc.dump(), protocol::shared::kSaveKey);
}

int RunCli(const std::vector<std::string>& args) {
  try {
    // Comes before any command, since init and issue-code draw random values.
    InitCrypto();
    Command c = Parse(args);
    const std::string cmd = c.words.empty() ? "" : c.words[0];
    if (cmd == "--version") {
      std::cout << "tessaroon-server " << TESS_SERVER_VERSION << '\n';
      return 0;
    }
    if (cmd == "init") return Init(c);
    if (cmd == "serve") return Serve(c);
    if (cmd == "migrate") {
      Settings s = Load(c);
      Opened o = OpenStore(s);
      std::cout << "database schema at version " << SchemaVersion(*o.db) << '\n';
      return 0;
    }
    if (cmd == "support") return Support(c);
    if (cmd == "accounts") return Accounts(c);
    if (cmd == "outbox") return OutboxCmd(c);
    std::cerr << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "tessaroon-server: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace server
