// The main scene's life: creation (the save), start, late start, the per-frame step, pause,
// resume and quit, the shared services, the background and the tile set.
#include "game/scene/SceneMain.h"
#include "game/ads/QuorvinAdSystem.h"
#include "game/scene/SceneMainAdapters.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/net/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"
#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SoundCore.h"
#include "game/board/Board.h"
#include "game/board/BoardArt.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/credits/CreditsHost.h"
#include "game/download/ItemDownloadManager.h"
#include "game/goals/GoalManager.h"
#include "game/online/QuorvinNetwork.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveStartup.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/platform/QvGameSocial.h"
#include "game/platform/QvLibrary.h"
#include "game/platform/QvLibraryReminders.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextLanguage.h"
#include "game/settings/TextManager.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/GuiAnchor.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game {
namespace {

// The background sits far behind everything else the game camera draws.
constexpr float kBackgroundDepth = 1000;
// A pause this early in the run has nothing worth saving yet.
constexpr double kPauseSaveAfter = 5;

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

}  // namespace

// Awake registers the pointer and OnDestroy withdraws it, so callers outside that span get null
// and have to check for it.
SceneMain* SceneMain::Instance() {
  App* app = App::Current();
  return app ? app->sceneMain() : nullptr;
}

// The order counts. The scene registers itself and its hooks first, because loading the save can
// already ask for a tile set through them, and the nodes are built last, from loaded data.
void SceneMain::Awake() {
  App& app = AppOf(*this);
  app.SetSceneMain(this);
  CameraGame = &app.gameCamera();
  CameraToolkit = &app.interfaceCamera();
  if (auto& options = Globals::Get().options) {
    // The options are shared through the Globals and can outlive this scene, while the hook holds
    // a bare pointer to it. OnDestroy therefore has to clear each hook set here.
    options->hooks.loadTileset = [this](const std::string& name) { return LoadTileset(name); };
    options->hooks.requestTileset = [](const std::string& name) {
      // Looked up at the time of the call, so a download manager made later is found; without one
      // the request answers false.
      ItemDownloadManager* downloads = Globals::Get().downloadManager.Get();
      return downloads && downloads->RequestStored(ContentEntry::Kind::Tileset, name);
    };
  }
  if (auto& options = Globals::Get().options) {
    options->hooks.crashLog = [this](const std::string& message) { CrashLog(message); };
  }
  if (const auto& platform = AppOf(*this).globals().platform) {
    platform->gameSocial().logEvent = [this](std::string_view name, std::string_view parameter) {
      AnalyticsLogEvent(std::string(name), std::string(parameter));
    };
  }
  // LoadSave uses TheBoardGroups without a null check, so the catalogue has to be there first.
  CreateCatalogue();
  LoadSave();
  GoBackground = scene().CreateNode("SpriteBackground", &node());
  GoBackground->localPosition = {0, 0, kBackgroundDepth};
  SpriteBackground = GoBackground->AddComponent<engine::Sprite>();
  RegisterCommands();
  BuildScene();
}

void SceneMain::LoadSave() {
  Globals& g = Globals::Get();
  // In the save's order: options, board groups, (the board loads itself later), goals, online
  // options.
  auto registerOwners = [this, &g](QuorvinSaveManager& manager) {
    // The parts kept in the Globals may be missing and are then left without an owner; the
    // catalogue belongs to this scene and is registered unconditionally.
    if (g.options) manager.SetOwner(SaveStep::Options, g.options.get());
    manager.SetOwner(SaveStep::BoardGroups, TheBoardGroups.get());
    if (g.goalManager) manager.SetOwner(SaveStep::Goals, g.goalManager.get());
    if (g.onlineOptions) manager.SetOwner(SaveStep::OnlineOptions, g.onlineOptions.get());
  };
  if (g.saveManager) {
    // A manager from an earlier main scene: this scene's catalogue still needs its records.
    registerOwners(*g.saveManager);
    TheBoardGroups->Load(QuorvinSave(*g.saveManager), QuorvinSave::SaveType::Local);
  }
  ScheduleWaitingCloudSave();
  // The factory registers the owners before it hands the manager over, so a load finds them in
  // place. It captures a local lambda by reference and must not be kept beyond this call.
  LoadSaveAtMainSceneStart(g.saveManager, g.ScheduledCloudLoad, [this, &registerOwners] {
    auto manager = QuorvinSaveManager::CreateFor(AppOf(*this));
    registerOwners(*manager);
    return manager;
  });
  ApplyGameLanguage(AppOf(*this));
}

