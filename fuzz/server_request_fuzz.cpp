// Form bodies into every request handler of the server, on an in-memory database: the
// first byte picks the endpoint, the rest is the body. Also reads the body as an answer
// list and as scrambled text, the parsers the game runs on the server's answers.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "protocol/Accounts.h"
#include "protocol/Form.h"
#include "protocol/qEncryption.h"
#include "server/Crypto.h"
#include "server/Services.h"
#include "server/Settings.h"
#include "server/storage/Database.h"
#include "server/storage/Store.h"

namespace {

struct World {
  World() {
    server::InitCrypto();
    settings = server::LoadSettings("", {});
    settings.gid = "40417285";
    settings.accessObject = "TessAccessObject";
    settings.accessObjectKey = 0x2A31;
    settings.emailKey = 0x1C07;
    settings.pwdKey = 0x3E55;
    settings.deviceIdKey = 0x0B62;
    settings.logKey = "mL4q8ZrT2w";
    settings.saveCodeKey = "s9Kd3VxP7a";
    settings.errorLogKey = "eR6tY1uQ0z";
    settings.deviceHashKey = std::string(64, 'a');
    // Cheap hashes and no limits, so that the fuzzer reaches every path quickly.
    settings.pwhashOps = 1;
    settings.pwhashMemMib = 1;
    settings.requestsPerSecond = 1000000;
    settings.requestBurst = 1000000;
    settings.accountRequestsPerMinute = 100000000;
    settings.registrationsPerHour = 100000000;
    db = server::OpenSqlite(":memory:");
    server::Migrate(*db);
    store = std::make_unique<server::Store>(*db);
    const auto dir = std::filesystem::temp_directory_path() / "tess-fuzz-outbox";
    outbox = std::make_unique<server::Outbox>(dir.string());
    services = std::make_unique<server::Services>(settings, *store, *outbox, metrics);
    services->now = [] { return int64_t{1800000000}; };
  }
  server::Settings settings;
  std::unique_ptr<server::Database> db;
  std::unique_ptr<server::Store> store;
  std::unique_ptr<server::Outbox> outbox;
  server::Metrics metrics;
  std::unique_ptr<server::Services> services;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  server::WebAnswer (*handlers[])(server::Services&, std::string_view, const std::string&) = {
      server::HandleAccounts, server::HandleLogError, server::HandleLogMail,
      server::HandleUploadSave, server::HandleDownloadSave};
  try {
    handlers[data[0] % 5](*world.services, body, "127.0.0.1");
  } catch (const server::DatabaseError&) {
    // answered as a server error by the HTTP layer
  }
  protocol::ReadAnswerList(body);
  protocol::DecodeForm(body);
  protocol::qEncryption::Decrypt(body, 0x1C07);
  protocol::IsValidEmailAddress(body.substr(0, 300));
  return 0;
}
