// The libcurl client against an HTTPS server on the loopback interface, run by the test with
// a certificate made for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/net/Http.h"
#include "engine/net/testing/LocalHttpsServer.h"

namespace engine {
namespace {

// The process id keeps test runs going on at the same time from sharing a file. Within one process
// the same name gives the same path, so each certificate needs its own name.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".pem"))
      .string();
}

// Polls until `done` or five seconds.
template <typename F>
void PollUntil(HttpClient& http, F done) {
  // The limit is 30 seconds on the steady clock. Running out of time only ends the loop, so
  // callers assert afterwards that their answers came.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done() && std::chrono::steady_clock::now() < end) {
    // Callbacks run nowhere but in here, so sleeping alone would never make `done` true.
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// One server with the routes the tests use; /slow answers after 3 s unless stopped.
class CurlHttpTest : public ::testing::Test {
 protected:
  // The certificate is declared before the server that uses it, so it exists first. The handlers
  // capture `this` and use members declared after server_; that works because those are built by
  // the time the body calls Start. Routes are added before the server starts serving.
  CurlHttpTest() : cert_(TempPath("tess-test-ca")), server_(cert_) {
    auto& s = server_.server();
    s.Get("/text", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("hello", "text/plain");
    });
    // Sends the raw body back, so a test can see the exact encoding, and counts the visits.
    s.Post("/echo", [this](const httplib::Request& q, httplib::Response& r) {
      ++echoes_;
      r.set_content(q.body, "text/plain");
    });
    s.Get("/png", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(png_, "image/png");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(100000, 'x'), "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      // 30 steps of 100 ms make the 3 seconds; the flag is looked at before each step, so shutdown
      // waits for one step at most.
      for (int i = 0; i < 30 && !stopping_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      r.set_content("late", "text/plain");
    });
    s.Get("/to-text",
          [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/text"); });
    // Leads from https to the plain listener, where a client that followed it would show up as an
    // accepted connection.
    s.Get("/to-plain", [this](const httplib::Request&, httplib::Response& r) {
      r.set_redirect("http://127.0.0.1:" + std::to_string(plain_.port()) + "/leak");
    });
    s.Post("/post-moved", [this](const httplib::Request&, httplib::Response& r) {
      // A 307 asks for the same method and body again, so a client that followed it would raise
      // echoes_.
      r.set_redirect(server_.Url("/echo"), 307);
    });
    server_.Start();
    options_.extra_ca_file = cert_.pem_path();
  }
  ~CurlHttpTest() override {
    // Set before Stop so that a /slow handler still sleeping ends its loop early.
    stopping_ = true;
    server_.Stop();
  }

  testing::TestCertificate cert_;
  testing::LocalHttpsServer server_;
  testing::CountingListener plain_;
  HttpOptions options_;
  // Two pixels of four bytes each. All eight bytes differ, so a swapped channel or pixel would
  // show in the comparison.
  std::string png_ = EncodePng(Image{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}});
  // Atomic, like stopping_, because handlers use it on the server's side while the test thread
  // reads or sets it.
  std::atomic<int> echoes_{0};
  std::atomic<bool> stopping_{false};
};

TEST_F(CurlHttpTest, GetPostImageAndAFollowedHttpsRedirect) {
  auto http = MakeCurlHttp(options_);
  // An empty optional means the callback has not run, which a default HttpResponse could not tell
  // apart from a failure.
  std::optional<HttpResponse> text, echo, missing, png, moved;
  // The handles stay in named variables to the end of the test; a dropped one would cancel its
  // request and leave its optional empty.
  auto a = http->Get(server_.Url("/text"), [&](const HttpResponse& r) { text = r; });
  auto b = http->PostForm(server_.Url("/echo"), {{"user", "a b&c"}, {"n", "1"}},
                          [&](const HttpResponse& r) { echo = r; });
  auto c = http->Get(server_.Url("/nothing"), [&](const HttpResponse& r) { missing = r; });
  auto d = http->GetImage(server_.Url("/png"), [&](const HttpResponse& r) { png = r; });
  auto e = http->Get(server_.Url("/to-text"), [&](const HttpResponse& r) { moved = r; });
  PollUntil(*http, [&] { return text && echo && missing && png && moved; });
  ASSERT_TRUE(text && echo && missing && png && moved);
  EXPECT_TRUE(text->ok()) << text->error;
  EXPECT_EQ(text->body, "hello");
  // The space and the '&' inside the value are escaped, so the one bare '&' is the separator
  // between the two fields.
  EXPECT_EQ(echo->body, "user=a%20b%26c&n=1");
  // An HTTP error status is still a delivered answer; ok() is false here because of the status.
  EXPECT_EQ(missing->status, 404);
  EXPECT_FALSE(missing->ok());
  ASSERT_NE(png->image, nullptr) << png->error;
  EXPECT_EQ(png->image->rgba, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(moved->ok()) << moved->error;
  EXPECT_EQ(moved->body, "hello");
}

TEST_F(CurlHttpTest, NothingGoesOutInClear) {
  auto http = MakeCurlHttp(options_);
  std::optional<HttpResponse> redirected, plain, posted;
  auto a = http->Get(server_.Url("/to-plain"), [&](const HttpResponse& r) { redirected = r; });
  auto b = http->Get("http://127.0.0.1:" + std::to_string(plain_.port()) + "/feed",
                     [&](const HttpResponse& r) { plain = r; });
  auto c = http->PostForm(server_.Url("/post-moved"), {{"password", "scrambled"}},
                          [&](const HttpResponse& r) { posted = r; });
  PollUntil(*http, [&] { return redirected && plain && posted; });
  ASSERT_TRUE(redirected && plain && posted);
  EXPECT_FALSE(redirected->ok());
  EXPECT_FALSE(redirected->error.empty());
  EXPECT_EQ(plain->error, kOnlyHttps);
  // The form post's redirect is the answer; its fields were sent once, to the first address.
  EXPECT_EQ(posted->status, 307);
  EXPECT_FALSE(posted->ok());
  // No visit to /echo proves that the redirected form was not sent on.
  EXPECT_EQ(echoes_, 0);
  // Gives a stray connection time to be accepted and counted; without the pause a count of 0 might
  // only mean "not yet".
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(plain_.accepted(), 0);
}

TEST_F(CurlHttpTest, BodyCapTimeoutCancelAndRefusedSchemes) {
  // /big sends 100000 bytes. The request with its own cap of 64 << 10 = 65536 must fail, while the
  // one without takes this client cap of 200000 and fits. The option is set before the client is
  // made, which receives its own copy.
  options_.max_body_bytes = 200000;
  auto http = MakeCurlHttp(options_);
  std::optional<HttpResponse> capped, uncapped, timed_out, file;
  bool cancelled_ran = false;
  HttpRequest big;
  big.url = server_.Url("/big");
  big.max_body_bytes = 64 << 10;
  auto a = http->Send(big, [&](const HttpResponse& r) { capped = r; });
  auto b = http->Get(server_.Url("/big"), [&](const HttpResponse& r) { uncapped = r; });
  HttpRequest slow;
  slow.url = server_.Url("/slow");
  // Becomes 300 ms, far below the 3 seconds of /slow, so the timeout is sure to come first.
  slow.timeout_seconds = 0.3;
  auto c = http->Send(slow, [&](const HttpResponse& r) { timed_out = r; });
  auto d = http->Get(server_.Url("/slow"), [&](const HttpResponse&) { cancelled_ran = true; });
  // Cancelled before the first Poll, so its callback can't have run yet. The wait below leaves it
  // out, as no answer will ever come.
  d.Cancel();
  auto e = http->Get("file:///etc/hostname", [&](const HttpResponse& r) { file = r; });
  PollUntil(*http, [&] { return capped && uncapped && timed_out && file; });
  ASSERT_TRUE(capped && uncapped && timed_out && file);
  EXPECT_EQ(capped->error, kAnswerTooLarge);
  // The pieces taken before the abort stay in the body, so its size is only bounded by the cap.
  EXPECT_TRUE(capped->body.size() <= (64u << 10));
  EXPECT_TRUE(uncapped->ok()) << uncapped->error;
  EXPECT_EQ(uncapped->body.size(), 100000u);
  EXPECT_FALSE(timed_out->ok());
  EXPECT_FALSE(timed_out->error.empty());
  EXPECT_EQ(file->error, kOnlyHttps);
  EXPECT_FALSE(cancelled_ran);
}

// The extra certificate file adds to the system's bundle: a server signed by the "system"
// certificate and one signed by the extra one are both trusted; without the extra file only
// the first is.
TEST_F(CurlHttpTest, TheExtraCertificateAddsToTheSystemOnes) {
  testing::TestCertificate system_cert(TempPath("tess-test-system-ca"));
  testing::LocalHttpsServer system_server(system_cert);
  system_server.server().Get("/text", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("system", "text/plain");
  });
  system_server.Start();
  // Has to come before MakeCurlHttp, which builds the joined certificate text once, in the
  // client's constructor.
  options_.system_ca_file = system_cert.pem_path();
  HttpOptions system_only;
  system_only.system_ca_file = system_cert.pem_path();
  system_only.extra_ca_file = TempPath("tess-test-missing");  // unreadable: system only
  auto both = MakeCurlHttp(options_);
  auto plain = MakeCurlHttp(system_only);
  std::optional<HttpResponse> ours, theirs, refused;
  auto a = both->Get(server_.Url("/text"), [&](const HttpResponse& r) { ours = r; });
  auto b = both->Get(system_server.Url("/text"), [&](const HttpResponse& r) { theirs = r; });
  auto c = plain->Get(server_.Url("/text"), [&](const HttpResponse& r) { refused = r; });
  // Each client has its own queues and worker, so polling one never delivers the other's answers.
  PollUntil(*both, [&] { return ours && theirs; });
  PollUntil(*plain, [&] { return refused.has_value(); });
  ASSERT_TRUE(ours && theirs && refused);
  EXPECT_TRUE(ours->ok()) << ours->error;
  EXPECT_TRUE(theirs->ok()) << theirs->error;
  EXPECT_EQ(theirs->body, "system");
  EXPECT_FALSE(refused->ok());
}

TEST_F(CurlHttpTest, DestroyingTheClientWithRequestsInFlightIsClean) {
  bool ran = false;
  {
    auto http = MakeCurlHttp(options_);
    auto h = http->Get(server_.Url("/slow"), [&](const HttpResponse&) { ran = true; });
    // Without this the handle's destructor would cancel the request first, and the client would
    // not be destroyed with a live one.
    h.Release();
    // Leaves the worker time to start the transfer; /slow takes 3 seconds, so it is still running
    // when the client goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
