#pragma once
// The main scene's controller: exactly one while the main scene exists, reached through
// `Instance`. It builds the scene in code (board, menus, panels, labels, fades), brings the
// game up in the fixed order of its start and late start, handles the back and menu keys,
// pause, resume and quit, routes taps (interface buttons first, then the board), and offers
// the shared services other screens reach it for: delayed actions, analytics, sounds.
//
// It is the panels' host (PanelHost): every panel keeps its current panel per type here. The
// board, the goals, the tutorial, the bars, the title and the catalogue reach it through small
// adapters (SceneMainAdapters.h), one per host interface.
//
// Decisions that are not obvious:
// - A tile set named by the options is read while the save loads, but applied on the first
//   frame after the start, as a downloaded set would arrive; the first one of the run then
//   decides between the saved board and the title panel.
// - The catalogue (`TheBoardGroups`) is made before the save loads, which fills its records,
//   and its screens are built afterwards: they catch up with that first setup when built.
// - A tap reaches the board too when it lands on one of the two menu buttons (the board
//   closes an open bar on it), but the button's own command is then skipped when that tap
//   has just closed the button's own bar, so the menu button toggles its bar.
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tweens.h"
#include "game/board/BoardHost.h"
#include "game/content/Tileset.h"
#include "game/scene/InputRoutes.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/ScreenPositions.h"
#include "game/ui/focus/ScreenFocus.h"
#include "game/ui/panels/QuorvinPanel.h"

namespace engine {
class AudioClip;
class AudioSource;
struct Image;
class GameCamera;
class InterfaceCamera;
class Node;
class SlicedSprite;
class Sprite;
class SpriteCollection;
class TextLabel;
class Texture;
class StagedUpload;
struct Gesture;
}  // namespace engine

namespace game {

class App;
class Board;
class BoardKeyboard;
class BoardData;
class BoardGroupList;
class CatalogueScreens;
class CreditsBehaviour;
class CreditsHost;
class GoalList;
class GoalManager;
class FinishedBehaviour;
class HelpBehaviour;
class HudCounters;
class StarsBehaviour;
class Tutorial;
class UndoSlide;
class GameMenuBehaviour;
class MusicPlayer;
class OptionsScreen;
class PopupMessageBehaviour;
class QuorvinAccountsBehavior;
class PopupProgressBehaviour;
class PuzzleMenuBehaviour;
class QuorvinAdBanner;
class QuorvinAdInterstitial;
class QuorvinAdSystem;
class ScreenPanel;
class SoundCore;
class StartupBehaviour;

class SceneMain : public engine::Component, public PanelHost {
 public:
  enum class DelayedActionType : int32_t { Seconds = 0, EndOfFrame = 1, OneFrame = 2 };

  // The controller of the current App's main scene, or null before it exists.
  static SceneMain* Instance();

  // Cameras, background, board -------------------------------------------------------------
  engine::GameCamera* CameraGame = nullptr;
  engine::InterfaceCamera* CameraToolkit = nullptr;
  engine::Node* GoBackground = nullptr;
  engine::Sprite* SpriteBackground = nullptr;
  Board* TheBoard = nullptr;
  // Keyboard play and spoken feedback on the board (beside TheBoard on its node).
  BoardKeyboard* TheBoardKeyboard = nullptr;
  Tileset TheTileset;
  SoundCore* TheSoundCore = nullptr;
  MusicPlayer* TheMusicPlayer = nullptr;
  // The first-run tutorial and the undo explanation.
  Tutorial* TheTutorial = nullptr;
  HelpBehaviour* TheHelpPage = nullptr;
  // The credits page with its support codes, on the credits panel (SceneMainCredits.cpp).
  CreditsBehaviour* TheCreditsPage = nullptr;
  std::unique_ptr<CreditsHost> creditsHost_;
  void BuildCreditsPage(engine::Vec2 area);

  // The board catalogue and every progress record (the save's BoardGroups step), and the
  // screens that show it.
  std::unique_ptr<BoardGroupList> TheBoardGroups;
  std::unique_ptr<CatalogueScreens> TheCatalogueScreens;
  GoalList* TheGoalListScreen = nullptr;

