// Mail leaves the server only through a verified TLS relay, and the operator's commands show
// no secret: no password, no password or device hash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "server/testing/TestServer.h"

namespace server::testing {
namespace {

namespace fs = std::filesystem;
using protocol::ReadAnswerList;
using RT = protocol::QuorvinCommon::RequestType;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Register(httplib::SSLClient& client, Player& p) {
  const protocol::AnswerList a = ReadAnswerList(
      PostForm(client, protocol::QuorvinCommon::RequestPath, p.Form(RT::RegisterNewUser)).body);
  if (a.code == 1) {
    p.pid = std::stoi(a.items[2]);
    p.did2 = std::stoi(a.items[3]);
  }
  return a.code;
}

// The test relay (server/testing/smtp_relay.py): takes mail only after STARTTLS, with a
// certificate of a certificate authority of its own.
class TestRelay {
 public:
  TestRelay() : dir_(TempDir("tess-relay")) {
    // The relay's authority is another init's: the server trusts it only through the setting.
    if (RunProgram({TESS_SERVER_BIN, "init", "--data", dir_ + "/ca"}) != 0)
      throw std::runtime_error("init of the relay's authority failed");
    fs::create_directories(dir_ + "/mail");
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execl(TESS_PYTHON, TESS_PYTHON, TESS_SOURCE_DIR "/server/testing/smtp_relay.py",
            (dir_ + "/ca/tls/server.crt").c_str(), (dir_ + "/ca/tls/server.key").c_str(),
            (dir_ + "/mail").c_str(), (dir_ + "/port").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 250 && port_ == 0; ++i) {
      std::ifstream in(dir_ + "/port");
      if (!(in >> port_)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (port_ == 0) throw std::runtime_error("the test relay did not start");
  }
  ~TestRelay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Url() const { return "smtp://localhost:" + std::to_string(port_); }
  std::string CaFile() const { return dir_ + "/ca/tls/ca.crt"; }
  // The messages taken so far, waiting up to `seconds` for the first.
  std::vector<std::string> Messages(int seconds) const {
    std::vector<std::string> out;
    for (int i = 0; i < seconds * 10 && out.empty(); ++i) {
      for (const auto& e : fs::directory_iterator(dir_ + "/mail"))
        if (e.path().extension() == ".txt") out.push_back(Read(e.path()));
      if (out.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return out;
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST(MailWire, ARegistrationMailIsRelayedOverVerifiedStartTls) {
  TestRelay relay;
  TestServer server(Env{{"TESS_SERVER_MAIL_RELAY", relay.Url()},
                        {"TESS_SERVER_MAIL_RELAY_CA_FILE", relay.CaFile()}});
  auto client = server.Client();
  Player p{"Relay.Player@Example.org", "kovu42", "relay-device-0123456789"};
  ASSERT_EQ(Register(*client, p), 1);

  const std::vector<std::string> messages = relay.Messages(20);
  ASSERT_EQ(messages.size(), 1u) << "nothing reached the relay: see " << server.Data()
                                 << "/server.log";
  const std::string& m = messages[0];
  // One envelope recipient, the normalised address; the fixed subject; the password the
  // game generated; and nothing else the game sent.
  EXPECT_NE(m.find("X-Envelope-To: <relay.player@example.org>\r\n"), std::string::npos) << m;
  EXPECT_EQ(m.find("X-Envelope-To:"), m.rfind("X-Envelope-To:")) << m;
  EXPECT_NE(m.find("\r\nTo: relay.player@example.org\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("\r\nSubject: Your Tessaroon account\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("Your password: kovu42\r\n"), std::string::npos) << m;
  EXPECT_EQ(m.find("relay-device"), std::string::npos) << m;
  EXPECT_EQ(m.find("Relay.Player"), std::string::npos) << "the address as typed" << m;
  EXPECT_EQ(m.find("X-Queued"), std::string::npos) << m;
  // Relayed mail leaves the outbox.
  for (int i = 0; i < 50 && !fs::is_empty(server.Data() + "/outbox"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(fs::is_empty(server.Data() + "/outbox"));
}

TEST(MailWire, ARelayWhoseCertificateIsNotTrustedGetsNothing) {
  TestRelay relay;
  TestServer server(Env{{"TESS_SERVER_MAIL_RELAY", relay.Url()}});  // the system's authorities
  auto client = server.Client();
  Player p{"untrusted@example.org", "kovu42", "untrusted-device-0123456789"};
  ASSERT_EQ(Register(*client, p), 1);
  EXPECT_TRUE(relay.Messages(7).empty());
  EXPECT_FALSE(fs::is_empty(server.Data() + "/outbox")) << "the mail waits for a good relay";
}

TEST(MailWire, OperatorCommandsShowNoSecret) {
  TestServer server;
  auto client = server.Client();
  Player p{"secret.keeper@example.org", "kovu42", "secret-device-0123456789"};
  ASSERT_EQ(Register(*client, p), 1);
  // A retrieved password waits as a pending hash beside the current one.
  ASSERT_EQ(
      ReadAnswerList(
          PostForm(*client, protocol::QuorvinCommon::RequestPath, p.Form(RT::RetrievePwd)).body)
          .code,
      1);
  std::vector<std::string> passwords = {p.pwd};
  for (const auto& e : fs::directory_iterator(server.Data() + "/outbox")) {
    const std::string text = Read(e.path());
    const size_t at = text.find("Your password: ");
    ASSERT_NE(at, std::string::npos);
    passwords.push_back(text.substr(at + 15, 6));
  }
  ASSERT_EQ(passwords.size(), 3u);

  const std::string show = server.Data() + "/show.out";
  ASSERT_EQ(server.Command({"accounts", "show", "Secret.Keeper@example.org"}, show), 0);
  const std::string list = server.Data() + "/list.out";
  ASSERT_EQ(server.Command({"outbox", "list"}, list), 0);
  const std::string shown = Read(show);
  const std::string listed = Read(list);
  EXPECT_NE(shown.find("email secret.keeper@example.org"), std::string::npos) << shown;
  EXPECT_NE(shown.find("pending password yes"), std::string::npos) << shown;
  EXPECT_NE(listed.find("secret.keeper@example.org"), std::string::npos) << listed;
  for (const std::string* out : {&shown, &listed}) {
    for (const std::string& pwd : passwords) EXPECT_EQ(out->find(pwd), std::string::npos) << *out;
    EXPECT_EQ(out->find("argon2"), std::string::npos) << *out;  // a password hash
    EXPECT_EQ(out->find("secret-device"), std::string::npos) << *out;
    // A device hash (or any other hash) shows as a long run of hex digits.
    EXPECT_FALSE(std::regex_search(*out, std::regex("[0-9a-fA-F]{24,}"))) << *out;
  }
}

}  // namespace
}  // namespace server::testing
