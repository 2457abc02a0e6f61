// The accounts API over HTTPS, spoken as the game speaks it, against a real server.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "server/testing/TestServer.h"

namespace server::testing {
namespace {

using protocol::AnswerList;
using protocol::QuorvinCommon;
using protocol::ReadAnswerList;
using RT = QuorvinCommon::RequestType;

AnswerList Ask(httplib::SSLClient& client, const Player& p, RT type, const std::string& data = "") {
  Reply r = PostForm(client, QuorvinCommon::RequestPath, p.Form(type, data));
  EXPECT_EQ(r.status, 200) << r.body;
  AnswerList a = ReadAnswerList(r.body);
  EXPECT_EQ(a.type, static_cast<int>(type)) << r.body;
  return a;
}

// The password in the newest mail to `to` in the outbox.
std::string MailedPassword(const std::string& data, const std::string& to) {
  std::string newest;
  std::string pwd;
  for (const auto& e : std::filesystem::directory_iterator(data + "/outbox")) {
    std::ifstream in(e.path());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.find("To: " + to + "\r\n") != 0) continue;
    const std::string name = e.path().filename().string();
    if (name < newest) continue;
    newest = name;
    const size_t at = text.find("Your password: ");
    if (at != std::string::npos) pwd = text.substr(at + 15, 6);
  }
  return pwd;
}

TEST(AccountsWire, AWholeAccountLife) {
  TestServer server;
  auto client = server.Client();
  Player phone{"Ann.Player@Example.com ", "abcd12", "phone-0123456789abcdef"};

  AnswerList reg = Ask(*client, phone, RT::RegisterNewUser);
  ASSERT_EQ(reg.code, 1);
  phone.pid = std::stoi(reg.items[2]);
  phone.did2 = std::stoi(reg.items[3]);
  EXPECT_EQ(phone.pid, 1);
  EXPECT_EQ(phone.did2, 1);
  EXPECT_EQ(MailedPassword(server.Data(), "ann.player@example.com"), "abcd12");
  EXPECT_EQ(Ask(*client, phone, RT::RegisterNewUser).code, 0) << "address taken";
  EXPECT_EQ(Ask(*client, phone, RT::GetSavenumber).code, 0);

  // A second device logs in with the address in another letter case.
  Player tablet{"ann.player@EXAMPLE.com", "abcd12", "tablet-fedcba9876543210"};
  AnswerList login = Ask(*client, tablet, RT::LoginWithPwd);
  ASSERT_EQ(login.code, 1);
  tablet.pid = std::stoi(login.items[2]);
  tablet.did2 = std::stoi(login.items[3]);
  EXPECT_EQ(tablet.pid, phone.pid);
  EXPECT_EQ(tablet.did2, 2);

  // Both send saves; numbers increase and the newest save is the stored one.
  const std::string save1 = protocol::qEncryption::Encrypt("[{\"ID\":\"a\",\"Value\":1}]", 0xF800);
  const std::string save2 = protocol::qEncryption::Encrypt("[{\"ID\":\"a\",\"Value\":2}]", 0xF800);
  AnswerList set1 = Ask(*client, phone, RT::SetSave, save1);
  ASSERT_EQ(set1.code, 1);
  EXPECT_EQ(set1.items[2], "1");
  AnswerList set2 = Ask(*client, tablet, RT::SetSave, save2);
  EXPECT_EQ(set2.items[2], "2");
  EXPECT_EQ(Ask(*client, phone, RT::GetSavenumber).code, 2);
  AnswerList got = Ask(*client, phone, RT::GetSave);
  ASSERT_EQ(got.code, 1);
  EXPECT_EQ(got.items[2], save2);
  EXPECT_EQ(got.items[3], "2");

  // A save of the size players have (well above the 8 KB of small forms) goes through whole.
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "Ab+/";
  AnswerList set3 = Ask(*client, phone, RT::SetSave, big + "==");
  EXPECT_EQ(set3.items[2], "3");
  EXPECT_EQ(Ask(*client, tablet, RT::GetSave).items[2], big + "==");

  // The device lookup finds the account and its address (scrambled).
  AnswerList check = Ask(*client, tablet, RT::CheckDeviceId);
  ASSERT_EQ(check.code, 1);
  EXPECT_EQ(check.items[2], std::to_string(tablet.pid));
  EXPECT_EQ(check.items[3], std::to_string(tablet.did2));
  EXPECT_EQ(protocol::qEncryption::Decrypt(check.items[4], protocol::shared::kEmailKey),
            "ann.player@example.com");

  // A retrieved password works, and the old one keeps working until then.
  EXPECT_EQ(Ask(*client, phone, RT::RetrievePwd).code, 1);
  const std::string fresh = MailedPassword(server.Data(), "ann.player@example.com");
  ASSERT_EQ(fresh.size(), 6u);
  Player laptop{"ann.player@example.com", "abcd12", "laptop-00112233445566"};
  EXPECT_EQ(Ask(*client, laptop, RT::LoginWithPwd).code, 1) << "old password before use";
  laptop.pwd = fresh;
  EXPECT_EQ(Ask(*client, laptop, RT::LoginWithPwd).code, 1);
  laptop.pwd = "abcd12";
  if (fresh != "abcd12") {
    EXPECT_EQ(Ask(*client, laptop, RT::LoginWithPwd).code, -1);
  }

  // The tablet leaves: its proof no longer works, the phone's still does.
  EXPECT_EQ(Ask(*client, tablet, RT::RemoveDevice).code, 1);
  EXPECT_EQ(Ask(*client, tablet, RT::GetSavenumber).code, -2);
  EXPECT_EQ(Ask(*client, phone, RT::GetSavenumber).code, 3);

  // Deleting the account ends it for every device.
  EXPECT_EQ(Ask(*client, phone, RT::DeleteAccount).code, 1);
  EXPECT_EQ(Ask(*client, phone, RT::GetSavenumber).code, -2);
  EXPECT_EQ(Ask(*client, phone, RT::LoginWithPwd).code, 0);
}

TEST(AccountsWire, EachRefusal) {
  TestServer server(Env{{"TESS_SERVER_LOGIN_FAILURES", "3"}});
  auto client = server.Client();
  Player p{"bob@example.org", "pass55", "device-abcdefghijklmnop"};
  AnswerList reg = Ask(*client, p, RT::RegisterNewUser);
  ASSERT_EQ(reg.code, 1);
  p.pid = std::stoi(reg.items[2]);
  p.did2 = std::stoi(reg.items[3]);

  // Wrong Gid or access key: an HTTP error, which the game shows as a server error.
  const protocol::FormFields good = p.Form(RT::GetSavenumber);
  protocol::FormFields wrongGid;
  for (const auto& [k, v] : good.All()) wrongGid.Add(k, k == "Gid" ? "12345678" : v);
  EXPECT_EQ(PostForm(*client, QuorvinCommon::RequestPath, wrongGid).status, 403);
  protocol::FormFields wrongKey;
  for (const auto& [k, v] : good.All())
    wrongKey.Add(k, k == "AccessKey" ? protocol::qEncryption::Encrypt("guess", 1) : v);
  EXPECT_EQ(PostForm(*client, QuorvinCommon::RequestPath, wrongKey).status, 403);

  // A repeated field, a number that is not a plain decimal, a non-Base64 save.
  std::string body = protocol::EncodeForm(p.Form(RT::GetSavenumber)) + "&Pid=2";
  EXPECT_EQ(
      client->Post(QuorvinCommon::RequestPath.data(), body, "application/x-www-form-urlencoded")
          ->status,
      400);
  protocol::FormFields hexPid;
  for (const auto& [k, v] : good.All()) hexPid.Add(k, k == "Pid" ? "0x1" : v);
  EXPECT_EQ(PostForm(*client, QuorvinCommon::RequestPath, hexPid).status, 400);
  for (const std::string& save :
       {std::string("abc\",\"9"), std::string(1000, 'Q') + "\"," + std::string(1000, 'Q'),
        std::string(4096, 'Q') + "\x80", std::string(31, 'Q') + " "})
    EXPECT_EQ(PostForm(*client, QuorvinCommon::RequestPath, p.Form(RT::SetSave, save)).status, 400)
        << save.size();

  // An oversized save and an oversized field.
  EXPECT_EQ(
      PostForm(*client, QuorvinCommon::RequestPath, p.Form(RT::SetSave, std::string(5 << 20, 'A')))
          .status,
      400);
  Player longMail = p;
  longMail.email = std::string(5000, 'a') + "@example.org";
  EXPECT_EQ(PostForm(*client, QuorvinCommon::RequestPath, longMail.Form(RT::LoginWithPwd)).status,
            413);

  // A wrong device, and no device at all.
  Player thief = p;
  thief.deviceId = "someone-elses-device-id";
  EXPECT_EQ(Ask(*client, thief, RT::GetSavenumber).code, -2);
  EXPECT_EQ(Ask(*client, thief, RT::GetSave).code, 0);
  EXPECT_EQ(Ask(*client, thief, RT::SetSave, "QUJD").code, 0);
  EXPECT_EQ(Ask(*client, thief, RT::DeleteAccount).code, 0);
  EXPECT_EQ(Ask(*client, thief, RT::RemoveDevice).code, 1);
  Player none = p;
  none.deviceId = "0";
  EXPECT_EQ(Ask(*client, none, RT::CheckDeviceId).code, 0);
  EXPECT_EQ(Ask(*client, none, RT::LoginWithPwd).code, -3);
  none.deviceId = "aaaaaaaaaaaaaaaaaaaa";  // long but one character only
  EXPECT_EQ(Ask(*client, none, RT::GetSavenumber).code, -2);
  EXPECT_EQ(Ask(*client, p, RT::GetSavenumber).code, 0) << "the owner is untouched";

  // Unknown address, then a lock after three wrong passwords that the right one cannot lift.
  Player stranger{"nobody@example.org", "pass55", "device-zyxwvutsrqponmlk"};
  EXPECT_EQ(Ask(*client, stranger, RT::LoginWithPwd).code, 0);
  EXPECT_EQ(Ask(*client, stranger, RT::RetrievePwd).code, 0);
  Player guesser = p;
  guesser.pwd = "wrong1";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Ask(*client, guesser, RT::LoginWithPwd).code, -1);
  EXPECT_EQ(Ask(*client, p, RT::LoginWithPwd).code, -3);