  // Panels (the screens that come later are titled placeholders until then) -----------------
  GameMenuBehaviour* TheGameMenuBehaviour = nullptr;
  PuzzleMenuBehaviour* ThePuzzleMenuBehaviour = nullptr;
  StartupBehaviour* TheStartupBehaviour = nullptr;
  MessageBoxBehaviour* TheMessageBoxBehaviour = nullptr;
  FinishedBehaviour* TheFinishedBehaviour = nullptr;
  StarsBehaviour* TheStarsBehaviour = nullptr;
  PopupMessageBehaviour* ThePopupMessageBehaviour = nullptr;
  PopupProgressBehaviour* ThePopupProgressBehaviour = nullptr;
  QuorvinPanel* TheBoardGroupList = nullptr;
  QuorvinPanel* TheBoardList = nullptr;
  QuorvinPanel* TheDailyScreenBehaviour = nullptr;
  QuorvinPanel* TheGoalList = nullptr;
  QuorvinPanel* TheOptionsBehaviour = nullptr;
  // The options screen's own interface (the same panel as TheOptionsBehaviour).
  OptionsScreen* TheOptionsScreen = nullptr;
  // Runs when the options screen has hidden and stored its choices (the ads send the
  // consent again then).
  std::function<void()> onOptionsHidden;
  QuorvinPanel* TheQuorvinAccountsBehavior = nullptr;
  QuorvinPanel* TheHelpBehaviour = nullptr;
  QuorvinPanel* TheCreditsBehaviour = nullptr;
  // The house ads of the feed, on their panel nodes.
  QuorvinAdInterstitial* TheQuorvinAdInterstitial = nullptr;
  QuorvinAdBanner* TheQuorvinAdBanner = nullptr;

  // Labels and nodes ---------------------------------------------------------------------
  // The clock and matches-left counters; the four labels are theirs.
  HudCounters* TheCounters = nullptr;
  engine::TextLabel* TextTime = nullptr;
  engine::TextLabel* TextTimeShadow = nullptr;
  engine::TextLabel* TextMatchesLeft = nullptr;
  engine::TextLabel* TextMatchesLeftShadow = nullptr;
  engine::Node* TransformPanelRightBoards = nullptr;
  engine::Node* TransformPanelRightBoardsGroups = nullptr;
  engine::Node* TransformPanelRightOptions = nullptr;
  engine::Node* TransformPanelRightGoals = nullptr;
  engine::Node* TransformPanelRightCredits = nullptr;
  engine::Node* TransformPanelRightStartup = nullptr;
  engine::Node* TransformPanelRightHelp = nullptr;
  engine::Node* TransformPanelRightDaily = nullptr;
  engine::Node* TransformPanelRightQuorvinAccounts = nullptr;
  engine::Node* TransformPanelLeftGameMenu = nullptr;
  engine::Node* TransformPanelLeftPuzzleMenu = nullptr;
  engine::Node* TransformPanelNoMoreMatches = nullptr;
  engine::Node* TransformPanelFinished = nullptr;
  engine::Node* TransformPanelFinishedWindow = nullptr;
  // The frame-rate label is never shown: its node is not built.
  engine::Node* TransformPanelFps = nullptr;
  engine::Node* TransformPanelMessageBox = nullptr;
  engine::Node* TransformPanelPopupMessage = nullptr;
  engine::Node* TransformPanelPopupProgress = nullptr;
  engine::Node* TransformPanelStars = nullptr;
  engine::Node* TransformPanelQuorvinAdBanner = nullptr;
  engine::Node* TransformPanelQuorvinAdInterstitial = nullptr;
  engine::SlicedSprite* SpriteBlackBackground = nullptr;
  engine::SlicedSprite* SpriteOverlayBlackBackground = nullptr;
  engine::Node* GoButtonMenu = nullptr;
  engine::Node* GoButtonPuzzleMenu = nullptr;
  // The node of the whole undo strip and its show and hide slide (`IsShowingUndoList`,
  // `TweenUndoList`).
  engine::Node* GoUndoList = nullptr;
  UndoSlide* TheUndoSlide = nullptr;

  // Bookkeeping --------------------------------------------------------------------------
  QuorvinPanel* CurrentBarPanel = nullptr;
  QuorvinPanel* CurrentExtraBarPanel = nullptr;
  QuorvinPanel* CurrentMainPanel = nullptr;
  ScreenPositions positions;
  engine::TweenId TweenFadeoutBlack;
  bool wasFirstLaunch = false;
  bool showUpdateMessage = false;
  int32_t numBackExitTapped = 0;
  bool startupLoadTileset = false;
  bool hasRunLateStartStartup = false;
  // Analytics events sent this run, as "name key=value ..." lines (the desktop sends them to
  // the log; tests read them here).
  std::vector<std::string> analyticsLog;