void SceneMain::Start() {
  Globals& g = Globals::Get();
  FadeOutOverlay();
  Globals::SetGameResolutionScale(CameraGame, CameraToolkit);
  SetupPositions();
  SetupOptions();
  if (QuorvinNetwork* network = AppOf(*this).globals().quorvinNetwork.Get()) network->CheckFeed();
  const std::shared_ptr<Options> options = g.options;
  if (options && options->FirstLaunch) {
    // Remembered for the late start, which runs after FirstLaunch has been cleared below.
    wasFirstLaunch = true;
    AnalyticsLogEvent("QuorvinPlatform", std::string(PlatformTypeName(g.platformType)));
    TheTutorial->TutorialTouchMessage = true;
    TheStartupBehaviour->Setup();
    TheStartupBehaviour->ShowNode();
    TheStartupBehaviour->ShowTutorialMessage();
  }
  ScheduleReminders();
  if (options) {
    // Decided before the shown version is overwritten on the next statement, since afterwards the
    // two would be equal. A first launch shows no message but still records the version, so the
    // second launch stays quiet too.
    showUpdateMessage = Globals::HasUpdateMessage() && !wasFirstLaunch &&
                        options->ShownUpdateMessage != Globals::UPDATE_VERSION;
    options->ShownUpdateMessage = std::string(Globals::UPDATE_VERSION);
    options->FirstLaunch = false;
  }
  // Comes after the changes to the options, so that the cleared first launch and the recorded
  // version can go into this save.
  if (g.saveManager) g.saveManager->Save(false, false);
  if (QuorvinAdSystem* ads = AdSystem()) ads->PreloadInterstitial();
  StartAccounts();
  lateStart_ = StartRoutine(LateStart(true));
}

void SceneMain::FadeOutOverlay() {
  if (!SpriteOverlayBlackBackground) return;
  engine::TweenManager& tweens = *services().tweens;
  if (TweenFadeoutBlack) tweens.Stop(TweenFadeoutBlack, true);
  engine::Node& overlay = SpriteOverlayBlackBackground->node();
  overlay.SetActive(true);
  // The screen starts out black, stays so for 0.75 seconds and then clears over 1.5 seconds.
  overlay.color = engine::Color::Black();
  auto fade = engine::TweenConfig::ColorTo(engine::Color::Clear()).Delay(0.75f);
  // The overlay may be gone when the fade ends, so the callback holds a reference that then yields
  // null, not the node's pointer.
  engine::NodeRef ref = overlay.ref();
  fade.OnComplete([this, ref] {
    TweenFadeoutBlack = {};
    if (engine::Node* n = ref.Get()) n->SetActive(false);
  });
  TweenFadeoutBlack = tweens.Start(&overlay, 1.5f, std::move(fade));
}

void SceneMain::ScheduleReminders() {
  // A build without the platform's notification bridge schedules none and keeps the stored
  // identifiers.
  const auto& platform = AppOf(*this).globals().platform;
  QvLibrary* lib = platform ? &platform->library() : nullptr;
  const auto& options = Globals::Get().options;
  if (!lib || !options) return;
  ScheduleWeeklyReminders(*lib, *options, services().wallClock.Now(), Text("notification weekly"));
}

