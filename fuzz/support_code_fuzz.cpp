// Any bytes as a typed support code: the rules always decide, normalising is idempotent, an
// upload, download or merge code always leaves three characters to send, and a range that is
// said to parse reads back the same numbers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/credits/SupportCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const std::string normal = game::NormaliseSupportCode(typed);
  if (game::NormaliseSupportCode(normal) != normal) std::abort();
  const game::SupportCode code = game::ParseSupportCode(normal);
  using K = game::SupportCodeKind;
  if ((code.kind == K::UploadSave || code.kind == K::DownloadSave || code.kind == K::MergeSave) &&
      code.code.size() > 3) {
    std::abort();
  }
  if (code.hasRange) {
    const std::string range = std::to_string(code.from) + "," + std::to_string(code.to);
    int32_t from = 0, to = 0;
    if (!game::ParseCodeRange(range, from, to) || from != code.from || to != code.to) std::abort();
  }
  return 0;
}
