// Slow and half-closed connections: the server drops them after its read time-out and goes
// on serving everyone else meanwhile.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <chrono>

#include "server/testing/TestServer.h"

namespace server::testing {
namespace {

// A TLS connection that sends `bytes` and then nothing; returns the seconds until the server
// closes it (or -1 when it stays open for 10 s).
double SecondsUntilClosed(const TestServer& server, const std::string& bytes) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  EXPECT_EQ(SSL_connect(ssl), 1);
  if (!bytes.empty()) SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  const auto start = std::chrono::steady_clock::now();
  char buffer[4096];
  double seconds = -1;
  while (true) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n > 0) continue;  // an answer (408 or 400) before the close is fine
    const int err = SSL_get_error(ssl, n);
    if (err == SSL_ERROR_ZERO_RETURN || err == SSL_ERROR_SYSCALL || err == SSL_ERROR_SSL)
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    break;
  }
  if (seconds >= 9.5) seconds = -1;
  SSL_free(ssl);
  close(fd);
  SSL_CTX_free(ctx);
  return seconds;
}

TEST(ConnectionsWire, SlowHeadersAndBodiesAreCutOff) {
  TestServer server(
      Env{{"TESS_SERVER_READ_TIMEOUT_SECONDS", "1"}, {"TESS_SERVER_KEEPALIVE_SECONDS", "1"}});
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
  // Others are served meanwhile, and after.
  auto client = server.Client();
  auto res = client->Get("/healthz");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

}  // namespace
}  // namespace server::testing
