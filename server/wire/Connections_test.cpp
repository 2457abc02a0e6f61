// Slow and half-closed connections: the server drops them after its read time-out and goes
// on serving everyone else meanwhile.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <arpa/inet.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "server/testing/TestServer.h"

namespace server::testing {
namespace {

// A TLS connection to the server from a loopback address of our choice.
struct TlsConnection {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL* ssl = nullptr;
  int fd = -1;
  bool handshaken = false;

  TlsConnection(const TestServer& server, const char* from = "127.0.0.1") {
    signal(SIGPIPE, SIG_IGN);  // a write to a connection the server closed fails instead
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source), 0) << from;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    handshaken = SSL_connect(ssl) == 1;
  }
  ~TlsConnection() {
    SSL_free(ssl);
    close(fd);
    SSL_CTX_free(ctx);
  }
  TlsConnection(const TlsConnection&) = delete;
  TlsConnection& operator=(const TlsConnection&) = delete;

  void Send(const std::string& bytes) {
    if (!bytes.empty()) SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
  }

  // Sends `bytes` one at a time, `gap` apart; the seconds until a write fails because the
  // server closed the connection (a write or two after the close), or -1 when all were sent.
  double TrickleUntilClosed(const std::string& bytes, std::chrono::milliseconds gap) {
    const auto start = std::chrono::steady_clock::now();
    for (char c : bytes) {
      if (SSL_write(ssl, &c, 1) != 1)
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::this_thread::sleep_for(gap);
    }
    return -1;
  }

  // The seconds until the server closes the connection, or -1 when it stays open for 10 s.
  double SecondsUntilClosed(const std::chrono::steady_clock::time_point start) {
    char buffer[4096];
    while (true) {
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n > 0) continue;  // an answer (408 or 400) before the close is fine
      const int err = SSL_get_error(ssl, n);
      if (err != SSL_ERROR_ZERO_RETURN && err != SSL_ERROR_SYSCALL && err != SSL_ERROR_SSL)
        return -1;
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return seconds >= 9.5 ? -1 : seconds;
    }
  }
};

// A TLS connection that sends `bytes` and then nothing; returns the seconds until the server
// closes it (or -1 when it stays open for 10 s).
double SecondsUntilClosed(const TestServer& server, const std::string& bytes) {
  TlsConnection c(server);
  EXPECT_TRUE(c.handshaken);
  c.Send(bytes);
  return c.SecondsUntilClosed(std::chrono::steady_clock::now());
}

int MetricsCount(const TestServer& server, const std::string& line) {
  httplib::Client metrics("127.0.0.1", server.MetricsPort());
  auto res = metrics.Get("/metrics");
  if (!res) return -1;
  const size_t at = res->body.find(line + " ");
  return at == std::string::npos ? 0 : std::stoi(res->body.substr(at + line.size() + 1));
}

TEST(ConnectionsWire, SlowHeadersAndBodiesAreCutOff) {
  TestServer server(Env{{"TESS_SERVER_READ_TIMEOUT_SECONDS", "1"},
                        {"TESS_SERVER_KEEPALIVE_SECONDS", "1"},
                        {"TESS_SERVER_HEADER_TIMEOUT_SECONDS", "2"}});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing after the handshake", ""},
      {"half a request line", "POST /api/Acc"},
      {"headers never ended", "POST /api/Accounts HTTP/1.1\r\nHost: localhost\r\n"},
      {"a body shorter than promised",
       "POST /api/Accounts HTTP/1.1\r\nHost: localhost\r\nContent-Type: "
       "application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\nReqType=4"},
  };
  for (const Case& c : cases) {
    const double seconds = SecondsUntilClosed(server, c.bytes);
    EXPECT_GT(seconds, 0) << c.what << ": still open after 10 s";
    EXPECT_LT(seconds, 4) << c.what;
  }
  // Each byte comes well within the read time-out, but the headers as a whole are late.
  {
    TlsConnection trickle(server);
    ASSERT_TRUE(trickle.handshaken);
    const double seconds = trickle.TrickleUntilClosed(
        "GET /healthz HTTP/1.1\r\nHost: localhost\r\nX-Slow: " + std::string(40, 'a'),
        std::chrono::milliseconds(300));
    EXPECT_GT(seconds, 0) << "trickled headers: still open when all were sent";
    EXPECT_LT(seconds, 5) << "trickled headers: still open after the header deadline";
    EXPECT_GE(MetricsCount(server, R"(tess_refused_total{reason="deadline"})"), 1);
  }
  // Others are served meanwhile, and after.
  auto client = server.Client();
  auto res = client->Get("/healthz");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST(ConnectionsWire, ConnectionsOverTheCapsAreClosedAtOnce) {
  TestServer server(Env{{"TESS_SERVER_MAX_CONNECTIONS_PER_ADDRESS", "3"},
                        {"TESS_SERVER_MAX_CONNECTIONS", "5"},
                        {"TESS_SERVER_KEEPALIVE_SECONDS", "20"}});
  std::vector<std::unique_ptr<TlsConnection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<TlsConnection>(server, "127.0.0.1"));
    EXPECT_TRUE(held.back()->handshaken) << i;
  }
  // The fourth from the same address is closed before its handshake; another address still
  // gets through.
  EXPECT_FALSE(TlsConnection(server, "127.0.0.1").handshaken);
  held.push_back(std::make_unique<TlsConnection>(server, "127.0.0.2"));
  EXPECT_TRUE(held.back()->handshaken);
  held.push_back(std::make_unique<TlsConnection>(server, "127.0.0.3"));
  EXPECT_TRUE(held.back()->handshaken);
  // Five open: the total is full for every address.
  EXPECT_FALSE(TlsConnection(server, "127.0.0.4").handshaken);
  EXPECT_EQ(MetricsCount(server, R"(tess_refused_total{reason="connections_address"})"), 1);
  EXPECT_EQ(MetricsCount(server, R"(tess_refused_total{reason="connections_total"})"), 1);
  EXPECT_EQ(MetricsCount(server, "\ntess_open_connections"), 5);
  // A closed connection frees its place.
  held.erase(held.begin());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto client = server.Client();
  auto res = client->Get("/healthz");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

}  // namespace
}  // namespace server::testing
