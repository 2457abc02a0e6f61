/*
 * Wires the HTTPS listener and a separate metrics listener to the folders, the form handlers and
 * the test faults. The constructor checks the certificate and registers the routes, Bind opens
 * both ports, and Run serves until Stop. For each request the pre-routing handler works out the
 * client, applies the address limit and any fault; then a route answers, and the logger records
 * the result. These steps share thread-local state, which works because a connection is served on
 * one thread. The rules for saves, accounts and ads live in the handlers, not here.
 */
#include "server/HttpServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "protocol/Accounts.h"
#include "protocol/Paths.h"
#include "server/Ads.h"
#include "server/Connections.h"
#include "server/Content.h"
#include "server/Crypto.h"
#include "server/Faults.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kListenBacklog = 1024;

// Set at the start of each request and read by its route and the logger. A pool thread serves many
// requests, so a value holds only until the next one begins.
thread_local Clock::time_point tRequestStart;
thread_local std::string tClient;
// The body of this request trickles out over this time (a fault of a test).
thread_local std::chrono::milliseconds tDrip{0};

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// The endpoint label of a path in the metrics: fixed paths as they are, content by kind.
std::string EndpointOf(const std::string& path) {
  namespace web = protocol::web;
  // Just these paths become labels as they stand; any other is reduced to a kind, so requests for
  // made-up paths cannot add series to the metrics. Stylesheets of the site count as "other".
  for (std::string_view fixed :
       {protocol::QuorvinCommon::RequestPath, web::kLogError, web::kLogMail, web::kUploadSave,
        web::kDownloadSave, web::kSaveTxt, std::string_view("/healthz")})
    if (path == fixed) return path;
  if (path.rfind(protocol::content::kAssetsPrefix, 0) == 0) return "content";
  if (path.rfind(protocol::content::kFeedPrefix, 0) == 0) return "feed";
  if (path.rfind("/ads/", 0) == 0) return "ads";
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0) return "site";
  return "other";
}

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

}  // namespace

std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  auto trusted = [&](const std::string& a) {
    return std::find(trustedProxies.begin(), trustedProxies.end(), a) != trustedProxies.end();
  };
  // Any client can send this header, so it counts only when the direct peer is a listed proxy.
  if (!trusted(peer) || forwardedFor.empty()) return AddressKey(peer);
  std::vector<std::string> hops;
  std::stringstream in(forwardedFor);
  for (std::string hop; std::getline(in, hop, ',');) hops.push_back(Trim(hop));
  // Read from the right, because each proxy appends the address it saw: the first hop that is not
  // a proxy is the client, and what stands left of it is only the client's word. With proxies P
  // and Q, peer P and the header "X, C, Q", the result is C.
  for (auto it = hops.rbegin(); it != hops.rend(); ++it)
    if (!it->empty() && !trusted(*it)) return AddressKey(*it);
  // Every hop was blank or a proxy, so the peer itself is the client.
  return AddressKey(peer);
}

// The route callbacks capture a pointer to this object, so it must stay in place; HttpServer holds
// it through a unique_ptr.
struct HttpServer::Impl {
  explicit Impl(Services& s)
      : services(s),
        https(s.settings.Resolve(s.settings.certificate).c_str(),
              s.settings.Resolve(s.settings.key).c_str(), Limits(s.settings), s.metrics),
        content(s.settings.Resolve(s.settings.content)),
        feed(s.settings.Resolve(s.settings.feed)),
        site(s.settings.Resolve(s.settings.content) + "/site"),
        faults(s.settings.faults) {}

  static ConnectionLimits Limits(const Settings& s) {
    // Filled by position, so the order must follow the fields of ConnectionLimits; several are
    // plain ints, and a swap would still compile.
    return {s.maxConnectionsPerAddress, s.maxConnections,   s.headerTimeoutSeconds,
            s.requestTimeoutSeconds,    s.keepaliveSeconds, s.trustedProxies};
  }

