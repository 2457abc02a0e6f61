/*
 * FakeHttp is driven by hand, one Poll at a time, so the exact moment of each callback can be
 * checked without threads or waiting. The tests cover delays, the ways a handle ends or lets go of
 * its request, callbacks that cancel or send, and image decoding. The last one checks the offline
 * client, which goes through the same Send and Poll.
 */
#include "engine/net/FakeHttp.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FakeHttp, AnswersOnPollAfterTheDelayAndRecordsRequests) {
  FakeHttp http;
  http.RespondText("https://c/feed", 200, "hello", 2);
  std::vector<std::string> got;
  auto a = http.Get("https://c/feed", [&](const HttpResponse& r) { got.push_back(r.body); });
  auto b = http.PostForm("https://c/missing", {{"user", "a b&c"}},
                         [&](const HttpResponse& r) { got.push_back(std::to_string(r.status)); });
  EXPECT_TRUE(got.empty());  // never inside Send
  // The URL without a route has no delay and is answered now; the one with a delay of 2 waits for
  // the third Poll.
  http.Poll();
  EXPECT_EQ(got, std::vector<std::string>{"404"});
  http.Poll();
  EXPECT_EQ(got.size(), 1u);
  http.Poll();
  EXPECT_EQ(got, (std::vector<std::string>{"404", "hello"}));
  ASSERT_EQ(http.requests().size(), 2u);
  EXPECT_EQ(http.requests()[1].method, HttpRequest::Method::Post);
  EXPECT_EQ(http.requests()[1].form[0].second, "a b&c");
  EXPECT_EQ(http.pending(), 0u);
}

TEST(FakeHttp, ACancelledOrDroppedHandleNeverCallsBack) {
  FakeHttp http;
  int calls = 0;
  auto count = [&](const HttpResponse&) { ++calls; };
  // These addresses are not https, so the answers are errors, but the callback still runs and
  // counts.
  auto kept = http.Get("u1", count);
  auto cancelled = http.Get("u2", count);
  cancelled.Cancel();
  { auto dropped = http.Get("u3", count); }
  http.Get("u4", count).Release();  // fire and forget still answers
  // The kept and the released request remain; the cancelled and the dropped one no longer count,
  // even before a Poll.
  EXPECT_EQ(http.pending(), 2u);
  http.Poll();
  EXPECT_EQ(calls, 2);
}

TEST(FakeHttp, ACallbackCanCancelALaterOneInTheSamePoll) {
  FakeHttp http;
  HttpHandle second;
  int second_calls = 0;
  // Captures `second` by reference while it is still empty; it is filled before Poll runs this.
  // Both requests are due in the same Poll, and "a" goes first because it was sent first.
  auto first = http.Get("a", [&](const HttpResponse&) { second.Cancel(); });
  second = http.Get("b", [&](const HttpResponse&) { ++second_calls; });
  http.Poll();
  EXPECT_EQ(second_calls, 0);
}

TEST(FakeHttp, RequestsMadeInACallbackAreAnsweredAtALaterPoll) {
  FakeHttp http;
  // Lives outside the callback because a local handle would cancel the new request as soon as the
  // callback returned.
  HttpHandle inner;
  bool inner_done = false;
  auto outer = http.Get("a", [&](const HttpResponse&) {
    inner = http.Get("b", [&](const HttpResponse&) { inner_done = true; });
  });
  http.Poll();
  EXPECT_FALSE(inner_done);
  http.Poll();
  EXPECT_TRUE(inner_done);
}

TEST(FakeHttp, ImagesAreDecodedForImageRequests) {
  FakeHttp http;
  // 2 x 2 pixels of 4 bytes make the 16.
  Image px{2, 2, std::vector<uint8_t>(16, 0x7f)};
  http.RespondText("https://c/ok.png", 200, EncodePng(px));
  // The status is 200, so the failure checked below can come only from decoding.
  http.RespondText("https://c/bad.png", 200, "<html>error page</html>");
  HttpResponse ok, bad;
  auto a = http.GetImage("https://c/ok.png", [&](const HttpResponse& r) { ok = r; });
  auto b = http.GetImage("https://c/bad.png", [&](const HttpResponse& r) { bad = r; });
  http.Poll();
  ASSERT_TRUE(ok.ok()) << ok.error;
  ASSERT_NE(ok.image, nullptr);
  EXPECT_EQ(ok.image->rgba, px.rgba);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.image, nullptr);
  EXPECT_FALSE(bad.error.empty());
}

TEST(OfflineHttp, EveryRequestFailsWithOffline) {
  auto http = MakeOfflineHttp();
  // Starts out as a success, so the checks below hold only if the callback really replaced it.
  HttpResponse got{200, "x", {}, nullptr};
  auto h = http->PostForm("https://c/login", {}, [&](const HttpResponse& r) { got = r; });
  http->Poll();
  EXPECT_EQ(got.error, "offline");
  EXPECT_EQ(got.status, 0);
  EXPECT_FALSE(got.ok());
}

}  // namespace
}  // namespace engine
