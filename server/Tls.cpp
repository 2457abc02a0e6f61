/*
 * Builds a local certificate authority and one server certificate with OpenSSL, then writes both
 * and their keys as PEM files. NewCert fills in what the two have in common; MakeLocalCertificates
 * adds issuer and extensions and signs last, since the signature covers them. The authority is
 * made first because the server's certificate takes its issuer name, key identifier and signature
 * from it. No file is replaced until both are signed.
 */
#include "server/Tls.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace server {
namespace {

// Carries the free function in the type, so the pointers below need no deleter passed when they
// are made.
template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate: ") + what);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "cannot make a key");
  return key;
}

// `issuer` is there for values computed from the signing certificate, such as the authority key
// identifier; for the authority itself it is the same as `cert`.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "bad extension");
  // Adds a copy at the end of the list, so `ext` is still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

CertPtr NewCert(const char* commonName, EVP_PKEY* key, int days, long serial) {
  CertPtr cert(X509_new());
  Check(cert != nullptr, "out of memory");
  // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Starts an hour in the past, so a clock slightly behind this one still accepts the certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * days);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("tessaroon-server local"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return cert;
}

// Removes any old file first, because `mode` applies only when open creates the file; O_EXCL then
// fails if something has taken the path in between.
void WriteFile(const std::string& path, mode_t mode, const std::function<bool(FILE*)>& write) {
  std::filesystem::remove(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  Check(fd >= 0, "cannot create a file");
  FILE* f = fdopen(fd, "w");
  Check(f != nullptr, "cannot open a file");
  const bool ok = write(f);
  // Closing flushes the buffer and can be where a full disk shows up. It comes before `ok` so that
  // the file is closed even when writing failed.
  Check(fclose(f) == 0 && ok, "cannot write a file");
}

}  // namespace

void MakeLocalCertificates(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);

  KeyPtr caKey = NewKey();
  CertPtr ca = NewCert("tessaroon-server local authority", caKey.get(), 3650, 1);
  X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
  // A path length of 0 lets this authority sign server certificates but no further authorities.
  AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
  AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  // The full masks narrow each IP range to a single address.
  AddExtension(ca.get(), ca.get(), NID_name_constraints,
               "critical,permitted;DNS:localhost,permitted;IP:127.0.0.1/255.255.255.255,"
               "permitted;IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff");
  Check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "cannot sign the authority");

  KeyPtr key = NewKey();
  CertPtr cert = NewCert("localhost", key.get(), 825, 2);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
  AddExtension(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
  AddExtension(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(cert.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
  // Copies the authority's subject key identifier, so that extension must already be on `ca`;
  // "always" makes its absence an error.
  AddExtension(cert.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  Check(X509_sign(cert.get(), caKey.get(), EVP_sha256()) > 0, "cannot sign the certificate");

  // No cipher is given, so the key is written without a passphrase and the file's mode is what
  // guards it.
  auto key_writer = [](EVP_PKEY* k) {
    return [k](FILE* f) {
      return PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    };
  };
  auto cert_writer = [](X509* c) { return [c](FILE* f) { return PEM_write_X509(f, c) == 1; }; };
  WriteFile(folder + "/ca.key", 0600, key_writer(caKey.get()));
  WriteFile(folder + "/ca.crt", 0644, cert_writer(ca.get()));
  WriteFile(folder + "/server.key", 0600, key_writer(key.get()));
  WriteFile(folder + "/server.crt", 0644, [&](FILE* f) {
    // The chain: the server's certificate, then the authority's.
    return PEM_write_X509(f, cert.get()) == 1 && PEM_write_X509(f, ca.get()) == 1;
  });
}

}  // namespace server
