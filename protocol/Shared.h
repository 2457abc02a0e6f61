#pragma once
// Values that the game and its servers share, fixed in the build.
//
// Every one of them ships inside every copy of the game, so none is a secret: the server
// uses them to recognise the game's wire format, never to decide who someone is. The server
// writes them into its settings file at `init`, so an operator may change them there together
// with a matching build of the game.
#include <cstdint>
#include <string_view>

namespace protocol::shared {

// The key of the save scramble (the local save text, and the save that the accounts server
// and the support endpoints carry).
inline constexpr uint16_t kSaveKey = 0xF800;
// "Gid" of every accounts request: the game's eight-digit identifier.
inline constexpr std::string_view kGid = "40417285";
// The text that "AccessKey" carries scrambled: the name of the accounts panel's access node.
inline constexpr std::string_view kAccessObjectName = "TessAccessObject";
// The four scramble keys of the accounts fields, four different 16-bit units.
inline constexpr uint16_t kAccessObjectKey = 0x2A31;
inline constexpr uint16_t kEmailKey = 0x1C07;
inline constexpr uint16_t kPwdKey = 0x3E55;
inline constexpr uint16_t kDeviceIdKey = 0x0B62;
// The 10-character keys of the web endpoints: the mail log, the support-code saves, and the
// error log.
inline constexpr std::string_view kLogKey = "mL4q8ZrT2w";
inline constexpr std::string_view kSaveCodeKey = "s9Kd3VxP7a";
inline constexpr std::string_view kErrorLogKey = "eR6tY1uQ0z";
// The game's name as the support endpoints carry it ("Game") and its version text.
inline constexpr std::string_view kGameName = "Tessaroon";
inline constexpr int kBuildNumber = 57;

}  // namespace protocol::shared
