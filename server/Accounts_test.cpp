// The password-hash gate: logins beyond it wait, then are refused, while requests that hash
// nothing go on being served.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <random>

#include "protocol/Shared.h"
#include "server/Services.h"
#include "server/storage/Database.h"
#include "server/testing/Player.h"

namespace server {
namespace {

namespace fs = std::filesystem;
using RT = protocol::QuorvinCommon::RequestType;

class HashGate : public ::testing::Test {
 protected:
  HashGate() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tess-gate-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_ / "outbox");
    namespace sh = protocol::shared;
    settings_.gid = sh::kGid;
    settings_.accessObject = sh::kAccessObjectName;
    settings_.accessObjectKey = sh::kAccessObjectKey;
    settings_.emailKey = sh::kEmailKey;
    settings_.pwdKey = sh::kPwdKey;
    settings_.deviceIdKey = sh::kDeviceIdKey;
    settings_.deviceHashKey = std::string(64, 'a');
    settings_.pwhashOps = 1;
    settings_.pwhashMemMib = 8;
    settings_.pwhashParallel = 1;
    db_ = OpenSqlite((dir_ / "gate.db").string());
    Migrate(*db_);
    store_ = std::make_unique<Store>(*db_);
    outbox_ = std::make_unique<Outbox>((dir_ / "outbox").string());
    services_ = std::make_unique<Services>(settings_, *store_, *outbox_, metrics_);
  }
  ~HashGate() override {
    services_.reset();
    store_.reset();
    db_.reset();
    fs::remove_all(dir_);
  }

  WebAnswer Send(const testing::Player& p, RT type) {
    return HandleAccounts(*services_, protocol::EncodeForm(p.Form(type)), "192.0.2.1");
  }

  fs::path dir_;
  Settings settings_;
  Metrics metrics_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Outbox> outbox_;
  std::unique_ptr<Services> services_;
};

TEST_F(HashGate, ALoginBeyondTheGateIsRefusedWhileCheapRequestsAreServed) {
  testing::Player player{"gate@example.org", "pass55", "gate-device-0123456789"};
  const protocol::AnswerList registered =
      protocol::ReadAnswerList(Send(player, RT::RegisterNewUser).body);
  ASSERT_EQ(registered.code, 1);
  player.pid = std::stoi(registered.items[2]);
  player.did2 = std::stoi(registered.items[3]);

  // Every hash slot taken, as by a flood of logins.
  services_->hashSlots.acquire();
  auto login = std::async(std::launch::async, [&] { return Send(player, RT::LoginWithPwd); });
  // The login waits for a slot; meanwhile a request that hashes nothing is answered.
  EXPECT_EQ(login.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  const WebAnswer number = Send(player, RT::GetSavenumber);
  EXPECT_EQ(number.status, 200);
  EXPECT_EQ(protocol::ReadAnswerList(number.body).code, 0);
  EXPECT_EQ(login.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
      << "the login went past a full gate";
  // No slot came free in time: refused as a server error, counted, and nothing recorded
  // against the account.
  const WebAnswer refused = login.get();
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.refused, "hash_slots");
  EXPECT_EQ(store_->FindAccount("gate@example.org")->failedLogins, 0);

  services_->hashSlots.release();
  EXPECT_EQ(protocol::ReadAnswerList(Send(player, RT::LoginWithPwd).body).code, 1);
}

}  // namespace
}  // namespace server
