// The libcurl client against a plain-HTTP server on the loopback interface, run by the test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/net/Http.h"

namespace engine {
namespace {

// Answers one request per connection: /text, /echo (the request body back), /slow (after
// 3 s), /png (a tiny image), anything else 404.
class LocalServer {
 public:
  LocalServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
    for (auto& t : handlers_) t.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string png;

 private:
  void Serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      handlers_.emplace_back([this, c] { Handle(c); });
    }
  }
  void Handle(int c) {
    std::string in;
    char buf[4096];
    size_t header_end = std::string::npos;
    size_t want = 0;
    for (;;) {
      ssize_t n = read(c, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      if (header_end == std::string::npos &&
          (header_end = in.find("\r\n\r\n")) != std::string::npos) {
        size_t cl = in.find("Content-Length: ");
        want = cl == std::string::npos ? 0 : std::stoul(in.substr(cl + 16));
      }
      if (header_end != std::string::npos && in.size() >= header_end + 4 + want) break;
    }
    std::string path = in.substr(in.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    std::string body = "not here", status = "404 Not Found";
    if (path == "/text") body = "hello", status = "200 OK";
    if (path == "/echo") body = in.substr(header_end + 4), status = "200 OK";
    if (path == "/png") body = png, status = "200 OK";
    if (path == "/slow") {
      for (int i = 0; i < 30 && !stop_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      body = "late", status = "200 OK";
    }
    std::string out = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body;
    (void)!write(c, out.data(), out.size());
    close(c);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::thread> handlers_;
};

// Polls until `done` or five seconds.
template <typename F>
void PollUntil(HttpClient& http, F done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < end) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(CurlHttp, GetPostAndImageAgainstALocalServer) {
  LocalServer server;
  server.png = EncodePng(Image{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}});
  auto http = MakeCurlHttp();
  std::optional<HttpResponse> text, echo, missing, png;
  auto a = http->Get(server.Url("/text"), [&](const HttpResponse& r) { text = r; });
  auto b = http->PostForm(server.Url("/echo"), {{"user", "a b&c"}, {"n", "1"}},
                          [&](const HttpResponse& r) { echo = r; });
  auto c = http->Get(server.Url("/nothing"), [&](const HttpResponse& r) { missing = r; });
  auto d = http->GetImage(server.Url("/png"), [&](const HttpResponse& r) { png = r; });
  PollUntil(*http, [&] { return text && echo && missing && png; });
  ASSERT_TRUE(text && echo && missing && png);
  EXPECT_TRUE(text->ok()) << text->error;
  EXPECT_EQ(text->body, "hello");
  EXPECT_EQ(echo->body, "user=a%20b%26c&n=1");
  EXPECT_EQ(missing->status, 404);
  EXPECT_FALSE(missing->ok());
  ASSERT_NE(png->image, nullptr) << png->error;
  EXPECT_EQ(png->image->rgba, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(CurlHttp, TimeoutCancelAndRefusedSchemes) {
  LocalServer server;
  auto http = MakeCurlHttp();
  std::optional<HttpResponse> timed_out, file;
  bool cancelled_ran = false;
  HttpRequest slow;
  slow.url = server.Url("/slow");
  slow.timeout_seconds = 0.3;
  auto a = http->Send(slow, [&](const HttpResponse& r) { timed_out = r; });
  auto b = http->Get(server.Url("/slow"), [&](const HttpResponse&) { cancelled_ran = true; });
  b.Cancel();
  auto c = http->Get("file:///etc/hostname", [&](const HttpResponse& r) { file = r; });
  PollUntil(*http, [&] { return timed_out && file; });
  ASSERT_TRUE(timed_out && file);
  EXPECT_FALSE(timed_out->ok());
  EXPECT_FALSE(timed_out->error.empty());
  EXPECT_FALSE(file->ok());
  EXPECT_FALSE(file->error.empty());
  EXPECT_FALSE(cancelled_ran);
}

TEST(CurlHttp, DestroyingTheClientWithRequestsInFlightIsClean) {
  LocalServer server;
  bool ran = false;
  {
    auto http = MakeCurlHttp();
    auto h = http->Get(server.Url("/slow"), [&](const HttpResponse&) { ran = true; });
    h.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
