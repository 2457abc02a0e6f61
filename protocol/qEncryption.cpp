#include "protocol/qEncryption.h"

#include "protocol/Base64.h"
#include "protocol/Utf16.h"

namespace protocol {

std::string qEncryption::Encrypt(std::string_view value, uint16_t key) {
  if (value.empty()) return {};
  std::u16string units = Utf8ToUtf16(value);
  for (char16_t& u : units) u = static_cast<char16_t>(u + key);
  return Base64Encode(Utf16ToUtf8(units));
}

std::optional<std::string> qEncryption::Decrypt(std::string_view value, uint16_t key) {
  if (value.empty()) return std::string();
  std::optional<std::string> bytes = Base64Decode(value);
  if (!bytes) return std::nullopt;
  std::optional<std::u16string> units = Utf8ToUtf16Strict(*bytes);
  if (!units) return std::nullopt;
  for (char16_t& u : *units) u = static_cast<char16_t>(u - key);
  return Utf16ToUtf8(*units);
}

}  // namespace protocol
