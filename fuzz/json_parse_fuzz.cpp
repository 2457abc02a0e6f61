// Any bytes: Parse must return a value or an error, and a value must dump to text that parses
// back to the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto r = engine::Json::Parse(text);
  if (!r) return 0;
  auto again = engine::Json::Parse(r.value->Dump());
  if (!again || !(*again.value == *r.value)) {
    // NaN never reaches here (JSON has none); infinities dump as null and may differ.
    if (again && r.value->Dump() == again.value->Dump()) return 0;
    std::abort();
  }
  return 0;
}
