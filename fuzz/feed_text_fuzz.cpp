// The feed and the code file as the content server might send them: any bytes, split into
// sections and counter values, and the options text of a feed applied to the online options.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/online/FeedText.h"
#include "game/settings/OnlineOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const game::FeedSections sections = game::ParseFeedSections(body);
  game::OnlineOptions options;
  options.ParseText(sections.optionsText);
  const game::CodeFileValues code = game::ParseCodeFile(body);
  if (code.stars && (*code.stars < 0 || *code.stars > game::MAX_CODE_FILE_VALUE)) __builtin_trap();
  (void)game::IsUsableRemoteText(body);
  return 0;
}