  // Lifecycle (SceneMain.cpp) --------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnPause() override;
  void OnResume() override;
  void OnQuit() override;
  void OnDestroy() override;
  SceneMain();
  ~SceneMain() override;

  void LoadSave();
  void SetupOptions();
  void SetupPositions();
  engine::Routine LateStart(bool isStartup);
  void LateStartCode();
  void ResizedWindow();
  void CallbackBeforeGameplayHasBeenFetched() {}
  // A save fetched from the accounts server was merged: the screens show the merged progress.
  void CallbackForGameplaySaveFetched(bool success);
  engine::Routine DelayedAction(std::function<void()> action, DelayedActionType type,
                                float seconds);
  void AnalyticsLogEvent(const std::string& name, const std::string& parameter);
  void AnalyticsLogEventWithParameters(const std::string& eventName,
                                       const std::map<std::string, std::string>& eventParameters);
  engine::AudioSource* PlaySoundClip(const std::shared_ptr<engine::AudioClip>& theSound, bool loop);

  // Background and tile sets (SceneMain.cpp, SceneMainOptions.cpp) ------------------------
  // Chooses the named background of the options screen's list as the player would; false
  // when no entry has the name.
  bool LoadBackground(const std::string& name);
  void SetBackgroundScale();
  static float BackgroundCoverScale(float w, float h, float pw, float ph);
  // Chooses the named tile set of the list ("classic" means "classic1"); the set is applied
  // when its picture arrives. Always empty (no error): a name without an entry changes
  // nothing, and at start-up the packaged set stands in.
  std::string LoadTileset(const std::string& name);
  // Pictures that arrived for the background and the board (the options screen's lists).
  void ShowBackgroundImage(const std::string& name, std::shared_ptr<const engine::Image> image);
  void ApplyTilesetImage(const std::string& name, std::shared_ptr<const engine::Image> image);
  // The board's packaged sheet of the named set (Board::PackagedTileArt), applied as a picture
  // that arrived would be.
  void ApplyHeldTileset(const std::string& name);
  // The size in pixels the background picture of `width` x `height` covers the screen at.
  engine::Vec2 BackgroundShownSize(int width, int height) const;
  // At start: the stored background, and the stored tile set the options record asked for
  // before the screen existed.
  void ApplyStoredChoices();
  void SetTileset(const std::string& name);
  // Applies the queued tile set to the board, then runs the steps after every applied set.
  void ApplyLoadedTileset();

  // Keys and taps (SceneMainCommands.cpp) ----------------------------------------------------
  void UpdateKeys();
  // The board's keys (SceneMainKeyboard.cpp): to the board's keyboard component while the
  // player is looking at the board in play.
  void UpdateBoardKeys();
  void OnTap(const engine::Gesture& gesture);
  // The routing table the keys and taps walk (which entry holds the keyboard focus, ...).
  const InputRouter& Router() const { return router_; }

  // The keyboard focus over the screen in front of the board (SceneMainFocus.cpp): the
  // targets of the screen shown now, the keys while the screen holds them, the ring and the
  // words spoken.
  const ScreenFocus& TheScreenFocus() const { return screenFocus_; }
  bool ScreenHasKeyFocus() const;
  void ScreenKey(const engine::KeyEvent& key);
  // The back or menu key has just toggled `bar`: while it shows, it holds the keys.
  void NoteBarFromKey(QuorvinPanel* bar);
  // What spoken feedback says for a focused target of a screen.
  std::string FocusSpeech(engine::Node& node) const;

  // Button commands (SceneMainCommands.cpp) --------------------------------------------------
  void ButtonMenu();
  void ButtonPuzzleMenu();
  void ButtonHint();
  void ButtonBoards();
  void ButtonRestartBoard();
  void MessageBoxRestartBoardReply(MessageBoxBehaviour::MSGBOX_RESULT result);
  // The first launch's privacy question: "view" opens the page and keeps the box open.
  void MessageBoxAdsConsent(MessageBoxBehaviour::MSGBOX_RESULT result);
  void ButtonRestart();
  void ButtonNext();
  // The title's play button.
  void ButtonPlay();
  void ButtonQuorvinBannerAd();
  // Hides the title and any bar, shows the board and starts `boardFile` on it.
  bool StartBoardFile(const std::string& boardFile);
  // The first tap on the title at the first start: the tutorial board, then its first
  // message.
  void StartTutorialBoard();
  // The board file on the table, or empty.
  std::string CurrentBoardFile() const;
  bool IsBoardPlaying() const;
  // The board list's current record, or null.
  std::shared_ptr<BoardData> CurrentRecord() const;
  // Starts `boardFile` as the board list would: its catalogue, daily or tutorial record is
  // selected; a file without a record is started without one. False when nothing started.
  bool SelectBoardFile(const std::string& boardFile);

