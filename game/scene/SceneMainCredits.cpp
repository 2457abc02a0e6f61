// The credits page as this scene hosts it: its support codes reach the message box, the save
// manager, the catalogue, the board, the online component and the maker's site through here.
#include <memory>

#include "engine/device/Device.h"
#include "engine/runtime/Services.h"
#include "engine/store/PrefsStore.h"
#include "game/ads/QuorvinAdSystem.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/credits/CreditsBehaviour.h"
#include "game/online/PlainText.h"
#include "game/online/QuorvinNetwork.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/platform/QvNativeLib.h"
#include "game/scene/SceneMain.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/TextManager.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/panels/ScreenPanel.h"

namespace game {
namespace {

using MB = MessageBoxBehaviour;

// Keeps nothing but the scene and looks up services, globals and panels at the moment of each
// call. Parts that may be absent are tested there, and the credits page gets an empty value, false
// or null instead.
class SceneCreditsHost final : public CreditsHost {
 public:
  explicit SceneCreditsHost(SceneMain& scene) : scene_(scene) {}

  // Without a message box the text is dropped silently; the caller is not told.
  void ShowMessage(const std::string& text) override {
    if (MB* box = scene_.TheMessageBoxBehaviour) {
      box->Show(MB::MSGBOX_TYPE::OK, text, Text("OK"), "", "", nullptr);
    }
  }

  // Runs two boxes in a row: a prompt, then the text entry opened from the prompt's callback. The
  // prompt's result is ignored, so closing it in whatever way leads on to the entry. This method
  // returns before the player has typed anything, and the code reaches the caller only through
  // done.
  void AskForCode(std::function<void(std::optional<std::string>)> done) override {
    MB* box = scene_.TheMessageBoxBehaviour;
    if (!box) return done(std::nullopt);
    // The text field of the message box stands in for the on-screen keyboard; codes hold
    // letters, digits, "-" and ",", so it takes any printable text.
    const std::string ok = Text("OK");
    // The captions are looked up here and captured by value, because the callbacks run after these
    // locals are gone.
    const std::string no = Text("NO");
    box->Show(MB::MSGBOX_TYPE::OK, CreditsBehaviour::kEnterCodeMessage, ok, "", "",
              [box, done, ok, no](MB::MSGBOX_RESULT) {
                box->Show(MB::MSGBOX_TYPE::TEXT, "", ok, no, "", [box, done](MB::MSGBOX_RESULT r) {
                  if (r == MB::MSGBOX_RESULT::CONFIRM) {
                    done(box->InputText());
                  } else {
                    // An empty optional means the entry was cancelled, which the caller can tell
                    // apart from a confirmed but empty text.
                    done(std::nullopt);
                  }
                });
              });
  }

  // A missing device service counts as being offline.
  bool HasNetwork() const override {
    const engine::Services& s = AppOf(scene_).services();
    return s.device && s.device->IsInternetAvailable();
  }

  // The path is appended to the origin exactly as given, with no slash put between them, so the
  // caller has to supply it. The result is empty without online options or when no origin can be
  // taken from the feed address; callers must check for that.
  std::string SiteUrl(std::string_view path) const override {
    // The maker's site is the content server's host.
    const auto& online = AppOf(scene_).globals().onlineOptions;
    if (!online) return {};
    const std::string origin = UrlOrigin(Globals::GetHttpsUrl(online->feedurl));
    return origin.empty() ? std::string() : origin + std::string(path);
  }

  engine::HttpClient* Http() override { return AppOf(scene_).services().http.get(); }

  std::string DataFolder() const override {
    const engine::Services& s = AppOf(scene_).services();
    return s.device ? s.device->DataFolder() : std::string();
  }

  // Fields whose service is absent keep their default values, so a report can be partly filled.
  // The kind has two values only: whatever IsPcBuild does not accept is reported as "Handheld".
  DeviceReport Device() const override {
    engine::Services& s = AppOf(scene_).services();
    DeviceReport d;
    if (s.store) d.identifier = QvNativeLib().GetAdvertisingID(*s.store, s.random);
    if (s.device) {
      d.model = s.device->Model();
      d.operatingSystem = s.device->OperatingSystem();
    }
    const PlatformType type = AppOf(scene_).globals().platformType;
    d.kind = Globals::IsPcBuild(type) ? "Desktop" : "Handheld";
    d.platform = std::string(PlatformTypeName(type));
    return d;
  }