  Services& services;
  GuardedServer https;
  httplib::Server metrics;
  ContentFolder content;
  ContentFolder feed;
  ContentFolder site;
  Faults faults;
  int port = 0;
  int metricsPort = 0;
  // Only the number is kept here; the library owns the socket and closes it.
  socket_t listenFd = INVALID_SOCKET;
  std::thread metricsThread;
  std::mutex logMutex;

  // Uses the port Bind obtained, so a server started on port 0 still names its real one.
  std::string PublicBase() const {
    return services.settings.publicUrl.empty() ? "https://localhost:" + std::to_string(port)
                                               : services.settings.publicUrl;
  }

  // The feed names pictures and pages on this server: "${server}" stands for its address.
  std::optional<ContentFile> FeedFile(const std::string& relative) {
    std::optional<ContentFile> file = feed.Get(relative);
    // A file without the placeholder goes out as cached, with its own tag.
    if (!file || file->bytes->find("${server}") == std::string::npos) return file;
    const std::string base = services.settings.publicUrl.empty()
                                 ? "https://localhost:" + std::to_string(port)
                                 : services.settings.publicUrl;
    // Works on a copy, since the cached bytes are shared with other requests.
    std::string text = *file->bytes;
    // Each search starts after the address just put in, so inserted text is never scanned again.
    // The 9 is the length of "${server}".
    for (size_t at = text.find("${server}"); at != std::string::npos;
         at = text.find("${server}", at + base.size()))
      text.replace(at, 9, base);
    // The tag is taken from the text as sent, so it changes when the public address does, even if
    // the file has not.
    file->etag = "\"" + PlainHash(text).substr(0, 32) + "\"";
    file->bytes = std::make_shared<const std::string>(std::move(text));
    return file;
  }

