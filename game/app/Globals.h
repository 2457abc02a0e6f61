#pragma once
// What the whole run shares: the long-lived objects (text manager, options, goal manager,
// platform holder, save manager), references to a few scene components, the registries of
// layout anchors and localised labels, the chosen language, the build constants and small
// helpers for dates, parsing, addresses and the platform type.
//
// Not a static class: every App owns one Globals and `Get()` returns the current App's, so
// each test starts from fresh defaults. The pure helpers are static and need no App; those
// that read the clock, the random source or the device go through the current App.
//
// Ownership: the plain objects are held as shared_ptr (their types are written elsewhere and
// only forward-declared here). Scene components are never owned: they are held as
// ComponentRef, which reads null once the component or its node is gone, so the registries
// never dangle and users simply skip null entries.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WallClock.h"
#include "game/app/GlobalsRef.h"
#include "game/app/PlatformType.h"

namespace engine {
class GameCamera;
class InterfaceCamera;
}  // namespace engine

namespace game {

class App;
class TextManager;
class Options;
class OnlineOptions;
class GoalManager;
class QuorvinPlatform;
class QuorvinSaveManager;
class QuorvinAccountsBehavior;
class SceneLoad;
class QuorvinNetwork;
class QuorvinExceptionHandler;
class QuorvinAdSystem;
class ItemDownloadManager;
class GuiAnchor;
class TextBehavior;

class Globals {
 public:
  enum class GAME_LANGUAGE_TYPE : int32_t {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_NORWEGIAN = 1,
    LANGUAGE_SWEDISH = 2,
    LANGUAGE_DANISH = 3,
    LANGUAGE_FINNISH = 4,
    LANGUAGE_FRENCH = 5,
    LANGUAGE_GERMAN = 6,
    LANGUAGE_AMERICAN_SPANISH = 7,
    LANGUAGE_BRAZIL_PORTUGUESE = 8,
    LANGUAGE_ITALIAN = 9,
    LANGUAGE_JAPANESE = 10,
    LANGUAGE_DUTCH = 11,
    LANGUAGE_RUSSIAN = 12,
    LANGUAGE_CHINESE = 13,
    LANGUAGE_KOREAN = 14,
  };
  static constexpr int32_t NUM_LANGUAGES = 15;

  // Build constants.
  static constexpr std::string_view GAMENAME = "Tessaroon";
  static constexpr int32_t VERSIONCODE = 57;
  static constexpr std::string_view VERSION = "2.4.8";
  static constexpr std::string_view UPDATE_MESSAGE =
      "^cFF0FNew in this version:^cFFFF\n\n- 25 new free boards.\n- You can now play the last 12 "
      "months of Daily Boards.";
  static constexpr std::string_view UPDATE_VERSION = "x";
  static constexpr std::string_view OPTION_DEFAULT_BACKGROUND = "ScBackground-01";
  static constexpr std::string_view OPTION_DEFAULT_TILESET = "classic6";
  static constexpr std::string_view SCENE_LOAD = "SceneLoad";
  static constexpr std::string_view SCENE_MAIN = "SceneMain";
  static constexpr std::string_view RESOLUTION_1X = "1x";
  static constexpr std::string_view RESOLUTION_2X = "2x";
  static constexpr std::string_view RESOLUTION_4X = "4x";
  static constexpr std::string_view TAG_TILE = "Tile";
  static constexpr engine::Color COLOR_INVISIBLE{1, 1, 1, 0};
  // The signs of a box's eight corners, in the order the layout bounds walk them.
  static constexpr std::array<engine::Vec3, 8> boxExtents{{
      {-1, -1, -1},
      {1, -1, -1},
      {-1, 1, -1},
      {1, 1, -1},
      {-1, -1, 1},
      {1, -1, 1},
      {-1, 1, 1},
      {1, 1, 1},
  }};

  Globals();
  ~Globals();
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;

  // The current App's globals. There must be a current App.
  static Globals& Get();

  // Long-lived objects; null until created (the loading scene and the main scene make them).
  std::shared_ptr<TextManager> textManager;
  std::shared_ptr<Options> options;
  std::shared_ptr<GoalManager> goalManager;
  std::shared_ptr<QuorvinPlatform> platform;
  std::shared_ptr<QuorvinSaveManager> saveManager;
  // The online options record (its values outlive the main scene, as the options do).
  std::shared_ptr<OnlineOptions> onlineOptions;
  // A cloud save arrived before the main scene: merge it right after the local load.
  bool ScheduledCloudLoad = false;

  // Scene components, not owned: null until set and again once the component is gone.
  ComponentRef<QuorvinAccountsBehavior> quorvinAccountsBehavior;
  ComponentRef<SceneLoad> sceneLoad;
  // The components of the online parts, on nodes that survive scene changes.
  ComponentRef<QuorvinNetwork> quorvinNetwork;
  ComponentRef<QuorvinExceptionHandler> exceptionHandler;
  ComponentRef<ItemDownloadManager> downloadManager;
  // The ad scheduler (survives scene changes too).
  ComponentRef<QuorvinAdSystem> quorvinAdSystem;
  // Every anchor and label adds itself when created; gone ones read null and are skipped.
  std::vector<ComponentRef<GuiAnchor>> ListGuiAnchor;
  std::vector<ComponentRef<TextBehavior>> ListLocalizeText;

