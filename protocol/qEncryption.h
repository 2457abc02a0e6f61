#pragma once
// Scrambling of save texts: a 16-bit key added to every UTF-16 code unit, the result carried
// as UTF-8 and then standard Base64.
//
// Texts are UTF-8 here, so a text stands for its UTF-16 code units. Adding the key can turn a
// code unit into a lone surrogate; it is written in its three-byte generalised UTF-8 form and
// read back as the same unit, never replaced, so Decrypt(Encrypt(t, k), k) == t for every
// text t and key k (see Utf16.h). The accounts protocol uses the same functions with its own
// keys.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

class qEncryption {
 public:
  // An empty text gives an empty text.
  static std::string Encrypt(std::string_view value, uint16_t key);
  // Nullopt when `value` is not Base64 or its bytes are not UTF-8; an empty text gives an
  // empty text.
  static std::optional<std::string> Decrypt(std::string_view value, uint16_t key);
};

}  // namespace protocol
