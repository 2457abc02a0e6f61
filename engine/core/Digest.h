#pragma once
// Message digests from the system's crypto library.
#include <string>
#include <string_view>

namespace engine {

// SHA-256 of `data` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);

}  // namespace engine