  // AccountOfThisDevice fills the three fields through its arguments. When it returns false the
  // line is discarded, so no half-filled account gets out.
  std::optional<AccountLine> Account() const override {
    AccountLine line;
    if (!scene_.AccountOfThisDevice(line.email, line.id, line.did2)) return std::nullopt;
    return line;
  }

  QuorvinSaveManager* SaveManager() override { return AppOf(scene_).globals().saveManager.get(); }

  void SaveGame() override {
    if (QuorvinSaveManager* manager = SaveManager()) manager->Save(true, true);
  }

  // The order matters. Once the manager is reset, SaveManager() returns null and SaveGame does
  // nothing, so this host cannot write the old progress back. The store is then flushed so that
  // its pending values are on disk before the game is asked to quit.
  void ForgetSaveManagerAndQuit() override {
    App& app = AppOf(scene_);
    app.globals().saveManager.reset();
    if (app.services().store) app.services().store->Flush();
    app.RequestQuit();
  }

  // True says that there was a network component to ask, not that a code was found or accepted.
  bool CheckCodeFile() override {
    QuorvinNetwork* network = AppOf(scene_).globals().quorvinNetwork.Get();
    if (!network) return false;
    network->CheckCode();
    return true;
  }

  // The ad scheduler's test entry points; no codes while the game has no scheduler.
  bool RunAdIntegrationCheck() override {
    // The result tells only whether a scheduler exists, not how the check went; the two methods
    // below follow the same rule.
    QuorvinAdSystem* ads = scene_.AdSystem();
    if (ads) ads->RunIntegrationCheck();
    return ads != nullptr;
  }
  bool ShowTestInterstitial() override {
    QuorvinAdSystem* ads = scene_.AdSystem();
    if (ads) ads->ShowTestInterstitial();
    return ads != nullptr;
  }
  bool ShowTestBanner() override {
    QuorvinAdSystem* ads = scene_.AdSystem();
    if (ads) ads->ShowTestBanner();
    return ads != nullptr;
  }

  void ShowRateMessage() override {
    if (MB* box = scene_.TheMessageBoxBehaviour)
      box->Show(MB::MSGBOX_TYPE::RATE, "", "", "", "", nullptr);
  }

  BoardGroupList* Boards() override { return scene_.TheBoardGroups.get(); }

  // Refuses with false while a board is in a state other than PLAYING or NONE. No board at all is
  // accepted, and true is also returned when there is no current record and so nothing to clear.
  bool ResetCurrentBoard() override {
    Board* board = scene_.TheBoard;
    if (board && board->BoardState != Board::BOARD_STATE::PLAYING &&
        board->BoardState != Board::BOARD_STATE::NONE) {
      return false;
    }
    if (BoardGroupList* boards = Boards()) {
      if (const auto& record = boards->boardList.CurrentBoardData) {
        // Both copies go: the record in memory and its entry in the save. Clearing just one would
        // leave the two disagreeing.
        record->ClearBoard();
        record->ClearSave(QuorvinSave::Of(AppOf(scene_).globals().saveManager, "A reset"));
      }
    }
    return true;
  }

 private:
  std::string Text(std::string_view id) const { return LookUpText(AppOf(scene_).globals(), id); }

  SceneMain& scene_;
};

}  // namespace

// Does nothing when the credits panel is not a ScreenPanel or has no content node yet. The host is
// made before the page because the page is built on a reference to it, and onShow is set last
// because it uses TheCreditsPage without a null check.
void SceneMain::BuildCreditsPage(engine::Vec2 area) {
  auto* panel = dynamic_cast<ScreenPanel*>(TheCreditsBehaviour);
  if (!panel || !panel->content) return;
  creditsHost_ = std::make_unique<SceneCreditsHost>(*this);
  // The game:: prefix is needed: inside this method the plain name would find the member function
  // and not the free one.
  TheCreditsPage = game::BuildCreditsPage(panel->content, area, *creditsHost_);
  panel->onShow = [this] { TheCreditsPage->OnShow(); };
}

}  // namespace game
