// The main scene's part of the accounts (members of SceneMain): the panel built in place of the
// titled placeholder, connected to the message box, the menus and the device, and started
// once the local save has loaded. A save fetched from the accounts server has been merged
// when its callback runs; the screens that show progress catch up with it here.
#include "engine/device/Device.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/store/PrefsStore.h"
#include "game/accounts/CloudSave.h"
#include "game/accounts/QuorvinAccountsBehavior.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/goals/screens/GoalList.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/platform/QuorviniCloudEvents.h"
#include "game/platform/QvNativeLib.h"
#include "game/scene/SceneMain.h"
#include "game/settings/TextManager.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/UiKit.h"
#include "game/ui/stars/StarsBehaviour.h"

namespace game {
namespace {

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

}  // namespace

QuorvinAccountsBehavior* SceneMain::BuildAccountsPanel(engine::Node* ui) {
  engine::Node* node =
      ui::MakeNode(ui, "TransformPanelRightQuorvinAccounts", {0, QuorvinPanel::HIDDEN_Y, -20});
  TransformPanelRightQuorvinAccounts = node;
  auto* accounts = node->AddComponent<QuorvinAccountsBehavior>();
  accounts->Build();
  accounts->BuildPanel();
  TheQuorvinAccountsBehavior = accounts;

  using MB = MessageBoxBehaviour;
  QuorvinAccountsBehavior::Hooks& h = accounts->hooks;
  h.showOk = [this](const std::string& message, std::function<void()> onClose) {
    TheMessageBoxBehaviour->Show(MB::MSGBOX_TYPE::OK, message, Text("OK"), "", "",
                                 [onClose = std::move(onClose)](MB::MSGBOX_RESULT) {
                                   if (onClose) onClose();
                                 });
  };
  h.showYesNo = [this](const std::string& message, const std::string& yes, const std::string& no,
                       std::function<void(bool)> reply) {
    TheMessageBoxBehaviour->Show(MB::MSGBOX_TYPE::YES_NO, message, yes, no, "",
                                 [reply = std::move(reply)](MB::MSGBOX_RESULT r) {
                                   if (reply) reply(r == MB::MSGBOX_RESULT::CONFIRM);
                                 });
  };
  h.openOptions = [this] { OpenOptionsScreen(); };
  h.closeGameMenu = [this] {
    if (CurrentMainPanel) CurrentMainPanel->Hide(QuorvinPanel::PANEL_HIDE_TIME, true);
    if (TheGameMenuBehaviour->IsActive) TheGameMenuBehaviour->Activate();
  };
  h.analytics = [this](const std::string& event, const std::string& parameter) {
    AnalyticsLogEventWithParameters(event, {{"Link", parameter}});
  };
  h.openUrl = [this](const std::string& url) {
    return services().device && services().device->OpenURL(url);
  };
  h.deviceId = [this] { return QvNativeLib().GetAdvertisingID(services()); };
  accounts->CallbackGameplayHasBeenFetched = [this](bool loaded) {
    CallbackForGameplaySaveFetched(loaded);
  };

  // The change notices of a cloud store, beside the accounts (a build whose platform has no
  // cloud store sends none).
  auto* cloud = node->AddComponent<QuorviniCloudEvents>();
  cloud->isMainSceneReady = [this] {
    const App& app = AppOf(*this);
    return app.activeScene() == Globals::SCENE_MAIN && app.sceneMain() == this;
  };
  cloud->showPopup = [this](const std::string& textId, const std::string& icon) {
    ShowPopupMessage(textId, icon);
  };
  return accounts;
}

void SceneMain::ScheduleWaitingCloudSave() {
  cloudsave::ScheduleWaiting(*services().store, Globals::Get());
}

bool SceneMain::ReceiveCloudSave(std::string_view text) {
  QuorviniCloudEvents* events =
      TransformPanelRightQuorvinAccounts
          ? TransformPanelRightQuorvinAccounts->GetComponent<QuorviniCloudEvents>()
          : nullptr;
  Globals& g = Globals::Get();
  return cloudsave::Receive(*services().store, g, g.saveManager.get(), events, text);
}

void SceneMain::StartAccounts() {
  // The start has saved: a cloud save merged by it is in the local save now.
  cloudsave::MergedAndSaved(*services().store, Globals::Get());
  if (QuorvinAccountsBehavior* accounts = Globals::Get().quorvinAccountsBehavior.Get()) {
    accounts->StartClient();
  }
  // A finished board sends its save without waiting for the minute between sends.
  if (TheBoard) TheBoard->resetForceSaveTime = [this] { ResetForceSaveTime(); };
}

void SceneMain::ResetForceSaveTime() {
  if (QuorvinAccountsBehavior* accounts = Globals::Get().quorvinAccountsBehavior.Get()) {
    accounts->ResetForceSaveTime();
  }
}

bool SceneMain::AccountOfThisDevice(std::string& email, int& id, int& did2) const {
  const QuorvinAccountsBehavior* accounts = AppOf(*this).globals().quorvinAccountsBehavior.Get();
  if (!accounts || !accounts->hasAccount) return false;
  email = accounts->email;
  id = accounts->id;
  did2 = accounts->did2;
  return true;
}

bool SceneMain::AccountsTakeBack() {
  QuorvinAccountsBehavior* accounts = Globals::Get().quorvinAccountsBehavior.Get();
  return accounts && accounts->IsActive && accounts->IsShowing() &&
         !accounts->OnBackButtonPressed();
}

void SceneMain::CallbackForGameplaySaveFetched(bool success) {
  if (!success) return;
  // The merge changed options, records and goals in memory: every screen that shows them.
  SetupOptions();
  if (TheBoardGroups) {
    // The catalogue is rebuilt from the local map (a merged rating may open the bonus
    // group), so the merged records go there first; the slot keeps the old save until the
    // next save.
    TheBoardGroups->Save(QuorvinSave::Of(AppOf(*this).globals().saveManager, "The merge"));
    TheBoardGroups->ForceSetup();
  }
  if (TheStarsBehaviour) TheStarsBehaviour->SetTextStars();
  if (TheGoalListScreen) TheGoalListScreen->Setup();
}

}  // namespace game
