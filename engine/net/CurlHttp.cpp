// The libcurl client. One worker thread owns a curl multi handle and every easy handle; the
// main thread only touches the two queues under the mutex. Answers (with any image already
// decoded on the worker) wait in `done_` until Poll runs their callbacks.
#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/TextFiles.h"
#include "engine/net/Http.h"

namespace engine {
namespace {

// One request on its way through the client. Its unique_ptr moves from incoming_ to active_ to
// done_, so one container owns it at a time and the response needs no lock of its own. A refused
// request goes straight to done_.
struct Job {
  HttpRequest request;
  HttpCallback done;
  std::shared_ptr<HttpRequestState> state;
  HttpResponse response;
  // Set by Start and null again after Detach; in between the handle belongs to this job.
  CURL* easy = nullptr;
  size_t max_body = 0;
  bool too_large = false;
  // libcurl writes into this buffer while the easy handle lives, so the job must outlive the
  // handle and stay at its address.
  char error[CURL_ERROR_SIZE] = {};
};

// Appends a piece of the body as it arrives on the worker. The sum is checked before appending, so
// the body never passes the cap, and one of exactly max_body bytes is accepted. With a cap of
// 65536, 60000 bytes held and 8000 arriving give 68000, so the transfer stops with 60000 kept.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Job* job = static_cast<Job*>(user);
  size_t n = size * count;
  if (job->response.body.size() + n > job->max_body) {
    // libcurl reports the abort as a plain write error; this flag lets Finish name the real cause.
    job->too_large = true;
    return 0;  // aborts the transfer
  }
  job->response.body.append(data, n);
  return n;
}

// Runs on the worker while the handle is read on the main thread, which is why both fields it
// touches are atomic. The total is 0 while the size is unknown, and progress then keeps its value;
// 50 of 200 bytes gives 0.25.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  Job* job = static_cast<Job*>(user);
  if (job->state->cancelled) return 1;  // abandons the transfer
  if (total > 0) job->state->progress = static_cast<float>(now) / static_cast<float>(total);
  return 0;
}

// Joins the fields as key=value pairs with '&' between them, escaping both sides so that a '&' or
// '=' inside a value can't split it. The pair user, "a b&c" becomes user=a%20b%26c.
std::string FormBody(CURL* easy, const HttpRequest& r) {
  std::string out;
  for (const auto& [k, v] : r.form) {
    if (!out.empty()) out += '&';
    // A length of 0 makes libcurl measure the text with strlen, which still works for an empty key
    // or value because a std::string ends in a NUL.
    char* ek = curl_easy_escape(easy, k.data(), static_cast<int>(k.size()));
    char* ev = curl_easy_escape(easy, v.data(), static_cast<int>(v.size()));
    out += ek ? ek : "";
    out += '=';
    out += ev ? ev : "";
    curl_free(ek);
    curl_free(ev);
  }
  return out;
}

// The bundle libcurl would use on its own, read from a throwaway handle.
std::string DefaultCaFile() {
  CURL* e = curl_easy_init();
  if (!e) return {};
  char* path = nullptr;
  std::string out;
  // The path belongs to libcurl, so it is copied into a string before the handle is cleaned up.
  if (curl_easy_getinfo(e, CURLINFO_CAINFO, &path) == CURLE_OK && path) out = path;
  curl_easy_cleanup(e);
  return out;
}

// The system's certificates followed by the extra ones, as one PEM text: handed to libcurl
// as a blob, it takes the place of the bundle file, so the system's stay trusted. Empty when
// there is no extra file (libcurl's own setting then applies unchanged).
std::string TrustedCertificates(const HttpOptions& o) {
  if (o.extra_ca_file.empty()) return {};
  std::optional<std::string> extra = ReadFile(o.extra_ca_file);
  if (!extra) {
    Log::Error("net: cannot read the certificate file {}; only the system's are trusted",
               o.extra_ca_file);
    return {};
  }
  const std::string system_file = o.system_ca_file.empty() ? DefaultCaFile() : o.system_ca_file;
  std::string pem = system_file.empty() ? std::string() : ReadFile(system_file).value_or("");
  // Without this newline the last END line of the bundle and the first BEGIN line of the extra
  // file could run together and spoil both certificates.
  if (!pem.empty() && pem.back() != '\n') pem += '\n';
  return pem + *extra;
}

