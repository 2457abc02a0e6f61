#pragma once
// The server's use of libsodium: password hashes (argon2id), keyed hashes of device
// identifiers, random numbers and constant-time compares.
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// Initialises libsodium; throws when it cannot.
void InitCrypto();

class PasswordHasher {
 public:
  PasswordHasher(int ops, int memMib) : ops_(ops), memBytes_(static_cast<size_t>(memMib) << 20) {}
  // An argon2id string (salt and costs inside). Throws std::bad_alloc when memory is short.
  std::string Hash(std::string_view password) const;
  bool Verify(const std::string& hash, std::string_view password) const;

 private:
  unsigned long long ops_;
  size_t memBytes_;
};

// Hex of keyed BLAKE2b-256 of `text`, with a 32-byte key given as 64 hex digits.
std::string KeyedHash(std::string_view keyHex, std::string_view text);
// Hex of BLAKE2b-256, unkeyed (error-report keys).
std::string PlainHash(std::string_view text);
std::string RandomHex(size_t bytes);
uint32_t RandomBelow(uint32_t n);
bool EqualInConstantTime(std::string_view a, std::string_view b);

}  // namespace server
