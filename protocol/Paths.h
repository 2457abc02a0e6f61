#pragma once
// Paths that the game asks of the content server and of the maker's web site, and the
// fields it posts there.
#include <string>
#include <string_view>

namespace protocol {

namespace content {
inline constexpr std::string_view kAssetsPrefix = "/app/assets/tessaroon/";
inline constexpr std::string_view kBackgroundsFolder = "backgrounds/";
inline constexpr std::string_view kTilesetsFolder = "tilesets/";
inline constexpr std::string_view kTilesetPrefix = "sctileset-";
inline constexpr std::string_view kFeedPrefix = "/app/feed/";
inline constexpr std::string_view kFeedFolder = "tessaroon/";
inline constexpr std::string_view kFeedFile = "feed.txt";
inline constexpr std::string_view kCodeFile = "code.txt";

// The platform part of the feed and code file names ("android_" for "GooglePlay", empty for
// platforms without one).
std::string_view PlatformPart(std::string_view platformType);
}  // namespace content

namespace web {
inline constexpr std::string_view kLogError = "/logerror.php";
inline constexpr std::string_view kLogMail = "/logmail.php";
inline constexpr std::string_view kUploadSave = "/uploadsave.php";
inline constexpr std::string_view kDownloadSave = "/downloadsave.php";
inline constexpr std::string_view kSaveTxt = "/save.txt";
inline constexpr std::string_view kPrivacyPage = "/privacy.html";
inline constexpr std::string_view kAccountsHelpPage = "/accounts-help.html";
inline constexpr std::string_view kGamePage = "/tessaroon.html";

inline constexpr std::string_view kFieldSave = "Save";
inline constexpr std::string_view kFieldKey = "Key";
inline constexpr std::string_view kFieldCode = "Code";
inline constexpr std::string_view kFieldGame = "Game";
inline constexpr std::string_view kFieldInfo = "Info";

inline constexpr std::string_view kAnswerSuccess = "success";
inline constexpr std::string_view kAnswerError = "error";
}  // namespace web

// The fields of an error report, in the order the game posts them.
namespace report {
inline constexpr std::string_view kError = "Error";
inline constexpr std::string_view kStackTrace = "StackTrace";
inline constexpr std::string_view kKey = "Key";
inline constexpr std::string_view kData = "Data";
inline constexpr std::string_view kProduct = "Product";
inline constexpr std::string_view kVersion = "Version";
inline constexpr std::string_view kDeviceModel = "DeviceModel";
inline constexpr std::string_view kDeviceType = "DeviceType";
inline constexpr std::string_view kLoadedLevelName = "LoadedLevelName";
inline constexpr std::string_view kMaxTextureSize = "MaxTextureSize";
inline constexpr std::string_view kOperatingSystem = "OperatingSystem";
inline constexpr std::string_view kPlatform = "Platform";
inline constexpr std::string_view kSystemMemorySize = "SystemMemorySize";
inline constexpr std::string_view kRuntimeVersion = "RuntimeVersion";
inline constexpr std::string_view kSystemLanguage = "SystemLanguage";
}  // namespace report

}  // namespace protocol