  void ServeFile(ContentFolder& folder, const std::string& relative, const httplib::Request& req,
                 httplib::Response& res) {
    // Compares object addresses: only the feed member gets the placeholder replaced.
    std::optional<ContentFile> file = &folder == &feed ? FeedFile(relative) : folder.Get(relative);
    if (!file) {
      res.status = 404;
      res.set_content("not found", "text/plain; charset=utf-8");
      return;
    }
    // Set before the 304 below, so that a "not modified" answer carries the tag and the cache time
    // too.
    res.set_header("ETag", file->etag);
    res.set_header("Cache-Control", "public, max-age=300");
    const std::string ifNoneMatch = req.get_header_value("If-None-Match");
    if (!ifNoneMatch.empty() &&
        (ifNoneMatch == "*" || ifNoneMatch.find(file->etag) != std::string::npos)) {
      res.status = 304;
      return;
    }
    // The provider below holds this pointer, which keeps the bytes alive until they are sent, even
    // if the cache entry is replaced meanwhile.
    const std::shared_ptr<const std::string> bytes = file->bytes;
    const std::chrono::milliseconds drip = tDrip;
    // With a drip, a piece goes out about every 20 ms so the whole takes the drip's time.
    const size_t piece =
        drip.count() > 0
            ? std::max<size_t>(1, bytes->size() / std::max<int64_t>(1, drip.count() / 20))
            : bytes->size();
    res.set_content_provider(
        bytes->size(), file->contentType,
        [bytes, drip, piece](size_t offset, size_t length, httplib::DataSink& sink) {
          const size_t n = std::min({length, bytes->size() - offset, piece});
          // No pause before the first piece, so 100 pieces have 99 pauses.
          if (drip.count() > 0 && offset > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          sink.write(bytes->data() + offset, n);
          return true;
        });
  }

  // Bodies are read through a content reader: the library's own form reading refuses form
  // bodies above 8 KB, and a save is far larger. The cap is the server's own.
  void Post(const std::string& path,
            WebAnswer (*handler)(Services&, std::string_view, const std::string&)) {
    https.Post(path, [this, handler](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
      const size_t cap = BodyCap();
      std::string body;
      // Room for the announced length at once (within the cap): a save then arrives without
      // being copied again at every doubling of the buffer.
      const uint64_t announced = req.get_header_value<uint64_t>("Content-Length");
      // The announced length is only the client's claim, so the cap limits what is reserved for
      // it; without the header it is 0 and nothing is reserved.
      body.reserve(static_cast<size_t>(std::min<uint64_t>(announced, cap)));
      bool tooBig = false;
      reader([&](const char* data, size_t length) {
        // Checked before appending, so the body never grows past the cap even when no length was
        // announced. Returning false stops the reading, and the handler is then not called.
        if (body.size() + length > cap) {
          tooBig = true;
          return false;
        }
        body.append(data, length);
        return true;
      });
      WebAnswer answer;
      if (tooBig) {
        answer = {413, "error", "text/plain; charset=utf-8", "body_size"};
      } else {
        try {
          answer = handler(services, body, tClient);
        } catch (const DatabaseError& e) {
          services.metrics.DatabaseError();
          Log(std::string("database: ") + e.what());
          answer = {503, "error"};
        }
      }
      // A handler names its refusal in this field; an empty one means there is nothing to count.
      if (!answer.refused.empty()) services.metrics.Refused(answer.refused);
      res.status = answer.status;
      res.set_content(answer.body, answer.contentType);
    });
  }

  // A fault of a test for this request (server/Faults.h): answered here, or left to its route.
  httplib::Server::HandlerResponse ApplyFault(const httplib::Request& req, httplib::Response& res) {
    // Take uses up one of the rule's requests, so it must be called once per request.
    const std::optional<Fault> fault = faults.Take(req.path);
    if (!fault) return httplib::Server::HandlerResponse::Unhandled;
    // Sleeps on the connection's own thread, which serves nothing else meanwhile, and within the
    // request's deadline.
    if (fault->delay.count() > 0) std::this_thread::sleep_for(fault->delay);
    // Read by ServeFile, so it slows only files; the status and image answers below go out whole.
    tDrip = fault->drip;
    if (fault->status != 0) {
      res.status = fault->status;
      res.set_content("fault", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (fault->imageWidth != 0) {
      res.set_content(GreyPng(fault->imageWidth, fault->imageHeight), "image/png");
      return httplib::Server::HandlerResponse::Handled;
    }
    // A rule with just a delay or a drip ends here, and the normal route gives the real answer.
    return httplib::Server::HandlerResponse::Unhandled;
  }

  // A save in a form: Base64, of which '+', '/' and '=' take three characters each.
  size_t BodyCap() const { return static_cast<size_t>(services.settings.saveBytes) * 3 + 65536; }

  // One write of the whole line, so that the lock is held for one call, not four.
  void Log(const std::string& line) {
    std::string text = UtcNow();
    text += ' ';
    text += line;
    text += '\n';
    std::lock_guard lock(logMutex);
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  // Has to run before Bind, because the library applies the socket options when it creates the
  // listening socket.
  void Routes() {
    namespace content_paths = protocol::content;
    const Settings& s = services.settings;
    https.set_read_timeout(s.readTimeoutSeconds, 0);
    https.set_write_timeout(s.readTimeoutSeconds, 0);
    https.set_keep_alive_timeout(s.keepaliveSeconds);
    https.set_keep_alive_max_count(1000);
    https.set_payload_max_length(BodyCap());
    // An answer goes out as a header write and a body write; with Nagle's algorithm the body
    // waits for the client's delayed ACK of the headers, about 40 ms on every request.
    https.set_tcp_nodelay(true);
    // The socket's options as the library sets them, and its number kept so that Bind can
    // lengthen the library's accept queue of five.
    https.set_socket_options([this](socket_t fd) {
      int yes = 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
      listenFd = fd;
    });
    // The library takes over the pool returned here. A connection keeps its thread until it
    // closes, so this number is also how many are served at a time; the rest wait in the pool's
    // queue.
    const int threads = s.threads;
    https.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };

    https.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      // Comes first, so that the request's own deadline covers everything done from here on.
      GuardedServer::HeadersRead();
      tRequestStart = Clock::now();
      tClient = ClientAddress(req.remote_addr, req.get_header_value("X-Forwarded-For"),
                              services.settings.trustedProxies);
      // Accounts requests are limited inside, per account where the device proves one.
      if (req.path != protocol::QuorvinCommon::RequestPath && !services.perAddress.Allow(tClient)) {
        // Refused before faults are looked at, so a limited request does not use up a rule's
        // `times`.
        services.metrics.Refused("address");
        res.status = 429;
        res.set_content("slow down", "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
      }
      // Clears what an earlier request on this thread may have left, or its drip would slow this
      // file too.
      tDrip = {};
      if (!faults.empty()) return ApplyFault(req, res);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    https.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      // Runs once the answer has been written, so the deadline now covers the wait for the next
      // request and the time logged below includes the sending.
      GuardedServer::AnswerSent();
      const double seconds = std::chrono::duration<double>(Clock::now() - tRequestStart).count();
      services.metrics.Request(EndpointOf(req.path), res.status, seconds);
      // Files are sent through a content provider, which leaves res.body empty, so their size
      // comes from Content-Length. A path is cut at 200 characters to keep the line short.
      std::ostringstream line;
      line << "access " << tClient << ' ' << req.method << ' ' << EndpointOf(req.path) << ' '
           << (req.path.size() > 200 ? req.path.substr(0, 200) : req.path) << ' ' << res.status
           << ' '
           << (res.body.empty() ? res.get_header_value("Content-Length")
                                : std::to_string(res.body.size()))
           << ' ' << static_cast<int>(seconds * 1e6) << "us";
      Log(line.str());
    });
    https.set_exception_handler(
        [this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
          try {
            // Rethrown only to get at the message, which goes to the log; the client is told just
            // "error".
            if (ep) std::rethrow_exception(ep);
          } catch (const std::exception& e) {
            Log(std::string("error: ") + e.what());
          } catch (...) {
            Log("error: unknown");
          }
          res.status = 500;
          res.set_content("error", "text/plain; charset=utf-8");
        });

    https.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok\n", "text/plain; charset=utf-8");
    });
    // The pattern must match the whole path. A name starts with a lower-case letter or digit and
    // has a single dot, before its extension, so "a.b.png" and "A.png" find no route.
    https.Get(
        R"(/app/assets/tessaroon/(backgrounds|tilesets|promo|ads)/([a-z0-9][a-z0-9_-]*\.(jpg|png)))",
        [this](const httplib::Request& req, httplib::Response& res) {
          ServeFile(content, std::string(req.matches[1]) + "/" + std::string(req.matches[2]), req,
                    res);
        });
    https.Get(
        R"(/app/feed/tessaroon/((ios_|android_|amazon_|macappstore_|windowsuniversal_)?(feed|code)\.txt))",
        [this](const httplib::Request& req, httplib::Response& res) {
          // The outer group is the complete file name, such as "ios_feed.txt"; the inner groups
          // are not used.
          ServeFile(feed, req.matches[1], req, res);
        });
    https.Get(R"(/([a-z0-9][a-z0-9-]*\.(html|css)))",
              [this](const httplib::Request& req, httplib::Response& res) {
                ServeFile(site, req.matches[1], req, res);
              });
    https.Get(std::string(protocol::web::kSaveTxt),
              [this](const httplib::Request& req, httplib::Response& res) {
                const std::string data = services.settings.data;
                std::ifstream expires(data + "/save.txt.expires");
                int64_t until = 0;
                // A missing or unreadable expiry file counts as expired, and so does a time equal
                // to now.
                if (!(expires >> until) || until <= services.now()) {
                  res.status = 404;
                  res.set_content("not found", "text/plain; charset=utf-8");
                  return;
                }
                // Made anew for each request, so nothing stays cached after the offer ends. The
                // answer shares ownership of the bytes and outlives this folder.
                ContentFolder folder(data);
                ServeFile(folder, "save.txt", req, res);
              });
    https.Get(R"(/ads/(interstitial|banner))", [this](const httplib::Request& req,
                                                      httplib::Response& res) {
      const std::string kind = req.matches[1];
      WebAnswer a = HandleAdRequest(services.settings.Resolve(services.settings.content) + "/ads",
                                    kind, PublicBase());
      Log("ads " + kind + " appkey=" + LoggableQueryValue(req.get_param_value("appkey")) +
          " consent=" + LoggableQueryValue(req.get_param_value("consent")) +
          " status=" + std::to_string(a.status));
      res.status = a.status;
      // Keeps caches from answering in the server's place, so a repeated request is chosen and
      // logged anew.
      res.set_header("Cache-Control", "no-store");
      res.set_content(a.body, a.contentType);
    });
    // Form posts share the body cap and the database error handling of Post. The accounts path is
    // the one the pre-routing handler exempts from the address limit.
    Post(std::string(protocol::QuorvinCommon::RequestPath), HandleAccounts);
    Post(std::string(protocol::web::kLogError), HandleLogError);
    Post(std::string(protocol::web::kLogMail), HandleLogMail);
    Post(std::string(protocol::web::kUploadSave), HandleUploadSave);
    Post(std::string(protocol::web::kDownloadSave), HandleDownloadSave);

    // Registered on the plain HTTP listener, which has its own address and port and none of the
    // HTTPS handlers or limits. Open connections are read when asked for, not counted in Metrics.
    metrics.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
      std::string text = services.metrics.Text();
      text +=
          "# HELP tess_open_connections HTTPS connections open now.\n"
          "# TYPE tess_open_connections gauge\n"
          "tess_open_connections " +
          std::to_string(https.OpenConnections()) + "\n";
      res.set_content(text, "text/plain; version=0.0.4");
    });
  }
};

