#pragma once
// The accounts client and its panel: one component of the main scene that holds the account
// state, builds every request, posts it to the accounts server, waits for the answer and acts
// on it; and the screens that start those requests (registration, login with the retrieve
// dialog, the account screen with the delete dialog, the waiting overlay, the notice strip).
//
// Decisions that are not obvious:
// - The device identifier is the account's credential: every request that touches an account
//   (GetSavenumber, GetSave, SetSave, DeleteAccount, RemoveDevice) carries it besides Pid and
//   Did2, and it lives only in the local preferences ("custom_adid"), never in the save store,
//   whose keys travel to the server and to other devices.
// - Answers are outside input. A body that is not a list, an answer for another request type
//   than the one in flight, or an answer above MAX_ANSWER_BYTES is reported and changes
//   nothing. A save text that the server returns is decoded and parsed before it is stored:
//   one that does not read keeps the current progress, is kept aside in the data folder as a
//   damaged slot would be, and the player sees the server error message.
// - Time limits (the 25-second time-out, the send limits) run on the game clock, which never
//   jumps with the wall clock.
// - Every text of the server that the player may see is cut to MAX_SHOWN_SERVER_TEXT
//   characters, and logs and reports carry at most that much of an answer.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/Http.h"
#include "engine/time/Routine.h"
#include "game/persistence/SaveOwner.h"
#include "game/ui/panels/ScreenPanel.h"
#include "protocol/Accounts.h"

namespace engine {
class Node;
class SlicedSprite;
class TextLabel;
}  // namespace engine

namespace game {

class ProgressButton;
class TextFieldBehaviour;
class TweenSequence;

class QuorvinAccountsBehavior : public ScreenPanel, public AccountsSaveSink {
 public:
  using RequestType = protocol::QuorvinCommon::RequestType;
  enum class NextAction { None, IgnoreHttpErrors };
  // Which of the panel's screens shows.
  enum class Screen { None, Register, Login, Manage };

  static constexpr double MinWaitBetweenSetSaveCalls = 60;
  static constexpr double MinWaitBetweenGetSaveCalls = 5;
  static constexpr double POLL_SECONDS = 0.15;
  static constexpr double TIMEOUT_SECONDS = 25;
  // A stored save is at most 4 MiB of Base64; the list around it is small.
  static constexpr size_t MAX_ANSWER_BYTES = (4u << 20) + 4096;
  static constexpr size_t MAX_SHOWN_SERVER_TEXT = 200;
  // The maker's help page for accounts.
  static constexpr std::string_view HELP_URL = "https://tessaroon.example/help/accounts";
  static constexpr const char* accessObject = "TessAccessObject";

  // Persisted keys.
  static constexpr const char* KEY_HAS_ACCOUNT = "qvracc.hasAccount";
  static constexpr const char* KEY_EMAIL = "qvracc.accEmail";
  static constexpr const char* KEY_ID = "qvracc.id";
  static constexpr const char* KEY_DID2 = "qvracc.did2";
  static constexpr const char* KEY_SAVENUMBER = "qvracc.savenumber";
  static constexpr const char* KEY_DELETED_THIS_DEVICE = "qvracc.deletedThisDevice";

  // What the panel asks of the scene; unset hooks are skipped.
  struct Hooks {
    // A message box with the given (translated) texts; `reply` gets true for OK or yes.
    std::function<void(const std::string& message, std::function<void()> onClose)> showOk;
    std::function<void(const std::string& message, const std::string& yes, const std::string& no,
                       std::function<void(bool)> reply)>
        showYesNo;
    std::function<void()> openOptions;
    std::function<void()> closeGameMenu;
    std::function<void(const std::string& event, const std::string& parameter)> analytics;
    std::function<bool(const std::string& url)> openUrl;
    // The fresh device identifier (the platform's, or the stored fallback).
    std::function<std::string()> deviceId;
  };
  Hooks hooks;

  QuorvinAccountsBehavior();
  ~QuorvinAccountsBehavior() override;

