#pragma once
// HTTPS requests. A client runs requests in the background and hands their answers to the
// main thread: Poll, called once a frame, runs each finished request's callback there.
//
// Only https is spoken, for the request and for every redirect it follows, so nothing the game
// sends or receives ever travels in the clear. A GET follows up to five redirects; a form post
// follows none (a 307 or 308 would re-send its fields to wherever the answer points), its
// redirect comes back as the answer with its 3xx status.
//
// A request is owned through the HttpHandle that Send returns: dropping or cancelling the
// handle guarantees the callback never runs, so a component can make requests without
// outliving concerns. Release() lets a request finish on its own (fire and forget).
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/Image.h"

namespace engine {

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  // POST body fields, sent as application/x-www-form-urlencoded.
  std::vector<std::pair<std::string, std::string>> form;
  double timeout_seconds = 30;
  // The largest answer taken; a longer one fails with "answer too large". 0: the client's cap.
  size_t max_body_bytes = 0;
  // Decode a successful answer as a PNG or JPEG (in the background) into `image`.
  bool decode_image = false;
  ImageLimits image_limits;
};

struct HttpResponse {
  int status = 0;     // HTTP status, 0 when no answer came
  std::string body;   // the answer's bytes, text or binary
  std::string error;  // what went wrong (transport, "offline", size, decoding); empty if none
  std::shared_ptr<const Image> image;  // when decode_image asked for it and it decoded

  // An answer with a 2xx status and no error.
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// Shared between a handle and the client running its request.
struct HttpRequestState {
  std::atomic<bool> cancelled{false};
  std::atomic<float> progress{0};  // 0..1 of the answer's bytes, when the size is known
};

class [[nodiscard]] HttpHandle {
 public:
  HttpHandle() = default;
  explicit HttpHandle(std::shared_ptr<HttpRequestState> s) : state_(std::move(s)) {}
  ~HttpHandle() { Cancel(); }
  HttpHandle(HttpHandle&& o) noexcept : state_(std::move(o.state_)) {}
  HttpHandle& operator=(HttpHandle&& o) noexcept {
    if (this != &o) {
      Cancel();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  HttpHandle(const HttpHandle&) = delete;
  HttpHandle& operator=(const HttpHandle&) = delete;

  // The callback will not run (the transfer is abandoned as soon as the client notices).
  void Cancel() {
    if (state_) state_->cancelled = true;
    state_.reset();
  }
  // Lets the request run to its callback without this handle.
  void Release() { state_.reset(); }
  bool active() const { return state_ != nullptr; }
  float progress() const { return state_ ? state_->progress.load() : 0.f; }

 private:
  std::shared_ptr<HttpRequestState> state_;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts a request; `done` runs later inside Poll on the main thread, never inside Send.
  virtual HttpHandle Send(HttpRequest request, HttpCallback done) = 0;
  // Delivers finished requests' callbacks on the calling (main) thread.
  virtual void Poll() = 0;
  // Requests have been sent whose callbacks Poll has not yet run.
  virtual bool Busy() const { return false; }

  HttpHandle Get(std::string url, HttpCallback done);
  HttpHandle GetImage(std::string url, HttpCallback done);
  HttpHandle PostForm(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                      HttpCallback done);
};

// "https://" followed by a host, compared ignoring the scheme's case.
bool IsHttpsUrl(std::string_view url);
// The error of a request for any other address.
inline constexpr std::string_view kOnlyHttps = "only https addresses are fetched";
// The error of an answer larger than its cap.
inline constexpr std::string_view kAnswerTooLarge = "answer too large";

struct HttpOptions {
  // Certificates to trust besides the system's (a local server with its own certificate).
  std::string extra_ca_file;
  // The system's certificate bundle; empty: the one libcurl was built with. Tests point it
  // elsewhere to show that the extra file adds to it.
  std::string system_ca_file;
  double connect_timeout_seconds = 15;
  size_t max_body_bytes = 64u << 20;
  int max_parallel = 6;
  std::string user_agent = "Tessaroon";
};

// Real requests on libcurl in one worker thread; certificates are always verified.
std::unique_ptr<HttpClient> MakeCurlHttp(HttpOptions options = {});
// Every request fails with the error "offline".
std::unique_ptr<HttpClient> MakeOfflineHttp();

}  // namespace engine
