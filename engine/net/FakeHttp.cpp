/*
 * Send looks up the scripted answer and stores a copy with the request, so a later Respond for
 * that URL affects only later requests. Poll counts down the delays, splits the requests into due
 * and waiting ones, and then runs the due callbacks in the order of sending. Everything happens on
 * the calling thread, so there are no locks.
 */
#include "engine/net/FakeHttp.h"

#include <algorithm>

namespace engine {

void FakeHttp::Respond(const std::string& url, HttpResponse response, int delay_polls) {
  routes_[url] = Route{std::move(response), delay_polls};
}

void FakeHttp::RespondText(const std::string& url, int status, std::string body, int delay_polls) {
  Respond(url, HttpResponse{status, std::move(body), {}, nullptr}, delay_polls);
}

HttpHandle FakeHttp::Send(HttpRequest request, HttpCallback done) {
  // Recorded before the request is moved from, and whatever its address, so refused requests show
  // up in requests() too.
  requests_.push_back(request);
  auto it = routes_.find(request.url);
  InFlight f;
  f.response = it != routes_.end() ? it->second.response : fallback_;
  f.polls_left = it != routes_.end() ? it->second.delay_polls : 0;
  f.request = std::move(request);
  f.done = std::move(done);
  f.state = std::make_shared<HttpRequestState>();
  HttpHandle handle(f.state);
  in_flight_.push_back(std::move(f));
  return handle;
}

void FakeHttp::Poll() {
  std::vector<InFlight> due;
  std::vector<InFlight> waiting;
  for (InFlight& f : in_flight_) {
    if (f.state->cancelled) continue;
    // With a delay of 2 the counter reads 2, 1 and 0 in three successive Polls, and the third
    // delivers.
    if (f.polls_left-- > 0) {
      waiting.push_back(std::move(f));
    } else {
      due.push_back(std::move(f));
    }
  }
  // Replaced before any callback runs: a Send from inside one then appends here, not to the list
  // being walked.
  in_flight_ = std::move(waiting);
  for (InFlight& f : due) {
    HttpResponse& r = f.response;
    // The same refusals as the real client, so that game tests see them too.
    if (!IsHttpsUrl(f.request.url)) {
      r = HttpResponse{0, {}, std::string(kOnlyHttps), nullptr};
    } else if (f.request.max_body_bytes && r.body.size() > f.request.max_body_bytes) {
      r = HttpResponse{r.status, {}, std::string(kAnswerTooLarge), nullptr};
    }
    // An answer registered with a ready-made image keeps it and is not decoded.
    if (f.request.decode_image && r.ok() && !r.image) {
      ImageResult img = DecodeImage(r.body, f.request.image_limits);
      if (img) {
        r.image = std::make_shared<const Image>(std::move(*img.image));
      } else {
        r.error = img.error;
      }
    }
    f.state->progress = 1.f;
    // An earlier callback in this same Poll may have cancelled this one.
    if (!f.state->cancelled && f.done) f.done(r);
  }
}

// A cancelled request stays in the list until the next Poll removes it, so it has to be filtered
// out here.
size_t FakeHttp::pending() const {
  return static_cast<size_t>(std::count_if(in_flight_.begin(), in_flight_.end(),
                                           [](const InFlight& f) { return !f.state->cancelled; }));
}

}  // namespace engine