HttpServer::HttpServer(Services& services) : impl_(std::make_unique<Impl>(services)) {
  // The library's constructor does not throw on a bad certificate or key; it only marks the server
  // invalid.
  if (!impl_->https.is_valid()) throw std::runtime_error("cannot load the certificate or its key");
  impl_->Routes();
}

HttpServer::~HttpServer() {
  Stop();
}

void HttpServer::Bind() {
  const Settings& s = impl_->services.settings;
  auto bind = [](httplib::Server& server, const std::string& host, int port) {
    // Port 0 asks the system for a free port and returns the one it got. Either way a negative
    // result means the bind failed.
    if (port == 0) return server.bind_to_any_port(host);
    return server.bind_to_port(host, port) ? port : -1;
  };
  // Stored before Run starts any serving, so the request threads can read it without a lock.
  impl_->port = bind(impl_->https, s.listen, s.port);
  if (impl_->port < 0)
    throw std::runtime_error("cannot listen on " + s.listen + ":" + std::to_string(s.port));
  // The library listens with a queue of five: a burst of new connections (clients coming
  // back after a restart, a load test opening hundreds) overflows it, and the kernel drops
  // their handshakes for the client to retry a second later. Calling listen again on the
  // socket sets the longer queue (the kernel caps it at net.core.somaxconn).
  if (impl_->listenFd != INVALID_SOCKET && ::listen(impl_->listenFd, kListenBacklog) != 0)
    throw std::runtime_error("cannot listen on " + s.listen + ":" + std::to_string(impl_->port));
  impl_->metricsPort = bind(impl_->metrics, s.metricsListen, s.metricsPort);
  if (impl_->metricsPort < 0)
    throw std::runtime_error("cannot listen on " + s.metricsListen + ":" +
                             std::to_string(s.metricsPort));
}

int HttpServer::Port() const {
  return impl_->port;
}
int HttpServer::MetricsPort() const {
  return impl_->metricsPort;
}

void HttpServer::Run() {
  // The metrics listener needs its own thread because the HTTPS one blocks the caller. Both ports
  // must already be bound.
  impl_->metricsThread = std::thread([this] { impl_->metrics.listen_after_bind(); });
  impl_->https.listen_after_bind();
  // Without this stop the join below would wait for ever if only the HTTPS listener had ended.
  impl_->metrics.stop();
  if (impl_->metricsThread.joinable()) impl_->metricsThread.join();
}

// Called from another thread, it makes the blocked Run return.
void HttpServer::Stop() {
  impl_->https.stop();
  impl_->metrics.stop();
}

}  // namespace server
