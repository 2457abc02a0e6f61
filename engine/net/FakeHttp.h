#pragma once
// A scripted, in-process HttpClient for tests: answers are registered per URL, may be held
// back for a number of Poll calls, and every request made is recorded.
//
// Like the real client it answers other than https addresses with an error and applies the
// request's body cap. Answers are delivered by Poll like a real client's; a request made from
// inside a callback is answered at a later Poll, never during the one running.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Http.h"

namespace engine {

class FakeHttp : public HttpClient {
 public:
  // Every request for `url` gets `response` after `delay_polls` further Poll calls (0: the
  // next Poll).
  void Respond(const std::string& url, HttpResponse response, int delay_polls = 0);
  void RespondText(const std::string& url, int status, std::string body, int delay_polls = 0);
  // The answer to URLs without a registered one; by default status 404.
  void SetFallback(HttpResponse response) { fallback_ = std::move(response); }

  HttpHandle Send(HttpRequest request, HttpCallback done) override;
  void Poll() override;

  const std::vector<HttpRequest>& requests() const { return requests_; }
  // Requests whose callback has not run yet (cancelled ones excluded).
  size_t pending() const;

 private:
  struct Route {
    HttpResponse response;
    int delay_polls = 0;
  };
  struct InFlight {
    HttpRequest request;
    HttpCallback done;
    std::shared_ptr<HttpRequestState> state;
    HttpResponse response;
    int polls_left = 0;
  };

  std::map<std::string, Route> routes_;
  HttpResponse fallback_{404, "not found", {}, nullptr};
  std::vector<HttpRequest> requests_;
  std::vector<InFlight> in_flight_;
};

}  // namespace engine
