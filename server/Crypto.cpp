/*
 * Wraps libsodium for the rest of the server, which passes and gets strings and hex rather than
 * raw buffers. InitCrypto has to run before the other functions are used. The two hash functions
 * give 32 bytes as 64 lower-case hex digits and differ only in whether a key is mixed in.
 */
#include "server/Crypto.h"

#include <sodium.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace server {
namespace {

std::string ToHex(const unsigned char* bytes, size_t size) {
  // One byte more than the digits, for the terminator sodium_bin2hex writes; it is dropped again
  // below.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

}  // namespace

void InitCrypto() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string PasswordHasher::Hash(std::string_view password) const {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops_, memBytes_,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::bad_alloc();
  return out;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
  // The costs are read from the hash itself, so hashes made with other settings still verify.
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string KeyedHash(std::string_view keyHex, std::string_view text) {
  unsigned char key[32];
  size_t keyLen = 0;
  // Refuses a character that is not a hex digit, an odd digit count and a key of the wrong length.
  if (sodium_hex2bin(key, sizeof key, keyHex.data(), keyHex.size(), nullptr, &keyLen, nullptr) !=
          0 ||
      keyLen != sizeof key)
    throw std::invalid_argument("device hash key is not 64 hex digits");
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()),
                     text.size(), key, sizeof key);
  // sodium_memzero is not optimised away, as a plain memset of a dying buffer may be.
  sodium_memzero(key, sizeof key);
  return ToHex(out, sizeof out);
}

std::string PlainHash(std::string_view text) {
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()),
                     text.size(), nullptr, 0);
  return ToHex(out, sizeof out);
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  randombytes_buf(buffer.data(), buffer.size());
  return ToHex(buffer.data(), buffer.size());
}

uint32_t RandomBelow(uint32_t n) {
  // Uniform over 0 to n - 1, without the bias of a plain remainder; 0 when n is below 2.
  return randombytes_uniform(n);
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
  // The time depends on the lengths, not on where the contents differ.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