  GAME_LANGUAGE_TYPE gameLanguage = GAME_LANGUAGE_TYPE::LANGUAGE_ENGLISH;
  // Spoken feedback for this run whatever the option says (--speech).
  bool speechForRun = false;
  bool HasRunInit = false;
  bool Is4x = false;
  // The platform type the predicates read: the build's, unless a test sets another.
  PlatformType platformType;

  // Drops the registry entries whose component is gone (the registries only ever grow
  // otherwise, and pooled list items make and drop labels all the time).
  void CompactRegistries();

  // Language names ------------------------------------------------------------------------
  // The name of `language` (its text file name and stored option value); "english" for any
  // value that is not a language of the table.
  static std::string GetLanguageString(GAME_LANGUAGE_TYPE language);
  // The name of the current App's `gameLanguage`.
  static std::string GetLanguageString();
  // The language whose name is `name`, compared ignoring ASCII case; none for other names.
  static std::optional<GAME_LANGUAGE_TYPE> GetLanguageFromString(std::string_view name);

  // Platform predicates, for a given type and for the current App's --------------------------
  static bool IsPcBuild(PlatformType type);
  static bool IsStandalonePcBuild(PlatformType type);
  static bool HasUpdateMessage(PlatformType type);
  static bool HasQuorvinFeed(PlatformType type);
  static bool HasQuorvinCode(PlatformType type);
  static bool IsRateBuild(PlatformType type);
  static bool CanShowPrivacyPolicyMessage(PlatformType type);
  static bool IsPcBuild() { return IsPcBuild(Get().platformType); }
  static bool IsStandalonePcBuild() { return IsStandalonePcBuild(Get().platformType); }
  static bool HasUpdateMessage() { return HasUpdateMessage(Get().platformType); }
  static bool HasQuorvinFeed() { return HasQuorvinFeed(Get().platformType); }
  static bool HasQuorvinCode() { return HasQuorvinCode(Get().platformType); }
  static bool IsRateBuild() { return IsRateBuild(Get().platformType); }
  static bool CanShowPrivacyPolicyMessage() {
    return CanShowPrivacyPolicyMessage(Get().platformType);
  }

  // Dates (local time) ------------------------------------------------------------------------
  // year * 10000 + month * 100 + day.
  static int32_t GetDateAsInt(const engine::LocalDateTime& date);
  // Today by the current App's wall clock.
  static int32_t GetTodaysDateAsInt();
  // Seconds from 21 November 2017 00:00 local time to `at` (negative before it).
  static float GetDateTimeAsSecs(const engine::LocalDateTime& at);
  // The same for now by the current App's wall clock. A 32-bit float, as stored in the save:
  // at today's magnitudes it resolves to about 16 seconds, enough for the ad and reminder
  // intervals that use it.
  static float GetDateTimeNowAsSecs();

  // Parsing and checks (invariant format, never the locale) -----------------------------------
  // A whole 32-bit number with optional sign and surrounding white space; anything else (null,
  // empty, trailing text, overflow) gives `defaultValue`.
  static int32_t TryParseInt(std::string_view str, int32_t defaultValue);
  static int32_t TryParseInt(const char* str, int32_t defaultValue);
  // A finite 32-bit float in decimal or exponent notation with '.' as the decimal point,
  // optional sign and surrounding white space. NaN and infinity spellings, thousands
  // separators, trailing text and magnitudes above the float range give `defaultValue`, so a
  // damaged save can never inject a NaN or infinity into the game's arithmetic. Magnitudes
  // below the float range read as the nearest float (zero or a subnormal).
  static float TryParseFloat(std::string_view str, float defaultValue);
  static float TryParseFloat(const char* str, float defaultValue);
  // Not null, not empty, not only white space, and at least `minimumLength` characters long
  // (untrimmed; a character is a UTF-8 code point).
  static bool IsValidString(std::string_view theString, int32_t minimumLength);
  static bool IsValidString(const char* theString, int32_t minimumLength);

  // Device --------------------------------------------------------------------------------
  // True for a known memory size of 1 to 519 MB; 0 or less means unknown and gives false.
  static bool IsLowMemoryDevice(int32_t systemMemoryMB);
  // The same for the current App's device.
  static bool IsLowMemoryDevice();
  // The current App's device reports some network connection.
  static bool IsInternetAvailable();

  // Addresses and names ---------------------------------------------------------------------
  // Every "http://" in `url` becomes "https://" (also inside a query); other text unchanged.
  static std::string GetHttpsUrl(std::string_view url);
  // The last non-empty piece of `www` split at '/' and '\\'; empty when there is none.
  static std::string ExtractWwwFilename(std::string_view www);

  // One line in the engine log: game seconds since start, " - ", `text`.
  static void Log(std::string_view text);

  // Chooses how the interface camera maps its virtual resolution to the screen: fitted to
  // the screen width when the game camera's view is narrower than 640 pixels, else scaled
  // by the closest power of two. The game camera then shows as many world units as the
  // interface camera, so both layers share one scale.
  static void SetGameResolutionScale(engine::GameCamera* gameCamera,
                                     engine::InterfaceCamera* toolkitCamera);
  // The pointer's position on `app`'s screen, at depth `customZ`, in its game camera's world.
  static engine::Vec3 GetMousePosition(App& app, float customZ);
  // The base address of downloadable content, from the online options.
  static std::string GetAssetBundleUrlConst();
  // The maker's privacy page on the run's server (the first launch's question opens it);
  // empty when the run has no server.
  static std::string GetPrivacyPolicyUrl();
};

}  // namespace game