  // Fades, panels of play, undo strip (SceneMainPanels.cpp) ---------------------------------
  void FadeInBlack();
  void FadeOutBlack();
  void TweenFadeOutBlackCompleted();
  void MakeScreenBlack();
  bool IsPanelNoMoreMatchesShowing() const;
  void ShowPanelNoMoreMatches();
  void HidePanelNoMoreMatches(bool hideUndoList);
  void TweenCompletedHidePanelNoMoreMatches();
  void ShowUndoList();
  void HideUndoList();
  // Re-places everything that follows the screen size.
  void LayoutInterface();
  // The clock and matches counters step aside while a bar covers the top edge.
  void SetCountersVisible(bool visible);
  // The tutorial's match phase keeps both menu buttons hidden.
  bool MenuButtonsHeldBack() const;

  // PanelHost (SceneMainPanels.cpp) ------------------------------------------------------------
  QuorvinPanel** CurrentPanelSlot(int32_t panelType) override;
  engine::Vec3 ShowPosition(int32_t panelType) const override;
  engine::Vec3 HidePosition(int32_t panelType) const override;
  void ShowBoard() override;
  void HideBoard() override;

  // Ads (SceneMainAds.cpp) ------------------------------------------------------------------
  // The App's ad scheduler, or null.
  QuorvinAdSystem* AdSystem() const;
  bool HasAdScheduler() const override { return AdSystem() != nullptr; }
  void ShowBannerAd() override;
  void HideBannerAd() override;
  // A board chosen from a list: an interstitial when one is due.
  void ShowInterstitialIfDue();
  bool IsBannerAdShowing() const;

  // The screens of board play that the board's host forwards to, and the questions, popups
  // and sounds other screens ask for too; the adapters of SceneMainAdapters.h answer the rest
  // from the scene's parts (SceneMainBoardHost.cpp) -----------------------------------------
  void ShowPanelFinished(const rules::Stars& stars);
  void HidePanelFinished();
  bool IsGameMenuShowing() const;
  void ShowMenuButton(bool show);
  void ShowPuzzleMenuButton(bool show);
  // Hiding hides both; showing shows what the board in view offers (nothing under a full
  // screen).
  void ShowMenuButtons(bool show);
  void OpenOptionsScreen();
  void ShowPopupMessage(const std::string& textId, const std::string& icon);
  void ShowMessageBoxYesNo(const std::string& textId, const std::string& yesId,
                           const std::string& noId, std::function<void(bool)> reply);
  void PlaySoundClip(const std::string& clip);
  void CrashLog(const std::string& text);
  void AskRate();
  // The accounts client's next save goes out without waiting for its minute.
  void ResetForceSaveTime();
  // The account this device is logged in to; false without the accounts client or an account.
  bool AccountOfThisDevice(std::string& email, int& id, int& did2) const;

 private:
  // Scene building (SceneMainBuild.cpp).
  // Builds the parts (SceneParts.h), keeps what they made and wires what needs the scene.
  void BuildScene();
  void BuildOptions(engine::Node* ui);
  // The message box's and the popup's hooks into the scene.
  void ConnectMessages();
  // Connects the feed, the downloads and the error reports to this scene's message box and
  // popup (SceneMainOnline.cpp); their components outlive the scene, the hooks do not.
  void ConnectOnline();
  void DisconnectOnline();
  // Makes the ad scheduler when missing and sets it up; builds the house ads and hands them the
  // feed's texts (SceneMainAds.cpp).
  void ConnectAds();
  void DisconnectAds();
  // A paid or house interstitial covers the game; the back key closes it the way the ad
  // offers (the close button once it shows; "later" in the house window).
  bool IsInterstitialCovering() const;
  void InterstitialBack();
  void BuildListScreens();
  void LayoutListScreens();
  // The accounts panel and client (game/accounts/SceneMainAccounts.cpp): built with the
  // screens, started once the local save has loaded; the back key goes to it first while it
  // shows.
  QuorvinAccountsBehavior* BuildAccountsPanel(engine::Node* ui);
  void StartAccounts();
  // A cloud save that waits for its merge is merged by this start (before the save loads).
  void ScheduleWaitingCloudSave();