  // The client state ------------------------------------------------------------------------
  std::string RequestURL;
  std::string deviceID;
  bool hasAccount = false;
  std::string email;
  std::string userPwd;
  int32_t id = -1;
  int32_t did2 = -1;
  int32_t savenumber = -1;
  engine::HttpHandle www;
  double timeLastRequestSent = 0;
  RequestType lastRequestSent = RequestType::None;
  NextAction nextAction = NextAction::None;
  double timeLastSentSetSaveCall = -std::numeric_limits<double>::infinity();
  double timeLastSentGetSaveCall = -std::numeric_limits<double>::infinity();
  bool isInRefreshCall = false;
  std::function<void()> CallbackBeforeGameplayHasBeenFetched;
  std::function<void(bool)> CallbackGameplayHasBeenFetched;
  std::function<void()> CallbackOnServerError;
  // Requests posted this run (for the dump and the tests).
  int32_t requestsSent = 0;

  // The client's operations ----------------------------------------------------------------
  // Registers with the save manager and the globals, reads the stored account and, with one,
  // asks for the server's save number. Called once the local save has loaded.
  void StartClient();
  void ServerGetSave();
  void ServerSetSave(const std::string& saveData) override;
  void ResetForceSaveTime();
  void ServerRegisterNewUser();
  void ServerLoginWithPwd(const std::string& theEmail, const std::string& thePwd);
  void ServerRetrievePwd(const std::string& theEmail);
  void ServerCheckDeviceIdForAccount(const std::string& theDeviceId);
  void ServerDeleteAccount();
  void ServerRemoveDevice(const std::string& theDeviceId);
  void RemoveAccountFromThisDevice();
  bool HasAccount() const { return hasAccount; }

  // The six-character password of a registration, from the operating system's generator.
  static std::string GeneratePwd();
  static bool VerifyPwd(std::string_view letters) { return protocol::VerifyPwd(letters); }
  // The address rule: trimmed, lower-cased and without blanks, at most 254 characters, ASCII
  // only, then the expression (the length cap comes first: the standard library's matcher
  // recurses per character).
  static bool IsValidEmailAddress(std::string_view address);
  // The form fields of a request, in their order (also what the tests read).
  std::vector<std::pair<std::string, std::string>> BuildForm(const std::string& dataString,
                                                             RequestType reqType,
                                                             const std::string& theEmail,
                                                             const std::string& thePwd,
                                                             const std::string& theDeviceId) const;

  // The panel ------------------------------------------------------------------------------
  // Shows the panel (the options screen's accounts entry calls it); nothing when it shows.
  void Open();
  void OnShow() override;
  void OnHide() override;
  bool HasAds() const override { return false; }
  // True when the panel itself may close: a dialog or the login screen closes first.
  bool OnBackButtonPressed();
  void Init();
  void CloseAll();
  void ShowRegisterScreen();
  void ShowLoginScreen();
  void ShowManageScreen();
  void FadeInWaiting();
  void FadeOutWaiting();
  void PopupRefreshedAfterButtonPress();
  void PlayNotice(const std::string& text);

  void ButtonRegister();
  void AnsweredEmailQuestion(bool yes, const std::string& typed);
  void ButtonAlreadyHaveAccount();
  void ShowLogin();
  void ButtonSubmitLogin();
  void ButtonRetrievePwd();
  void ButtonSubmitRetrievePwd();
  void ButtonCancelResendPwd();
  void ButtonRefresh();
  void ButtonForceSave();
  void ButtonDeleteAccount();
  void ButtonDeleteAccount_Delete();
  void ButtonDeleteAccount_Remove();
  void ButtonDeleteAccount_Cancel();
  void ButtonHelp();

