#pragma once
// Mail waiting to leave: one file per mail, 0600 in a 0700 folder, written atomically.
//
// Each mail has one recipient and a fixed subject and body chosen by the server; the only
// outside text in it is the recipient's address, already normalised and validated. A relay
// (libcurl SMTP, TLS required and verified; plain only to a loopback relay) sends the files
// and deletes each once it is accepted.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace server {

struct OutboxItem {
  std::string file;
  std::string to;
  std::string subject;
  int64_t queuedAt = 0;
};

class Outbox {
 public:
  explicit Outbox(std::string folder);
  // Throws std::runtime_error when the mail cannot be written.
  void Put(const std::string& to, const std::string& subject, const std::string& body, int64_t now);
  // Recipients, subjects and times only: bodies may hold passwords.
  std::vector<OutboxItem> List() const;
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

struct RelaySettings {
  std::string url;  // smtps://host:port, or smtp://host:port with STARTTLS
  std::string user;
  std::string password;
  std::string sender;  // "Name <address>"
  std::string caFile;  // extra CA for the relay's certificate, empty for the system's
};

// Refuses a relay address that would send mail in the clear off the machine.
bool RelayUrlAllowed(const std::string& url);

// Sends the outbox through the relay every few seconds until stopped.
class Relay {
 public:
  Relay(Outbox& outbox, RelaySettings settings);
  ~Relay();
  // Sends what waits now; returns how many were sent.
  int SendPending();

 private:
  Outbox& outbox_;
  RelaySettings settings_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace server
