/*
 * Queues mails as files and hands them to an SMTP relay through libcurl. Put writes a mail under a
 * hidden temporary name and renames it, List reads back the finished ones, and the thread of Relay
 * calls SendPending, which deletes each file once the relay has accepted it. The folder is the
 * queue itself, so mails left by an earlier run are picked up again. A Relay keeps a reference to
 * its Outbox, which must outlive it.
 */
#include "server/Outbox.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "server/Crypto.h"

namespace server {
namespace fs = std::filesystem;

namespace {

// Matches the name only at the start of a line and strips the carriage return that getline leaves;
// a missing header gives an empty text.
std::string HeaderValue(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line) && !line.empty();) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
  }
  return "";
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// "Name <a@b>" gives "a@b"; a sender without both brackets is taken as a bare address.
std::string AddressOf(const std::string& sender) {
  const size_t open = sender.find('<');
  const size_t close = sender.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return sender;
  return sender.substr(open + 1, close - open - 1);
}

bool IsLoopbackHost(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return false;
  std::string host = url.substr(start + 3);
  host = host.substr(0, host.find('/'));
  if (host.rfind("[::1]", 0) == 0) return true;
  host = host.substr(0, host.find(':'));
  return host == "localhost" || host.rfind("127.", 0) == 0;
}

}  // namespace

Outbox::Outbox(std::string folder) : folder_(std::move(folder)) {
  fs::create_directories(folder_);
  // Replaces the mode even when the folder already existed with wider permissions.
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
}

void Outbox::Put(const std::string& to, const std::string& subject, const std::string& body,
                 int64_t now) {
  // The time leads the name so that List can sort by it; the random part keeps mails of the same
  // second apart.
  const std::string name = std::to_string(now) + "-" + RandomHex(8) + ".eml";
  const std::string tmp = folder_ + "/." + name + ".tmp";
  std::ostringstream text;
  text << "To: " << to << "\r\nSubject: " << subject << "\r\nX-Queued: " << now
       << "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
       << body;
  const std::string bytes = text.str();
  // O_EXCL refuses a name already taken, and the mode is set at creation, so the file is at no
  // moment readable by others.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("outbox: cannot create a mail file");
  size_t written = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // The bytes are flushed before the rename, so the final name does not appear ahead of its
  // contents.
  const bool ok = written == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), (folder_ + "/" + name).c_str()) != 0) {
    ::unlink(tmp.c_str());
    throw std::runtime_error("outbox: cannot write a mail file");
  }
}

std::vector<OutboxItem> Outbox::List() const {
  std::vector<OutboxItem> items;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const fs::directory_entry& e : fs::directory_iterator(folder_, ec)) {
    const std::string name = e.path().filename().string();
    // Skips the dot files that Put is still writing.
    if (name.empty() || name[0] == '.' || e.path().extension() != ".eml") continue;
    const std::string text = ReadWhole(e.path());
    OutboxItem item{e.path().string(), HeaderValue(text, "To"), HeaderValue(text, "Subject"), 0};
    // A missing or unreadable time leaves queuedAt at 0 and the mail still listed.
    try {
      item.queuedAt = std::stoll(HeaderValue(text, "X-Queued"));
    } catch (const std::exception&) {
    }
    items.push_back(std::move(item));
  }
  std::sort(items.begin(), items.end(),
            [](const OutboxItem& a, const OutboxItem& b) { return a.file < b.file; });
  return items;
}

bool RelayUrlAllowed(const std::string& url) {
  if (url.rfind("smtps://", 0) == 0) return true;
  return url.rfind("smtp://", 0) == 0;  // STARTTLS is required below, except to loopback
}

Relay::Relay(Outbox& outbox, RelaySettings settings)
    : outbox_(outbox), settings_(std::move(settings)) {
  // Started in the body, once every member the thread uses is set up.
  thread_ = std::thread([this] {
    while (!stop_) {
      SendPending();
      // Waits 50 times 100 ms, about 5 s, in short steps so that the destructor need not sit out
      // the whole pause.
      for (int i = 0; i < 50 && !stop_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
}

Relay::~Relay() {
  // The flag must be set before the join, or the loop would not end; a pass already under way
  // finishes first.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

int Relay::SendPending() {
  int sent = 0;
  for (const OutboxItem& item : outbox_.List()) {
    std::string text = ReadWhole(item.file);
    // The queue's own header stays behind.
    const size_t queued = text.find("X-Queued: ");
    if (queued != std::string::npos) text.erase(queued, text.find("\r\n", queued) + 2 - queued);
    text = "From: " + settings_.sender + "\r\n" + text;
    CURL* curl = curl_easy_init();
    if (!curl) break;
    struct Reader {
      const std::string& text;
      size_t at = 0;
    } reader{text};
    // The list must live until the transfer is over, so it is freed only after curl_easy_perform.
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + item.to + ">").c_str());
    const std::string from = "<" + AddressOf(settings_.sender) + ">";
    curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // TRY lets a loopback relay without STARTTLS work; ALL makes the transfer fail when TLS cannot
    // be had.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     IsLoopbackHost(settings_.url) ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (!settings_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (!settings_.user.empty()) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
    // curl calls this until it returns 0, which ends the mail. The unary plus turns the lambda
    // into a plain function pointer, needed because curl_easy_setopt is variadic.
    curl_easy_setopt(
        curl, CURLOPT_READFUNCTION,
        +[](char* buffer, size_t size, size_t count, void* data) -> size_t {
          auto* r = static_cast<Reader*>(data);
          const size_t n = std::min(size * count, r->text.size() - r->at);
          std::copy_n(r->text.data() + r->at, n, buffer);
          r->at += n;
          return n;
        });
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    // One failure ends the pass: this mail and those after it stay in the folder for the next one.
    if (rc != CURLE_OK) {
      std::cerr << "mail relay: " << curl_easy_strerror(rc) << '\n';
      break;
    }
    std::error_code ec;
    // Deleted only after acceptance, so a crash in between repeats a mail rather than losing it.
    fs::remove(item.file, ec);
    ++sent;
  }
  return sent;
}

}  // namespace server