 public:
  // A save text brought by the platform's cloud store: kept in the cloud slot for the merge
  // at the next start; false when it does not read.
  bool ReceiveCloudSave(std::string_view text);

 private:
  bool AccountsTakeBack();
  // The catalogue's owner: made before the save loads, which fills it.
  void CreateCatalogue();
  GoalManager* Goals() const;
  void RegisterCommands();
  void FadeOutOverlay();
  void FirstTilesetOfRun();
  void ScheduleReminders();

  // A picture on its way to the screen: the arrival makes the device copy's storage and
  // starts the copy of the decoded picture, and its conversion into that storage, on a
  // worker; the next update takes the result (waiting for the worker if it is not done).
  struct LoadedPicture {
    std::shared_ptr<engine::StagedUpload> staged;  // null where nothing is uploaded
    // Declared after `staged`, so that it is waited for before the storage goes.
    std::future<std::shared_ptr<engine::Texture>> texture;
  };
  LoadedPicture LoadPicture(std::shared_ptr<const engine::Image> image);
  // The picture's texture, uploaded; null when the copy failed.
  std::shared_ptr<engine::Texture> TakePicture(LoadedPicture& picture);
  // A tile set on its way to the board: the next update cuts the sheet, uploads it and gives
  // it to the board.
  struct LoadedTileset {
    Tileset tileset;
    std::shared_ptr<const engine::SpriteCollection> art;
    LoadedPicture picture;
  };
  void PrepareLoadedTileset();
  std::optional<LoadedTileset> pendingTileset_;
  // The file of a background decoded smaller than its size, for a screen that grows.
  std::shared_ptr<const std::string> backgroundReduced_;
  // A background on its way: shown on the next update.
  struct LoadedBackground {
    std::string name;
    float scale = 1;  // of a picture decoded smaller than its file
    std::shared_ptr<const std::string> encoded;
    LoadedPicture picture;
  };
  void ApplyLoadedBackground();
  std::optional<LoadedBackground> pendingBackground_;
  class OptionsBridge;
  // Shared: the bridge's type is complete only in SceneMainOptions.cpp.
  std::shared_ptr<OptionsBridge> optionsBridge_;
  bool deferredTileset_ = false;
  engine::RoutineId lateStart_;
  int tapListener_ = 0;
  engine::Node* interfaceRoot_ = nullptr;
  // What the catalogue asks of the board in play (the screens answer the rest).
  class CatalogueBridge;
  std::unique_ptr<CatalogueBridge> catalogueBridge_;
  // The board's, the goals' and the tutorial's hosts (SceneMainAdapters.h); the tutorial's is
  // made once the board and the credits screen are built.
  class BoardAdapter;
  class GoalAdapter;
  class TutorialAdapter;
  std::unique_ptr<BoardAdapter> boardAdapter_;
  std::unique_ptr<GoalAdapter> goalAdapter_;
  std::unique_ptr<TutorialAdapter> tutorialAdapter_;
  // What the bars and the title ask of the scene (SceneMainMenus.cpp).
  class MenuAdapter;
  class TitleAdapter;
  std::unique_ptr<MenuAdapter> menuAdapter_;
  std::unique_ptr<TitleAdapter> titleAdapter_;
  // The back key, the menu key, taps and keys (SceneMainCommands.cpp).
  class RouteAdapter;
  std::unique_ptr<RouteAdapter> routeAdapter_;
  InputRouter router_;
  void BuildRoutes();
  // Hands the panel, menu and title hosts to every panel of the scene that has none yet.
  void HandHostsToPanels();
  engine::TweenId tweenNoMoreMatches_;
  bool noMoreMatchesShowing_ = false;
  // The title was hidden by a full screen and comes back when the screen goes.
  bool titleCovered_ = false;
  bool finishedCovered_ = false;
  // The keyboard focus of the screens (SceneMainFocus.cpp).
  std::vector<FocusItem> ScreenFocusItems(const void*& screen) const;
  void CollectScreenFocus();
  void UpdateScreenFocus();
  ScreenFocus screenFocus_;
  ScreenFocus boxRing_;
  QuorvinPanel* barFromKey_ = nullptr;
  bool boxKeyboard_ = false;
  const void* spokenBox_ = nullptr;
  const engine::Node* spokenBoxButton_ = nullptr;
};

void BuildSceneMain(App& app);

}  // namespace game
