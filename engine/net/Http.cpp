/*
 * Decides which addresses count as https and turns the short request forms into full ones. Each
 * shorthand fills in an HttpRequest, leaves the rest at its defaults and passes it to the virtual
 * Send, so every client treats them alike.
 */
#include "engine/net/Http.h"

#include <cctype>

#include "engine/net/FakeHttp.h"

namespace engine {

bool IsHttpsUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  // The scheme has 8 characters; requiring a ninth makes the read of the host's first character
  // below valid.
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  const char host = url[kScheme.size()];
  return host != '/' && host != '?' && host != '#';
}

HttpHandle HttpClient::Get(std::string url, HttpCallback done) {
  HttpRequest r;
  r.url = std::move(url);
  return Send(std::move(r), std::move(done));
}

HttpHandle HttpClient::GetImage(std::string url, HttpCallback done) {
  HttpRequest r;
  r.url = std::move(url);
  r.decode_image = true;
  return Send(std::move(r), std::move(done));
}

HttpHandle HttpClient::PostForm(std::string url,
                                std::vector<std::pair<std::string, std::string>> fields,
                                HttpCallback done) {
  HttpRequest r;
  r.method = HttpRequest::Method::Post;
  r.url = std::move(url);
  r.form = std::move(fields);
  return Send(std::move(r), std::move(done));
}

std::unique_ptr<HttpClient> MakeOfflineHttp() {
  auto fake = std::make_unique<FakeHttp>();
  // With no routes registered, every https request gets this fallback at the next Poll.
  fake->SetFallback(HttpResponse{0, {}, "offline", nullptr});
  return fake;
}

}  // namespace engine