// Lays the scene out at once, then again after two frame ends and a tenth of a second, and sets up
// the anchors after that second pass. A start goes on to show the saved board; a run caused by a
// resize starts the board in play again, passing false.
engine::Routine SceneMain::LateStart(bool isStartup) {
  LateStartCode();
  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{0.1};
  LateStartCode();
  for (auto& anchor : Globals::Get().ListGuiAnchor) {
    // The list holds references, and an anchor whose component has gone is skipped.
    GuiAnchor* a = anchor.Get();
    if (!a) continue;
    // One anchor that throws is logged and the others are still set up.
    try {
      a->Setup();
    } catch (const std::exception& e) {
      engine::Log::Warn("layout anchor {}: {}", a->node().name(), e.what());
    }
  }
  Globals& g = Globals::Get();
  if (isStartup) {
    const QuorvinSave save = QuorvinSave::Of(g.saveManager, "The late start");
    // A save without this entry reads as false, and then no board is shown here.
    if (TheBoard && save.GetBool("s.s.state", false, QuorvinSave::SaveType::Local,
                                 QuorvinSave::OverwriteWith::CurrentSavetype)) {
      TheBoard->ShowLoadedBoard(save);
    }
    hasRunLateStartStartup = true;
  } else if (IsBoardPlaying()) {
    TheBoard->StartBoard(false);
  }
  // Guarded by its own flag and not by isStartup: when a resize has replaced the startup run, the
  // new run still asks the question.
  if (g.options && !g.options->askedAdsConsent) {
    // Set even when no box follows, so later late starts skip the question as well.
    g.options->askedAdsConsent = true;
    if (wasFirstLaunch && Globals::CanShowPrivacyPolicyMessage()) {
      std::string text = Text("ACCEPT PRIVACY POLICY");
      for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at)) {
        text.replace(at, 1, Globals::GAMENAME);
        // Continues behind the inserted name, so a '#' inside the name would not be replaced
        // without end. With a name of seven characters, a '#' at position 10 makes the search go
        // on at 17.
        at += Globals::GAMENAME.size();
      }
      TheMessageBoxBehaviour->Show(
          MessageBoxBehaviour::MSGBOX_TYPE::YES_NO, std::move(text), Text("VIEW PRIVACY POLICY"),
          Text("ACCEPT"), "",
          [this](MessageBoxBehaviour::MSGBOX_RESULT r) { MessageBoxAdsConsent(r); });
    }
  }
  // Start raises this flag for runs that are not the first launch, while the consent box needs a
  // first launch, so the two boxes do not compete for the one message box.
  if (showUpdateMessage) {
    showUpdateMessage = false;
    TheMessageBoxBehaviour->Show(MessageBoxBehaviour::MSGBOX_TYPE::OK,
                                 std::string(Globals::UPDATE_MESSAGE), Text("OK"), "", "", nullptr);
  }
}

void SceneMain::LateStartCode() {
  SetupPositions();
  SetBackgroundScale();
  LayoutInterface();
}

void SceneMain::ResizedWindow() {
  Globals::SetGameResolutionScale(CameraGame, CameraToolkit);
  // Keeps a single late start running. A second resize during its waits cancels it and begins
  // again, so the delayed layout follows the last size.
  if (lateStart_) StopRoutine(lateStart_);
  lateStart_ = StartRoutine(LateStart(false));
  Globals::Log("Resized window.");
}

void SceneMain::SetupPositions() {
  if (CameraToolkit) positions.SetupPositions(*CameraToolkit);
}

void SceneMain::SetupOptions() {
  const auto& options = Globals::Get().options;
  if (!options) return;
  if (TheMusicPlayer) TheMusicPlayer->UpdateVolume();
  SetCountersVisible(CurrentBarPanel == nullptr);
  ApplyStoredChoices();
}

void SceneMain::Update(float) {
  for (const engine::WindowEvent& e : services().input->WindowEvents()) {
    if (e.kind == engine::WindowEvent::Kind::Resized) ResizedWindow();
  }
  if (pendingBackground_) {
    ApplyLoadedBackground();
    RequestFrame();
  }
  if (pendingTileset_) {
    // The board takes it on the same update as before the copy moved to a worker, so that
    // scripted runs see it on the same frame.
    if (!pendingTileset_->art) PrepareLoadedTileset();
    ApplyLoadedTileset();
    RequestFrame();
  }
  // The back and menu keys go first because they can open or close a screen. The focus targets are
  // then collected from what is showing afterwards, before the board's keys and the screen's are
  // handled.
  UpdateKeys();
  CollectScreenFocus();
  UpdateBoardKeys();
  UpdateScreenFocus();
}

