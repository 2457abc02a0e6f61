// The accounts client: requests, the waiting routine and the processing of every answer.
// The panel's screens and buttons are in QuorvinAccountsBehaviorPanel.cpp.
#include "game/accounts/QuorvinAccountsBehavior.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/runtime/Services.h"
#include "engine/store/PrefsStore.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/TweenSequence.h"
#include "game/online/QuorvinExceptionHandler.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/qEncryption.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/TextManager.h"
#include "game/ui/TextFieldBehaviour.h"
#include "protocol/Shared.h"

namespace game {
namespace {

using RT = protocol::QuorvinCommon::RequestType;
using protocol::QuorvinCommon;
namespace shared = protocol::shared;

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

std::string Name(RT type) {
  return std::string(protocol::RequestTypeName(type));
}

// Item `i` of an answer as a number, or `fallback`.
int32_t ItemInt(const protocol::AnswerList& a, size_t i, int32_t fallback = -1) {
  // A short answer is not read past its end. The default -1 then fails the callers' checks, such
  // as id > 0 or number >= 0.
  if (i >= a.items.size()) return fallback;
  return Globals::TryParseInt(a.items[i], fallback);
}

// Uniform in [0, n) from the operating system's generator (rejection sampling, no modulo
// bias). Without a generator there is no safe password, so it fails loudly.
uint32_t OsUniformBelow(uint32_t n) {
  if (n <= 1) return 0;
  // The limit is a multiple of n, so each remainder is equally likely below it. For n = 10,
  // UINT32_MAX % 10 is 5 and the limit is 4294967290: the values 4294967290 to 4294967295 are
  // drawn again, and each digit keeps 429496729 values. A short read or an interrupted call also
  // just draws again.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % n;
  while (true) {
    uint32_t value = 0;
    const ssize_t got = getrandom(&value, sizeof value, 0);
    if (got == static_cast<ssize_t>(sizeof value)) {
      if (value < limit) return value % n;
    } else if (got < 0 && errno != EINTR) {
      throw std::runtime_error("the operating system's random generator failed");
    }
  }
}

// Must hold before the number in an answer is cast to RT, since the server's text can carry any
// integer.
bool IsRequestType(int value) {
  return value >= static_cast<int>(RT::None) && value <= static_cast<int>(RT::RemoveDevice);
}

}  // namespace

// Takes up to MAX_SHOWN_SERVER_TEXT characters, where a character is one byte plus the
// continuation bytes (10xxxxxx) after it. For the bytes C3 A9 21, the first round moves i to 2 and
// the second to 3, which makes two characters. A shorter text comes back whole.
std::string CutServerText(std::string_view text) {
  // Cut at a character boundary, so that the cut text is still UTF-8.
  size_t chars = 0, i = 0;
  while (i < text.size() && chars < QuorvinAccountsBehavior::MAX_SHOWN_SERVER_TEXT) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return std::string(text.substr(0, i));
}

QuorvinAccountsBehavior::QuorvinAccountsBehavior() : ScreenPanel("MENU ACCOUNT", false) {}
QuorvinAccountsBehavior::~QuorvinAccountsBehavior() = default;

double QuorvinAccountsBehavior::Now() const {
  return services().clock.Time();
}

// Missing online options count as switched off, and SendRequest then returns without a message.
bool QuorvinAccountsBehavior::Enabled() const {
  const auto& online = Globals::Get().onlineOptions;
  return online && online->qvraccenabled != 0;
}

void QuorvinAccountsBehavior::Awake() {
  Globals::Get().quorvinAccountsBehavior = ComponentRef<QuorvinAccountsBehavior>(this);
  RegisterCommands();
}

void QuorvinAccountsBehavior::OnDestroy() {
  // The response callback captures this, so the request has to be cancelled before the object goes
  // away. The save manager's pointer to this client is cleared for the same reason.
  www.Cancel();
  Globals& g = Globals::Get();
  if (g.saveManager) g.saveManager->SetAccountsClient(nullptr);
  // The global reference is cleared only while it still points here, so that another instance that
  // has registered itself since is left alone.
  if (g.quorvinAccountsBehavior.Get() == this) g.quorvinAccountsBehavior = {};
  app().commands().RemoveAll(this);
  ScreenPanel::OnDestroy();
}

void QuorvinAccountsBehavior::StartClient() {
  // Runs once. The online options and the save manager have to be in place by then, because the
  // address and the account keys are read here and a second call does nothing.
  if (started_) return;
  started_ = true;
  Globals& g = Globals::Get();
  if (g.saveManager) g.saveManager->SetAccountsClient(this);
  const std::string address = g.onlineOptions ? g.onlineOptions->qvraccaddress : std::string();
  // The address comes from the run's server; without one there is no accounts server.
  RequestURL = Globals::IsValidString(address, 3) ? Globals::GetHttpsUrl(address) : std::string();
  deviceID = hooks.deviceId ? hooks.deviceId() : std::string();
  const QuorvinSave save = Store();
  hasAccount = save.GetBool(KEY_HAS_ACCOUNT, false);
  if (hasAccount) {
    email = protocol::NormaliseEmail(save.GetString(KEY_EMAIL, ""));
    id = save.GetInt(KEY_ID, -1);
    did2 = save.GetInt(KEY_DID2, -1);
    savenumber = save.GetInt(KEY_SAVENUMBER, -1);
    // The stored savenumber must be read before this query, because ProcessGetSavenumber compares
    // the server's number with it to decide whether to fetch the save.
    ServerGetSave();
  }
}

void QuorvinAccountsBehavior::OnResume() {
  // The return to the foreground asks for the server's number (every 5 seconds at most).
  if (started_ && hasAccount) ServerGetSave();
}

// Requests ---------------------------------------------------------------------------------

void QuorvinAccountsBehavior::ServerGetSave() {
  if (!hasAccount) return;
  const double now = Now();
  if (now - timeLastSentGetSaveCall > MinWaitBetweenGetSaveCalls) {
    if (CallbackBeforeGameplayHasBeenFetched) CallbackBeforeGameplayHasBeenFetched();
    // Set before sending, so that a failure of this background query shows no message. It covers
    // this one request: ReceivedResponseCorrect and ReceivedResponseError both put it back to
    // None.
    nextAction = NextAction::IgnoreHttpErrors;
    // Counted from the query too, so that focus changes cannot send more than one a 5 s.
    timeLastSentGetSaveCall = now;
    SendRequest("", RT::GetSavenumber);
  } else {
    // No answer will follow a refused call, so the waiting overlay and the refresh flag are
    // cleared here.
    FadeOutWaiting();
    isInRefreshCall = false;
    Globals::Log("Qvr Acc Get Save called too often");
  }
}

void QuorvinAccountsBehavior::ServerSetSave(const std::string& saveData) {
  if (!hasAccount) return;
  // ProcessSetSave moves this time forward when the server answers with code 1. An upload that
  // fails leaves it alone, so the next attempt is not held back.
  if (Now() - timeLastSentSetSaveCall <= MinWaitBetweenSetSaveCalls) {
    Globals::Log("Qvr Acc Set Save called too often");
    return;
  }
  nextAction = NextAction::IgnoreHttpErrors;
  SendRequest(saveData, RT::SetSave);
}

void QuorvinAccountsBehavior::ResetForceSaveTime() {
  // Puts the last upload 300 seconds into the past, which lets the next ServerSetSave through as
  // long as its minimum wait is shorter than that.
  timeLastSentSetSaveCall = Now() - 5 * 60;
}

void QuorvinAccountsBehavior::ServerRegisterNewUser() {
  // Uses the email and userPwd fields, so both must be set before the call. ProcessRegisterNewUser
  // later stores the same email field with the account.
  SendRequest("", RT::RegisterNewUser, email, userPwd, deviceID);
}

void QuorvinAccountsBehavior::ServerLoginWithPwd(const std::string& theEmail,
                                                 const std::string& thePwd) {
  // The address given here goes only into the request. ProcessLoginWithPwd stores the email field,
  // so that field must hold the same address by the time the answer arrives.
  SendRequest("", RT::LoginWithPwd, theEmail, thePwd, deviceID);
}

void QuorvinAccountsBehavior::ServerRetrievePwd(const std::string& theEmail) {
  SendRequest("", RT::RetrievePwd, theEmail);
}

void QuorvinAccountsBehavior::ServerCheckDeviceIdForAccount(const std::string& theDeviceId) {
  SendRequest("", RT::CheckDeviceId, std::nullopt, std::nullopt, theDeviceId);
}

void QuorvinAccountsBehavior::ServerDeleteAccount() {
  if (!hasAccount) return;
  SendRequest("", RT::DeleteAccount);
}

void QuorvinAccountsBehavior::ServerRemoveDevice(const std::string& theDeviceId) {
  if (!hasAccount) return;
  FadeInWaiting();
  SendRequest("", RT::RemoveDevice, std::nullopt, std::nullopt, theDeviceId);
}

void QuorvinAccountsBehavior::RemoveAccountFromThisDevice() {
  // With a usable device id the server is asked first, and the account is forgotten only when
  // ProcessDeleteAccount receives code 1. Without one the server cannot be told which device to
  // remove, so the account is forgotten locally at once.
  const std::string fresh = hooks.deviceId ? hooks.deviceId() : std::string();
  if (Globals::IsValidString(fresh, 4)) {
    ServerRemoveDevice(fresh);
    return;
  }
  ForgetAccount(true);
  Invoke(0, [this] { ShowOkAfterDeletion("ACC REMOVED"); });
}

std::string QuorvinAccountsBehavior::GeneratePwd() {
  // An exception from OsUniformBelow passes through to the caller; no weaker generator steps in.
  return protocol::GeneratePwd(OsUniformBelow);
}

bool QuorvinAccountsBehavior::IsValidEmailAddress(std::string_view address) {
  if (address.empty()) return false;
  // Length and characters are checked on the normalised form, counted in bytes: 254 pass, 255 do
  // not. Any byte from 0x80 up is refused, so addresses with non-ASCII letters fail before the
  // shared check runs.
  const std::string normal = protocol::NormaliseEmail(address);
  if (normal.size() > 254) return false;
  for (char c : normal) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return protocol::IsValidEmailAddress(normal);
}

std::vector<std::pair<std::string, std::string>> QuorvinAccountsBehavior::BuildForm(
    const std::string& dataString, RequestType reqType, const std::string& theEmail,
    const std::string& thePwd, const std::string& theDeviceId) const {
  std::vector<std::pair<std::string, std::string>> form;
  auto add = [&form](std::string_view name, std::string value) {
    form.emplace_back(std::string(name), std::move(value));
  };
  // The type, data, ids and access key go with every request, with -1 as the ids while there is no
  // account. The other fields depend on the type: a login adds email, password and device id,
  // RetrievePwd only the email, GetSave only the device id.
  add(QuorvinCommon::KeyNameReqType, std::to_string(static_cast<int>(reqType)));
  add(QuorvinCommon::KeyNameReqData, reqType == RT::SetSave ? dataString : std::string());
  add(QuorvinCommon::KeyNameGid, std::string(shared::kGid));
  add(QuorvinCommon::KeyNamePid, std::to_string(id));
  add(QuorvinCommon::KeyNameDid2, std::to_string(did2));
  add(QuorvinCommon::KeyNameAccessKey,
      qEncryption::Encrypt(shared::kAccessObjectName, shared::kAccessObjectKey));
  const bool withEmail =
      reqType == RT::RegisterNewUser || reqType == RT::RetrievePwd || reqType == RT::LoginWithPwd;
  const bool withPwd = reqType == RT::RegisterNewUser || reqType == RT::LoginWithPwd;
  // Every request that names or touches an account proves the device.
  const bool withDevice = reqType != RT::RetrievePwd && reqType != RT::None;
  if (withEmail)
    add(QuorvinCommon::KeyNameEmail, qEncryption::Encrypt(theEmail, shared::kEmailKey));
  if (withPwd) add(QuorvinCommon::KeyNamePwd, qEncryption::Encrypt(thePwd, shared::kPwdKey));
  if (withDevice) {
    // A missing or unusable device id is sent as an encrypted "0", so the field itself is present
    // whenever the type calls for it.
    const std::string device = Globals::IsValidString(theDeviceId, 4) ? theDeviceId : "0";
    add(QuorvinCommon::KeyNameDeviceId, qEncryption::Encrypt(device, shared::kDeviceIdKey));
  }
  if (reqType == RT::SetSave) add(QuorvinCommon::KeyNameSavenumber, std::to_string(savenumber));
  return form;
}

void QuorvinAccountsBehavior::SendRequest(const std::string& dataString, RequestType reqType,
                                          std::optional<std::string> theEmail,
                                          std::optional<std::string> thePwd,
                                          std::optional<std::string> theDeviceId) {
  if (!Enabled()) return;
  // Nothing is sent here, so no answer is processed and no fetch callback runs. The message
  // appears only while the panel is showing, which keeps background queries quiet.
  if (RequestURL.empty() || !Globals::IsInternetAvailable()) {
    if (IsPanelShowing()) ShowOk("ACC NO INTERNET");
    FadeOutWaiting();
    return;
  }
  // Only an absent argument falls back to the field. An empty string that a caller passes is sent
  // as it is.
  const std::string mail = theEmail ? *theEmail : protocol::NormaliseEmail(email);
  const std::string pwd = thePwd ? *thePwd : userPwd;
  const std::string device = theDeviceId ? *theDeviceId : deviceID;
  engine::HttpRequest request;
  request.method = engine::HttpRequest::Method::Post;
  request.url = RequestURL;
  request.form = BuildForm(dataString, reqType, mail, pwd, device);
  request.max_body_bytes = MAX_ANSWER_BYTES;
  request.timeout_seconds = TIMEOUT_SECONDS;
  if (reqType == RT::SetSave) Globals::Log("Added savenumber: " + std::to_string(savenumber));
  // One request is tracked: a new one replaces the one in flight.
  www.Cancel();
  answer_.reset();
  // The old routine must stop along with its request, or two routines would poll the same answer_
  // and the older one could take the new answer.
  if (waiting_) StopRoutine(waiting_);
  // The callback only stores the response. WaitForRequest picks it up at its next poll, so all
  // processing runs inside the routine.
  www = services().http->Send(std::move(request),
                              [this](const engine::HttpResponse& r) { answer_ = r; });
  timeLastRequestSent = Now();
  // ReceivedResponseCorrect applies an answer only if its type equals this one, and the timeout
  // branch picks its message by it.
  lastRequestSent = reqType;
  ++requestsSent;
  waiting_ = StartRoutine(WaitForRequest());
  Globals::Log("Request sent: " + Name(reqType));
}

engine::Routine QuorvinAccountsBehavior::WaitForRequest() {
  while (true) {
    co_await engine::WaitSeconds{POLL_SECONDS};
    if (answer_) {
      // Moved into a local and cleared before processing, because a follow-up SendRequest resets
      // answer_ while the body is still in use.
      const engine::HttpResponse response = std::move(*answer_);
      answer_.reset();
      www.Release();
      // Cleared before processing as well: SendRequest stops the routine in waiting_, and an
      // answer that starts the next request would otherwise stop the very routine it is running
      // in.
      waiting_ = {};
      std::string error = response.error;
      // A status that is not a success counts as an error even when the transport reported none,
      // so a 500 becomes "HTTP 500" and its body is never parsed.
      if (error.empty() && !response.ok()) error = "HTTP " + std::to_string(response.status);
      if (!error.empty()) {
        ReceivedResponseError(error);
      } else {
        ReceivedResponseCorrect(response.body);
      }
      // An answer may have started the next request, whose overlay stays.
      if (!www.active()) FadeOutWaiting();
      co_return;
    }
    // Measured from the moment of sending and checked once per poll, so the timeout can fire up to
    // about one poll late. Only login and registration show a message; other requests just lose
    // the overlay.
    if (Now() - timeLastRequestSent > TIMEOUT_SECONDS) {
      www.Cancel();
      waiting_ = {};
      FadeOutWaiting();
      if (lastRequestSent == RT::LoginWithPwd) ShowOk("ACC LOGIN TIMEOUT");
      if (lastRequestSent == RT::RegisterNewUser) ShowOk("ACC CREATE TIMEOUT");
      Globals::Log("Request timed out: " + Name(lastRequestSent));
      co_return;
    }
  }
}

void QuorvinAccountsBehavior::ReceivedResponseError(const std::string& error) {
  if (nextAction != NextAction::IgnoreHttpErrors) {
    Globals::Log("ReceivedResponseError: '" + CutServerText(error) + "'");
    // The callback is looked up when the message is closed, not when the error arrives.
    ShowOk("ACC SERVER ERROR", [this] {
      if (CallbackOnServerError) {
        // Called through a copy, so that the callback may replace or clear CallbackOnServerError
        // without destroying the function that is running.
        auto callback = CallbackOnServerError;
        callback();
      }
    });
  }
  nextAction = NextAction::None;
}

void QuorvinAccountsBehavior::Report(const std::string& text) {
  const std::string line = "ReceivedResponseCorrect() " + text;
  Globals::Log(line);
  if (QuorvinExceptionHandler* handler = app().globals().exceptionHandler.Get()) {
    handler->CrashLog(line, "None", "");
  }
}

void QuorvinAccountsBehavior::ReceivedResponseCorrect(const std::string& body) {
  // Any successful HTTP response drops the error callback, even if its body turns out not to be a
  // list.
  CallbackOnServerError = nullptr;
  const std::string shown = CutServerText(body);
  // The body must be a list: "[", items, "]" (blanks around it allowed).
  const size_t first = body.find_first_not_of(" \t\r\n");
  const size_t last = body.find_last_not_of(" \t\r\n");
  // Once a first non-blank character exists, a last one exists too, so body[last] is in range. A
  // lone "[" fails because the same character would also have to be "]".
  if (first == std::string::npos || body[first] != '[' || body[last] != ']') {
    Report("Error decoding the www.text: " + shown);
    nextAction = NextAction::None;
    return;
  }
  const protocol::AnswerList a = protocol::ReadAnswerList(body);
  // A number outside the enum is replaced by CheckAccountActive, which the branches below report
  // as not handled. The log line at the end then shows that name too.
  const RT type = IsRequestType(a.type) ? static_cast<RT>(a.type) : RT::CheckAccountActive;
  if (a.type == 0) {
    Report("Received www.text not handled because Request Type is NONE: " + shown);
  } else if (!IsRequestType(a.type) || type == RT::CheckAccountActive ||
             type == RT::ResetProgress) {
    Report("Received www.text not handled: " + shown);
  } else if (type != lastRequestSent) {
    // An answer to another request than the one sent is never applied.
    Report("Received www.text not handled because it answers " + Name(type) + " and not " +
           Name(lastRequestSent) + ": " + shown);
  } else {
    switch (type) {
      case RT::GetSavenumber:
        ProcessGetSavenumber(a);
        break;
      case RT::GetSave:
        ProcessGetSave(a);
        break;
      case RT::SetSave:
        ProcessSetSave(a);
        break;
      case RT::CheckDeviceId:
        ProcessCheckDeviceId(a);
        break;
      case RT::LoginWithPwd:
        ProcessLoginWithPwd(a);
        break;
      case RT::RegisterNewUser:
        ProcessRegisterNewUser(a);
        break;
      case RT::RetrievePwd:
        ProcessRetrievePwd(a);
        break;
      case RT::DeleteAccount:
        ProcessDeleteAccount(a, false);
        break;
      case RT::RemoveDevice:
        // Removing a device and deleting the account share one handler; the flag selects the
        // messages and whether the deletion is marked for this device.
        ProcessDeleteAccount(a, true);
        break;
      default:
        break;
    }
  }
  Globals::Log("Received: " + Name(type) + ", " + std::to_string(a.code));
  // Also after a follow-up request: an HTTP failure of the GetSave that a number answer
  // started is shown.
  nextAction = NextAction::None;
}

// Processing ---------------------------------------------------------------------------------

QuorvinSave QuorvinAccountsBehavior::Store() const {
  return QuorvinSave::Of(app().globals().saveManager, "The accounts client");
}

void QuorvinAccountsBehavior::StoreAccountKeys() {
  // Writes the current fields, so id, did2 and email must already hold the new account. The save
  // number is not among them; ProcessGetSave and ProcessSetSave store it.
  const QuorvinSave save = Store();
  save.SetBool(KEY_DELETED_THIS_DEVICE, false);
  save.SetBool(KEY_HAS_ACCOUNT, true);
  save.SetString(KEY_EMAIL, email);
  save.SetInt(KEY_ID, id);
  save.SetInt(KEY_DID2, did2);
}

void QuorvinAccountsBehavior::ForgetAccount(bool deletedThisDevice) {
  // In memory only hasAccount changes here. The fields id, did2 and email keep their values, and a
  // caller that needs them cleared does so itself, as ProcessGetSavenumber does.
  hasAccount = false;
  const QuorvinSave save = Store();
  if (deletedThisDevice) save.SetBool(KEY_DELETED_THIS_DEVICE, true);
  save.SetBool(KEY_HAS_ACCOUNT, false);
  save.SetString(KEY_EMAIL, "");
  save.SetInt(KEY_ID, -1);
  save.SetInt(KEY_DID2, -1);
}

void QuorvinAccountsBehavior::ProcessGetSavenumber(const protocol::AnswerList& a) {
  if (a.code >= 0) {
    // A code of zero or more is the server's save number. With savenumber 7, an answer of 9
    // fetches the save, while 7 or less only restarts the wait between queries. Of the negative
    // codes, -2 makes the client forget the account and the rest change nothing.
    if (savenumber < a.code) {
      SendRequest("", RT::GetSave);
    } else {
      timeLastSentGetSaveCall = Now();
    }
  } else if (a.code == -2) {
    ForgetAccount(false);
    id = -1;
    did2 = -1;
    email.clear();
    if (IsPanelShowing() && contentMainWindow && contentMainWindow->active()) {
      ShowRegisterScreen();
    }
  }
}

bool QuorvinAccountsBehavior::LoadServerSave(const std::string& saveText) {
  auto manager = Globals::Get().saveManager;
  if (!manager) return false;
  const std::string slot = QuorvinSaveManager::SlotName(QuorvinSave::SaveType::QuorvinAccounts);
  // Checked before the slot is written, so a text that does not read leaves the previous content
  // in place and is kept aside instead.
  if (!QuorvinSaveManager::IsReadableSaveText(saveText)) {
    const std::string where = manager->KeepAside(slot, saveText);
    engine::Log::Error("The accounts server sent a save that does not read; it is kept at {}",
                       where);
    ShowOk("ACC SERVER ERROR");
    return false;
  }
  manager->store().Set(slot, saveText);
  manager->Load(QuorvinSave::SaveType::QuorvinAccounts);
  return true;
}

void QuorvinAccountsBehavior::ProcessGetSave(const protocol::AnswerList& a) {
  FadeOutWaiting();
  bool loaded = false;
  // The save text is item 2 and its number item 3. A missing number reads as -1 and leaves the
  // known one unchanged.
  if (a.code == 1 && a.items.size() > 2) {
    timeLastSentGetSaveCall = Now();
    const std::string& saveText = a.items[2];
    const int32_t number = ItemInt(a, 3);
    // The number is taken over only after the text has loaded. After a failed load the old, lower
    // number stays, so the next GetSavenumber answer asks for the save again.
    if (saveText.size() > 10 && LoadServerSave(saveText)) {
      if (number > 0) {
        Store().SetInt(KEY_SAVENUMBER, number);
        savenumber = number;
      }
      loaded = true;
    }
  }
  // Runs for every GetSave answer that gets this far, with false when nothing was loaded, so a
  // listener that waits for the result is released either way.
  if (CallbackGameplayHasBeenFetched) CallbackGameplayHasBeenFetched(loaded);
}

void QuorvinAccountsBehavior::ProcessSetSave(const protocol::AnswerList& a) {
  if (a.code != 1) return;
  const int32_t number = ItemInt(a, 2);
  timeLastSentSetSaveCall = Now();
  // A confirmed upload restarts the wait even without a usable number; the known number then stays
  // as it was.
  if (number >= 0) {
    savenumber = number;
    Store().SetInt(KEY_SAVENUMBER, number);
    if (auto manager = Globals::Get().saveManager) manager->Save(false, false);
  }
}

void QuorvinAccountsBehavior::ProcessCheckDeviceId(const protocol::AnswerList& a) {
  FadeOutWaiting();
  if (a.code == 1) {
    id = ItemInt(a, 2);
    did2 = ItemInt(a, 3);
    if (a.items.size() > 4 && a.items[4].size() > 1) {
      // A text that does not decrypt leaves email as it was. The check further down empties an
      // invalid address, but the account is still accepted, because the ids alone identify it.
      if (auto plain = qEncryption::Decrypt(a.items[4], shared::kEmailKey)) email = *plain;
    }
  }
  if (a.code == 1 && id > 0 && did2 > 0) {
    if (!IsValidEmailAddress(email)) email.clear();
    hasAccount = true;
    StoreAccountKeys();
    ShowManageScreen();
    // Starts from 0 so that any positive server number counts as newer. If this GetSave fails, a
    // later GetSavenumber answer of 3 still leads to a fetch, since 0 < 3.
    savenumber = 0;
    SendRequest("", RT::GetSave);
    return;
  }
  id = -1;
  did2 = -1;
  email.clear();
  ShowRegisterScreen();
}

void QuorvinAccountsBehavior::ProcessLoginWithPwd(const protocol::AnswerList& a) {
  if (a.code >= 1) {
    id = ItemInt(a, 2);
    did2 = ItemInt(a, 3);
    if (id > 0 && did2 > 0) {
      hasAccount = true;
      StoreAccountKeys();
      if (a.code == 1) {
        ShowManageScreen();
        savenumber = 0;
        SendRequest("", RT::GetSave);
        return;
      }
    }
  } else if (a.code == -1) {
    ShowOk("ACC LOGIN NOT CORRECT");
  } else if (a.code == 0) {
    ShowOk("ACC LOGIN NOT FOUND");
  } else {
    ShowOk("ACC SERVER ERROR");
  }
  // A refused login must not leave ids or the tried address behind, because later requests send
  // these fields.
  id = -1;
  did2 = -1;
  email.clear();
}

void QuorvinAccountsBehavior::ProcessRegisterNewUser(const protocol::AnswerList& a) {
  if (a.code == 0) {
    ShowOk("ACC REGISTER EXISTS");
    // Read before the screen changes, then put into the login field, so the player need not type
    // the address again.
    const std::string typed = inputRegisterEmail ? inputRegisterEmail->Text() : std::string();
    ShowLoginScreen();
    if (inputLoginEmail) inputLoginEmail->SetText(typed);
  } else if (a.code == 1) {
    id = ItemInt(a, 2);
    did2 = ItemInt(a, 3);
    if (id >= 0 && did2 >= 0) {
      hasAccount = true;
      StoreAccountKeys();
      ShowOk("ACC REGISTERED MSG");
      ShowManageScreen();
    }
  } else {
    ShowOk("ACC REGISTER ERROR");
  }
}

void QuorvinAccountsBehavior::ProcessRetrievePwd(const protocol::AnswerList& a) {
  FadeOutWaiting();
  // Returns before the retrieve view is closed, so that an unknown address can be corrected there.
  // The other results close it, and the address moves to the login field only when the mail was
  // sent.
  if (a.code == 0) {
    ShowOk("ACC RETRIEVE NOT FOUND");
    return;
  }
  ShowOk(a.code == 1 ? "ACC RETRIEVE MAIL SENT" : "ACC RETRIEVE ERROR");
  if (subcontentRetrievePwd) subcontentRetrievePwd->SetActive(false);
  if (a.code == 1 && inputLoginEmail && inputRetrievePwdEmail) {
    inputLoginEmail->SetText(inputRetrievePwdEmail->Text());
  }
}

void QuorvinAccountsBehavior::ProcessDeleteAccount(const protocol::AnswerList& a,
                                                   bool removeDevice) {
  FadeOutWaiting();
  // Anything but code 1 keeps the account on this device, so a refused request can be tried again.
  if (a.code == 1) {
    ForgetAccount(removeDevice);
    ShowOkAfterDeletion(removeDevice ? "ACC REMOVED" : "ACC DELETED");
  } else {
    ShowOk(removeDevice ? "ACC NOT REMOVED" : "ACC NOT DELETED");
  }
}

// Messages -----------------------------------------------------------------------------------

void QuorvinAccountsBehavior::ShowOk(const std::string& textId, std::function<void()> onClose) {
  Globals::Log("Accounts message: " + textId);
  // Without the showOk hook the message is only logged and onClose is dropped, so the steps placed
  // in it, such as CallbackOnServerError or closing the menu, do not run.
  if (hooks.showOk) hooks.showOk(Text(textId), std::move(onClose));
}

void QuorvinAccountsBehavior::ShowOkAfterDeletion(const std::string& textId) {
  // The delete view and the game menu close only after the player has dismissed the message.
  ShowOk(textId, [this] {
    if (subcontentDeleteAccount) subcontentDeleteAccount->SetActive(false);
    if (hooks.closeGameMenu) hooks.closeGameMenu();
  });
}

}  // namespace game