  // At most three password mails a day.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Ask(*client, p, RT::RetrievePwd).code, 1);
  EXPECT_EQ(Ask(*client, p, RT::RetrievePwd).code, -1);
}

// Devices of one account send saves at once, spread over `servers` (one database): every
// answered number is new, each device sees its numbers increase, and the save with the
// highest number is the stored one.
void CheckConcurrentSends(const std::vector<const TestServer*>& servers, int perDevice) {
  auto client = servers[0]->Client();
  Player first{"many@example.org", "pass55", "device-0000000000000001"};
  AnswerList reg = Ask(*client, first, RT::RegisterNewUser);
  ASSERT_EQ(reg.code, 1);
  first.pid = std::stoi(reg.items[2]);
  first.did2 = std::stoi(reg.items[3]);
  std::vector<Player> devices = {first};
  for (size_t d = 1; d < 2 * servers.size() + 2; ++d) {
    Player p = first;
    p.deviceId = "device-00000000000000" + std::to_string(10 + d);
    auto own = servers[d % servers.size()]->Client();
    AnswerList login = Ask(*own, p, RT::LoginWithPwd);
    ASSERT_EQ(login.code, 1);
    p.did2 = std::stoi(login.items[3]);
    devices.push_back(p);
  }
  std::mutex mutex;
  std::map<int, std::string> answered;  // number -> save sent
  std::vector<std::thread> threads;
  for (size_t d = 0; d < devices.size(); ++d)
    threads.emplace_back([&, d] {
      auto own = servers[d % servers.size()]->Client();
      int last = 0;
      for (int i = 0; i < perDevice; ++i) {
        const std::string save = "U2F2ZQ" + std::to_string(d) + "x" + std::to_string(i);
        Reply r = PostForm(*own, QuorvinCommon::RequestPath, devices[d].Form(RT::SetSave, save));
        AnswerList a = ReadAnswerList(r.body);
        ASSERT_EQ(a.code, 1) << r.body;
        const int n = std::stoi(a.items[2]);
        EXPECT_GT(n, last);
        last = n;
        std::lock_guard lock(mutex);
        EXPECT_TRUE(answered.emplace(n, save).second) << "number " << n << " given twice";
      }
    });
  for (std::thread& t : threads) t.join();
  const size_t total = devices.size() * static_cast<size_t>(perDevice);
  ASSERT_EQ(answered.size(), total);
  EXPECT_EQ(answered.rbegin()->first, static_cast<int>(total));
  for (const TestServer* server : servers) {
    auto own = server->Client();
    AnswerList got = Ask(*own, first, RT::GetSave);
    EXPECT_EQ(got.items[2], answered.rbegin()->second);
  }
}

const Env kManyRequests = {{"TESS_SERVER_ACCOUNT_REQUESTS_PER_MINUTE", "100000"},
                           {"TESS_SERVER_REQUESTS_PER_SECOND", "100000"},
                           {"TESS_SERVER_REQUEST_BURST", "100000"}};

TEST(AccountsWire, ConcurrentSendsGetDistinctIncreasingNumbers) {
  TestServer server(kManyRequests);
  CheckConcurrentSends({&server}, 25);
}

TEST(AccountsWire, ThreeServersOnOneDatabase) {
  if (!WantPostgres()) GTEST_SKIP() << "several servers share PostgreSQL only";
  PostgresSchema schema;
  Env env = kManyRequests;
  env["TESS_SERVER_DATABASE"] = schema.Url();
  env["TESS_SERVER_DEVICE_HASH_KEY"] = std::string(64, '7');
  TestServer a(env), b(env), c(env);
  CheckConcurrentSends({&a, &b, &c}, 20);
}

}  // namespace
}  // namespace server::testing