// inFlight_ goes up once in Send and must come down once for each job: in Poll for those in done_,
// or on the worker when it drops a cancelled one before or during its transfer. A new way out of
// the queues has to keep that balance, or Busy gives the wrong answer.
class CurlHttp : public HttpClient {
 public:
  explicit CurlHttp(HttpOptions o) : options_(std::move(o)) {
    static std::once_flag once;
    // Global setup must run once per process, however many clients are made, and before the first
    // handle is created.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    trusted_ = TrustedCertificates(options_);
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS,
                      static_cast<long>(options_.max_parallel));
    // Started last, since Run uses multi_ and trusted_ at once. Starting it in the body also means
    // that the mutex and queues declared after worker_ already exist.
    worker_ = std::thread([this] { Run(); });
  }

  // The order matters: the flag is set under the mutex, the wakeup ends a waiting curl_multi_poll,
  // and the join lets Run detach its transfers before the multi handle they belong to is freed.
  // Jobs still queued or running are destroyed without their callbacks.
  ~CurlHttp() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    curl_multi_cleanup(multi_);
  }

  // Callable from inside a callback, since Poll holds no lock while callbacks run. The handle
  // shares the job's state, which is how a later Cancel reaches the worker.
  HttpHandle Send(HttpRequest request, HttpCallback done) override {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->done = std::move(done);
    job->state = std::make_shared<HttpRequestState>();
    job->max_body =
        job->request.max_body_bytes ? job->request.max_body_bytes : options_.max_body_bytes;
    HttpHandle handle(job->state);
    // Refused before anything is resolved or sent; the answer still comes through Poll.
    const bool refused = !IsHttpsUrl(job->request.url);
    // A refused job never gets an easy handle; it is queued as already answered, with status 0 and
    // this error.
    if (refused) job->response.error = std::string(kOnlyHttps);
    {
      std::lock_guard lock(mutex_);
      (refused ? done_ : incoming_).push_back(std::move(job));
    }
    ++inFlight_;
    curl_multi_wakeup(multi_);
    return handle;
  }

  bool Busy() const override { return inFlight_.load() > 0; }

  void Poll() override {
    std::deque<std::unique_ptr<Job>> done;
    {
      std::lock_guard lock(mutex_);
      // Swapping keeps the lock short and lets the callbacks run without it. A callback that calls
      // Send would otherwise lock the same non-recursive mutex twice.
      done.swap(done_);
    }
    // The whole batch is taken off before its first callback, so a callback that asks Busy hears
    // only about other requests.
    inFlight_ -= static_cast<int>(done.size());
    for (auto& job : done) {
      // Checked right before each call because an earlier callback in this batch may have
      // cancelled this request.
      if (!job->state->cancelled && job->done) job->done(job->response);
    }
  }

 private:
  void Start(std::unique_ptr<Job> job) {
    CURL* e = curl_easy_init();
    job->easy = e;
    const HttpRequest& r = job->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    const bool post = r.method == HttpRequest::Method::Post;
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, post ? 0L : 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trusted_.empty()) {
      // NOCOPY leaves libcurl reading trusted_ itself, so that string must not change or go away
      // while an easy handle exists.
      curl_blob blob{trusted_.data(), trusted_.size(), CURL_BLOB_NOCOPY};
      curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, options_.user_agent.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options_.connect_timeout_seconds * 1000));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout_seconds * 1000));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
    // The progress callback is off by default; without this line OnProgress would never run and a
    // transfer in progress could not be abandoned from there.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, job.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, job.get());
    if (post) {
      // The COPY variant matters, as the form text is a temporary that is gone after this
      // statement. Setting the fields also turns the request into a POST.
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, FormBody(e, r).c_str());
    }
    curl_multi_add_handle(multi_, e);
    // Moving the unique_ptr leaves the Job where it is, so the raw pointers given to libcurl above
    // remain valid.
    active_.push_back(std::move(job));
  }

  // Turns the transfer's outcome into the response. The size flag is tested first because that
  // abort also arrives as an error code. An image is decoded only after a 2xx answer, here on the
  // worker and outside the mutex, so a large one holds up neither the main thread nor the queues.
  void Finish(Job* job, CURLcode code) {
    HttpResponse& resp = job->response;
    long status = 0;
    curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
    resp.status = static_cast<int>(status);
    if (job->too_large) {
      resp.error = std::string(kAnswerTooLarge);
    } else if (code != CURLE_OK) {
      // The buffer holds the more detailed message but may be empty, in which case the general
      // text for the code is used.
      resp.error = job->error[0] ? job->error : curl_easy_strerror(code);
    } else if (job->request.decode_image && resp.ok()) {
      ImageResult img = DecodeImage(resp.body, job->request.image_limits);
      if (img) {
        resp.image = std::make_shared<const Image>(std::move(*img.image));
      } else {
        resp.error = img.error;
      }
    }
    job->state->progress = 1.f;
  }

  // Removes a job's easy handle; returns the job.
  std::unique_ptr<Job> Detach(std::list<std::unique_ptr<Job>>::iterator it) {
    std::unique_ptr<Job> job = std::move(*it);
    active_.erase(it);
    // A handle must leave the multi handle before it is cleaned up, and the job with its error
    // buffer is still alive here.
    curl_multi_remove_handle(multi_, job->easy);
    curl_easy_cleanup(job->easy);
    job->easy = nullptr;
    return job;
  }

  // Each round takes in new jobs, advances the transfers, hands over the finished ones, drops the
  // cancelled ones and then waits. Once stop_ is seen, the transfers left in active_ are detached
  // without an answer.
  void Run() {
    for (;;) {
      std::deque<std::unique_ptr<Job>> incoming;
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
        incoming.swap(incoming_);
      }
      for (auto& job : incoming) {
        if (job->state->cancelled) {
          --inFlight_;
        } else {
          Start(std::move(job));
        }
      }
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Job* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        // Copied out now because Detach removes the easy handle, after which msg may no longer be
        // read.
        CURLcode code = msg->data.result;
        for (auto it = active_.begin(); it != active_.end(); ++it) {
          if (it->get() != raw) continue;
          Finish(raw, code);
          std::unique_ptr<Job> job = Detach(it);
          // Locked only after Finish and Detach, so decoding never happens under the mutex. The
          // break that follows is needed because Detach has erased the element `it` points to.
          std::lock_guard lock(mutex_);
          done_.push_back(std::move(job));
          break;
        }
      }
      // Cancelled transfers that are waiting (not calling back into curl) are dropped here.
      for (auto it = active_.begin(); it != active_.end();) {
        // Taken before Detach erases the current element; in a std::list the other iterators stay
        // valid.
        auto next = std::next(it);
        if ((*it)->state->cancelled) {
          Detach(it);
          --inFlight_;
        }
        it = next;
      }
      // Sleeps until there is network activity, a wakeup from Send or the destructor, or 100 ms
      // have passed. Cancel wakes nobody, so the timeout bounds how long an idle cancelled
      // transfer goes unnoticed.
      curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
    }
    while (!active_.empty()) Detach(active_.begin());
  }

  HttpOptions options_;
  std::string trusted_;  // PEM of every trusted certificate when extra ones are given
  CURLM* multi_ = nullptr;
  std::thread worker_;
  std::mutex mutex_;
  bool stop_ = false;
  std::deque<std::unique_ptr<Job>> incoming_;
  std::deque<std::unique_ptr<Job>> done_;
  std::list<std::unique_ptr<Job>> active_;  // worker thread only
  std::atomic<int> inFlight_{0};            // sent, neither called back nor dropped
};

}  // namespace

std::unique_ptr<HttpClient> MakeCurlHttp(HttpOptions options) {
  return std::make_unique<CurlHttp>(std::move(options));
}

}  // namespace engine