  // Builds the screens into the card's content; called once after ScreenPanel::Build.
  void BuildPanel();
  void LayoutPanel();
  // Steps each button's label down in size until it fits its button on one line, or on two at
  // the label size: every language's texts fit this way.
  void FitButtonLabels();
  // Each button's label with the width its button gives it.
  const std::vector<std::pair<engine::TextLabel*, float>>& ButtonLabels() const {
    return buttonLabels_;
  }
  Screen ScreenShown() const;
  bool IsWaitingShown() const;
  bool IsRetrieveShown() const;
  bool IsDeleteShown() const;
  bool IsNoticeShown() const;
  // The text field of the Part's name (inputRegisterEmail, ...), or null.
  TextFieldBehaviour* Field(std::string_view name) const;
  // Focuses one field (none for null) and types into it.
  void Focus(TextFieldBehaviour* field);
  TextFieldBehaviour* Focused() const { return focused_; }

  // Nodes of the panel (set by BuildPanel).
  engine::Node* contentMainWindow = nullptr;
  engine::Node* contentRegister = nullptr;
  engine::Node* contentLogin = nullptr;
  engine::Node* contentManage = nullptr;
  engine::Node* subcontentRetrievePwd = nullptr;
  engine::Node* subcontentDeleteAccount = nullptr;
  engine::Node* goTextAlreadyHaveAccount = nullptr;
  engine::Node* goRefreshButton = nullptr;
  engine::Node* goForceSaveButton = nullptr;
  engine::Node* spriteBackgroundWaiting = nullptr;
  engine::Node* transUpdatePopup = nullptr;
  engine::TextLabel* textUpdatePopup = nullptr;
  engine::TextLabel* textAccountEmail = nullptr;
  ProgressButton* progress = nullptr;
  TextFieldBehaviour* inputRegisterEmail = nullptr;
  TextFieldBehaviour* inputLoginEmail = nullptr;
  TextFieldBehaviour* inputLoginPassword = nullptr;
  TextFieldBehaviour* inputRetrievePwdEmail = nullptr;

  void Awake() override;
  void OnResume() override;
  void OnDestroy() override;

 private:
  void SendRequest(const std::string& dataString, RequestType reqType,
                   std::optional<std::string> theEmail = std::nullopt,
                   std::optional<std::string> thePwd = std::nullopt,
                   std::optional<std::string> theDeviceId = std::nullopt);
  engine::Routine WaitForRequest();
  void ReceivedResponseError(const std::string& error);
  void ReceivedResponseCorrect(const std::string& body);
  void Report(const std::string& text);
  void ProcessGetSavenumber(const protocol::AnswerList& a);
  void ProcessGetSave(const protocol::AnswerList& a);
  void ProcessSetSave(const protocol::AnswerList& a);
  void ProcessCheckDeviceId(const protocol::AnswerList& a);
  void ProcessLoginWithPwd(const protocol::AnswerList& a);
  void ProcessRegisterNewUser(const protocol::AnswerList& a);
  void ProcessRetrievePwd(const protocol::AnswerList& a);
  void ProcessDeleteAccount(const protocol::AnswerList& a, bool removeDevice);
  // A save text from the server, checked and merged; false when it did not read.
  bool LoadServerSave(const std::string& saveText);
  // The App's save store, where the account's keys live; an error (std::logic_error) before
  // the main scene made it.
  QuorvinSave Store() const;
  void StoreAccountKeys();
  void ForgetAccount(bool deletedThisDevice);
  void ShowOk(const std::string& textId, std::function<void()> onClose = nullptr);
  void ShowOkAfterDeletion(const std::string& textId);
  void ShakeField(TextFieldBehaviour* field);
  void SetScreen(Screen screen);
  void RegisterCommands();
  double Now() const;
  bool IsPanelShowing() const;
  bool Enabled() const;

  std::optional<engine::HttpResponse> answer_;
  engine::RoutineId waiting_;
  TextFieldBehaviour* focused_ = nullptr;
  std::vector<std::pair<engine::TextLabel*, float>> buttonLabels_;
  std::unique_ptr<TweenSequence> notice_;
  std::unique_ptr<TweenSequence> shake_;
  engine::TweenId waitingFade_;
  bool started_ = false;
};

// Cuts a server text to what the player and the logs are shown.
std::string CutServerText(std::string_view text);

}  // namespace game
