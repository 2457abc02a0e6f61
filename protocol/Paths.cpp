/*
 * Maps a platform name to its file name part by exact, case-sensitive comparison; an unknown name
 * gives an empty view.
 */
#include "protocol/Paths.h"

namespace protocol::content {

std::string_view PlatformPart(std::string_view platformType) {
  if (platformType == "iOS") return "ios_";
  if (platformType == "GooglePlay") return "android_";
  if (platformType == "Amazon") return "amazon_";
  if (platformType == "MacAppStore") return "macappstore_";
  if (platformType == "WindowsUniversal") return "windowsuniversal_";
  return "";
}

}  // namespace protocol::content