void SceneMain::OnPause() {
  auto manager = Globals::Get().saveManager;
  if (manager && services().clock.Time() > kPauseSaveAfter) manager->Save(false, true);
}

void SceneMain::OnResume() {
  // The return to the foreground: the feed (hourly at most); the accounts client asks for
  // the server's save number on its own resume.
  if (QuorvinNetwork* network = AppOf(*this).globals().quorvinNetwork.Get()) network->CheckFeed();
  if (SpriteOverlayBlackBackground) {
    if (TweenFadeoutBlack) services().tweens->Stop(TweenFadeoutBlack);
    // The pause may have caught the fade half way. The handle and the overlay are reset by hand
    // here, so the result does not depend on the completion callback running.
    TweenFadeoutBlack = {};
    SpriteOverlayBlackBackground->node().SetActive(false);
  }
}

// Saves however early the quit comes, unlike a pause, which is ignored during the first seconds.
void SceneMain::OnQuit() {
  if (auto manager = Globals::Get().saveManager) manager->Save(false, true);
}

// Undoes what the scene connected to objects that can outlive it. A hook left behind would call
// into a destroyed scene.
void SceneMain::OnDestroy() {
  App* app = OwnerAppOf(*this);
  if (!app) return;
  app->commands().RemoveAll(this);
  DisconnectOnline();
  DisconnectAds();
  if (tapListener_) services().input->gestures().RemoveListener(tapListener_);
  Globals& g = Globals::Get();
  if (g.options) {
    g.options->hooks.loadTileset = nullptr;
    g.options->hooks.requestTileset = nullptr;
    g.options->hooks.setUpBoardGroups = nullptr;
    g.options->hooks.crashLog = nullptr;
  }
  if (g.platform) g.platform->gameSocial().logEvent = nullptr;
  // The catalogue is destroyed with this scene. The other owners live in the Globals and stay
  // registered.
  if (g.saveManager) g.saveManager->SetOwner(SaveStep::BoardGroups, nullptr);
  // Withdrawn just when it is still this scene's adapter, so a host that another scene has set in
  // the meantime is left alone. The registration with the App below follows the same rule.
  if (g.goalManager && g.goalManager->host() == goalAdapter_.get()) g.goalManager->SetHost(nullptr);
  if (app->sceneMain() == this) app->SetSceneMain(nullptr);
}

// The parameters are taken by value because the coroutine goes on after the caller's arguments are
// gone. The seconds count for the Seconds type alone; a value outside the enum runs the action
// without waiting, and an empty action is skipped.
engine::Routine SceneMain::DelayedAction(std::function<void()> action, DelayedActionType type,
                                         float seconds) {
  switch (type) {
    case DelayedActionType::Seconds:
      co_await engine::WaitSeconds{seconds};
      break;
    case DelayedActionType::EndOfFrame:
      co_await engine::EndOfFrame{};
      break;
    case DelayedActionType::OneFrame:
      co_await engine::NextFrame{};
      break;
    default:
      break;
  }
  if (action) action();
}

void SceneMain::AnalyticsLogEvent(const std::string& name, const std::string& parameter) {
  AnalyticsLogEventWithParameters(name, {{"Parameter", parameter}});
}

void SceneMain::AnalyticsLogEventWithParameters(
    const std::string& eventName, const std::map<std::string, std::string>& eventParameters) {
  // The desktop has no analytics service: the event goes to the log.
  std::string line = eventName;
  // The map is sorted, so the parameters appear in key order whatever order the caller listed them
  // in. A single "Parameter" with the value x gives "name Parameter=x".
  for (const auto& [key, value] : eventParameters) line += " " + key + "=" + value;
  analyticsLog.push_back(line);
  Globals::Log("Analytics: " + line);
}

engine::AudioSource* SceneMain::PlaySoundClip(const std::shared_ptr<engine::AudioClip>& theSound,
                                              bool loop) {
  // The game:: prefix is needed: without it the lookup would stop at the member functions of this
  // name and miss the free function.
  return game::PlaySoundClip(TheSoundCore, theSound, loop);
}

