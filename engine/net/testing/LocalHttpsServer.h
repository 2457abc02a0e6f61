#pragma once
// Test support: an HTTPS server on the loopback interface with a certificate made for the
// run, and a plain listener that only counts who knocks (to show nothing went out in clear).
//
// Header-only and test-only: it brings cpp-httplib and OpenSSL, which the engine itself never
// links.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/testing/LoopbackSocket.h"

namespace engine::testing {

// A self-signed certificate for 127.0.0.1 and localhost, written as PEM to `pem_path`.
class TestCertificate {
 public:
  explicit TestCertificate(const std::string& pem_path) : pem_path_(pem_path) {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), static_cast<long>(std::rand()));
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 86400);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("tessaroon test"), -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    AddExtension(ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(ctx, NID_basic_constraints, "critical,CA:TRUE");
    X509_sign(cert_, key_, EVP_sha256());
    FILE* f = std::fopen(pem_path.c_str(), "w");
    if (f) {
      PEM_write_X509(f, cert_);
      std::fclose(f);
    }
  }
  ~TestCertificate() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
    std::filesystem::remove(pem_path_);
  }
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  X509* cert() const { return cert_; }
  EVP_PKEY* key() const { return key_; }
  const std::string& pem_path() const { return pem_path_; }

 private:
  void AddExtension(X509V3_CTX& ctx, int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert_, ext, -1);
    X509_EXTENSION_free(ext);
  }

  std::string pem_path_;
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
};

// Routes are set on `server()` before Start().
class LocalHttpsServer {
 public:
  explicit LocalHttpsServer(const TestCertificate& cert) : server_(cert.cert(), cert.key()) {}
  ~LocalHttpsServer() { Stop(); }

  httplib::SSLServer& server() { return server_; }
  void Start() {
    // Bound and listening on return: connections wait in the backlog until the loop runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
};

// Accepts connections on a loopback port and counts them; never answers.
class CountingListener {
 public:
  CountingListener() {
    fd_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(fd_, nullptr, nullptr);
        if (c >= 0) {
          ++accepted_;
          close(c);
        }
      }
    });
  }
  ~CountingListener() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  int accepted() const { return accepted_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace engine::testing
