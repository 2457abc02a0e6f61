/*
 * Runs the server program as a child process on a temporary data folder and gives tests the means
 * to talk to it. The constructor lets `init` finish, then Start launches `serve` and waits until
 * the port file names both ports. Clients and further commands work on that same folder, so Stop
 * followed by Start restarts the server on the data it had.
 */
#pragma once
// A real tessaroon-server for a test: `init` into a fresh folder, `serve` on free loopback
// ports, stopped with the test. The password-hash cost is lowered (allow_weak_pwhash) so
// that the tests stay quick; everything else runs as in production.
#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Accounts.h"
#include "protocol/Form.h"
#include "protocol/Shared.h"
#include "protocol/qEncryption.h"
#include "server/storage/Database.h"
#include "server/testing/Player.h"

namespace server::testing {

// mkdtemp replaces the X's in place, so the returned string is the name of the folder it made;
// removing it is left to the caller.
inline std::string TempDir(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  return pattern;
}

// Waits for the program and returns its exit status, 127 when it could not be executed, or -1 when
// a signal ended it. execv does not search PATH, so args[0] must be a path.
inline int RunProgram(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers the child copied from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Env = std::map<std::string, std::string>;

// With TESS_TEST_WIRE_POSTGRES=1 (and a PostgreSQL reachable through the PG* environment)
// the servers of these tests store in PostgreSQL, each test in a schema of its own.
inline bool WantPostgres() {
  const char* want = std::getenv("TESS_TEST_WIRE_POSTGRES");
  return want && std::string(want) == "1";
}

// A fresh PostgreSQL schema, dropped with the object.
class PostgresSchema {
 public:
  PostgresSchema() {
    std::random_device rd;
    // The leading letter keeps the name a valid unquoted SQL identifier, which may not start with
    // a digit.
    name_ = "w" + std::to_string(rd()) + std::to_string(rd());
    server::OpenPostgres("postgresql://", 1)->Transact([&](server::Sql& sql) {
      sql.Exec("CREATE SCHEMA " + name_);
    });
  }
  ~PostgresSchema() {
    // An exception must not leave a destructor; if the drop fails, the schema stays behind.
    try {
      server::OpenPostgres("postgresql://", 1)->Transact([&](server::Sql& sql) {
        sql.Exec("DROP SCHEMA " + name_ + " CASCADE");
      });
    } catch (const std::exception&) {
    }
  }
  // %3D is an encoded "=": for a schema w12 each connection starts with -csearch_path=w12, so
  // unqualified table names resolve there.
  std::string Url() const { return "postgresql:///?options=-csearch_path%3D" + name_; }

 private:
  std::string name_;
};

class TestServer {
 public:
  // `extraEnv` adds TESS_SERVER_* settings (for example lower limits).
  explicit TestServer(Env extraEnv = {}) {
    data_ = TempDir("tess-server");
    env_ = {{"TESS_SERVER_ALLOW_WEAK_PWHASH", "true"},
            {"TESS_SERVER_PWHASH_OPS", "1"},
            {"TESS_SERVER_PWHASH_MEM_MIB", "8"},
            {"TESS_SERVER_FREE_SPACE_FLOOR_MB", "1"},
            {"TESS_SERVER_PORT", "0"},
            {"TESS_SERVER_METRICS_PORT", "0"}};
    if (WantPostgres()) {
      schema_ = std::make_shared<PostgresSchema>();
      env_["TESS_SERVER_DATABASE"] = schema_->Url();
    }
    // Applied last, so a test's setting replaces a default of the same name.
    for (auto& [k, v] : extraEnv) env_[k] = v;
    if (RunProgram({TESS_SERVER_BIN, "init", "--data", data_}, env_) != 0)
      throw std::runtime_error("init failed");
    Start();
  }
  // The server is stopped before the members are destroyed, so it no longer uses the schema when
  // schema_ drops it.
  ~TestServer() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }

  void Start() {
    const std::string portFile = data_ + "/port";
    // A port file left from an earlier start would end the wait below at once, with the old ports.
    std::filesystem::remove(portFile);
    pid_ = fork();
    if (pid_ == 0) {
      // The kernel kills the server when the thread that forked it ends, so a crashed test leaves
      // none running; that thread must outlive the server's use.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      for (const auto& [k, v] : env_) setenv(k.c_str(), v.c_str(), 1);
      const std::string log = data_ + "/server.log";
      freopen(log.c_str(), "a", stderr);
      execl(TESS_SERVER_BIN, TESS_SERVER_BIN, "serve", "--data", data_.c_str(), "--port-file",
            portFile.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // 300 tries 20 ms apart give the server about 6 seconds.
    for (int i = 0; i < 300; ++i) {
      std::ifstream in(portFile);
      // A file that is absent or holds just one number fails this read and is opened anew on the
      // next turn.
      if (in >> port_ >> metricsPort_) return;
      int status = 0;
      // WNOHANG returns 0 while the child runs. Once it has been reaped here, pid_ is cleared so
      // that Stop does not signal a stale process id.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("the server stopped at start: see " + data_ + "/server.log");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("the server did not start");
  }

  // Does nothing when no server runs, so the destructor may follow an explicit Stop. Otherwise it
  // waits for the exit without a time limit.
  void Stop(int sig = SIGTERM) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  const std::string& Data() const { return data_; }
  int Port() const { return port_; }
  int MetricsPort() const { return metricsPort_; }

  std::unique_ptr<httplib::SSLClient> Client() const {
    // The port is fixed when the client is made; after a restart, make a new one, as the port may
    // differ.
    auto client = std::make_unique<httplib::SSLClient>("localhost", port_);
    client->set_ca_cert_path((data_ + "/tls/ca.crt").c_str());
    client->enable_server_certificate_verification(true);
    client->set_read_timeout(30, 0);
    return client;
  }

  // Runs a command of the server program on this server's data.
  int Command(std::vector<std::string> args, const std::string& outputFile = "") const {
    std::vector<std::string> all = {TESS_SERVER_BIN};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--data");
    all.push_back(data_);
    if (outputFile.empty()) return RunProgram(all, env_);
    std::vector<std::string> shell = {"/bin/sh", "-c", ""};
    // Single quotes keep spaces and shell characters literal, so no argument may itself contain
    // one. The shell is needed just for the redirection.
    for (const std::string& a : all) shell[2] += "'" + a + "' ";
    shell[2] += "> '" + outputFile + "'";
    return RunProgram(shell, env_);
  }

 private:
  std::string data_;
  std::shared_ptr<PostgresSchema> schema_;
  std::map<std::string, std::string> env_;
  pid_t pid_ = -1;
  int port_ = 0;
  int metricsPort_ = 0;
};

struct Reply {
  int status = 0;
  std::string body;
};

inline Reply PostForm(httplib::SSLClient& client, std::string_view path,
                      const protocol::FormFields& form) {
  auto res = client.Post(std::string(path).c_str(), protocol::EncodeForm(form),
                         "application/x-www-form-urlencoded");
  // Without an HTTP response the status is -1, which no real reply has, and the body holds the
  // error's number.
  if (!res) return {-1, "transport error " + std::to_string(static_cast<int>(res.error()))};
  return {res->status, res->body};
}

}  // namespace server::testing