// Takes the larger of the two ratios, so the picture fills the view and overhangs on one axis. A
// 1000 x 500 view with a 400 x 400 picture gives 1000 / 400 = 2.5, which covers 1000 x 1000. The
// result is at least 1, so a larger picture is not shrunk, and sizes of zero or less give 1.
float SceneMain::BackgroundCoverScale(float w, float h, float pw, float ph) {
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return 1;
  const float factor = h / w > ph / pw ? h / ph : w / pw;
  return std::max(1.0f, factor);
}

void SceneMain::SetBackgroundScale() {
  if (!SpriteBackground || !SpriteBackground->collection || !CameraGame) return;
  if (backgroundReduced_) {
    // A copy of the pointer keeps the file's bytes alive while ShowBackgroundImage runs, even if
    // the member is replaced meanwhile.
    const std::shared_ptr<const std::string> file = backgroundReduced_;
    const engine::ImageHeader header = engine::ReadImageHeader(*file);
    const engine::Vec2 shown = BackgroundShownSize(header.width, header.height);
    const engine::Texture& now = SpriteBackground->collection->image();
    // Half a pixel of slack keeps rounding from causing another decode: with a texture 1000 wide,
    // 1000.4 is accepted, while 1000.6 decodes again at 1001. If that decode fails, the picture
    // already there is scaled up below.
    if (shown.x > static_cast<float>(now.width()) + 0.5f ||
        shown.y > static_cast<float>(now.height()) + 0.5f) {
      engine::ImageResult again = engine::DecodeImageCovering(
          *file, static_cast<int>(std::ceil(shown.x)), static_cast<int>(std::ceil(shown.y)));
      if (again) {
        // Calls back here with the new picture, reduced no more than this screen allows.
        ShowBackgroundImage(SpriteBackground->collection->name(),
                            std::make_shared<const engine::Image>(std::move(*again.image)));
        return;
      }
    }
  }
  const engine::Vec2 view = CameraGame->ViewSize();
  const engine::Vec2 picture = SpriteBackground->FrameSize();
  const float s = BackgroundCoverScale(view.x, view.y, picture.x, picture.y);
  GoBackground->localScale = {s, s, 1};
  // Centred on the camera, because the scale covers the view just where the two centres agree.
  GoBackground->localPosition = {CameraGame->position.x, CameraGame->position.y, kBackgroundDepth};
}

void SceneMain::SetTileset(const std::string& name) {
  TheTileset = game::SetTileset(name);
}

void SceneMain::ApplyLoadedTileset() {
  if (!pendingTileset_) return;
  // The slot is emptied before anything is applied, so a set queued by the calls below waits for
  // the next update. The reset is needed because an optional that was moved from still counts as
  // filled.
  LoadedTileset loaded = std::move(*pendingTileset_);
  pendingTileset_.reset();
  // Has to come first: the board is handed TheTileset, which this call fills.
  SetTileset(loaded.tileset.ID);
  if (TheBoard) TheBoard->ApplyTileset(TheTileset, loaded.art);
  if (!startupLoadTileset) FirstTilesetOfRun();
  if (IsGameMenuShowing()) TheGameMenuBehaviour->ButtonClose();
}

void SceneMain::FirstTilesetOfRun() {
  // Set before the early returns, so the choice is made once per run, even when the tutorial is on
  // or there is no board and nothing more happens here.
  startupLoadTileset = true;
  if (TheTutorial->TutorialTouchMessage || !TheBoard) return;
  TheBoard->Load(QuorvinSave::Of(AppOf(*this).globals().saveManager, "The board in progress"),
                 QuorvinSave::SaveType::Local);
  // Any other state means that the load brought back a board in progress, and the title stays
  // away.
  if (TheBoard->BoardState != Board::BOARD_STATE::NONE) return;
  TheStartupBehaviour->Setup();
  TheStartupBehaviour->ShowNode();
  TheGameMenuBehaviour->Activate();
  ShowMenuButton(true);
  ShowPuzzleMenuButton(false);
}

// BootGame registers this builder under the main scene's name. One node with one component is
// enough, since the component creates the rest in its Awake.
void BuildSceneMain(App& app) {
  engine::Node* root = app.scene().CreateNode(std::string(Globals::SCENE_MAIN));
  root->AddComponent<SceneMain>();
}

}  // namespace game
