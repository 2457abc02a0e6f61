// The accounts client and panel in the running game, against the scripted HTTP client: the
// fields of each request, the send limits, the answers good and bad, and the panel's flows.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/json/Json.h"
#include "engine/net/FakeHttp.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/FakeNetBackends.h"
#include "engine/store/PrefsStore.h"
#include "game/accounts/CloudSave.h"
#include "game/accounts/QuorvinAccountsBehavior.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/catalogue/BoardData.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/goals/GoalManager.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/persistence/qEncryption.h"
#include "game/scene/SceneLoad.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SceneMainTestSupport.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextBehavior.h"
#include "game/settings/TextLanguage.h"
#include "game/settings/TextManager.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/TextFieldBehaviour.h"
#include "protocol/Shared.h"

namespace game {
namespace {

using RT = protocol::QuorvinCommon::RequestType;
namespace shared = protocol::shared;
using Fields = std::map<std::string, std::string>;

// Runs the whole game against a scripted HTTP client and a fake device. The constructor only
// starts collecting log lines; a derived fixture calls Boot, and until then http, device and app
// are null and the helpers that use them must not be called.
class AccountsGame : public ::testing::Test {
 protected:
  explicit AccountsGame(std::string dataDir = {}) : dataDir_(std::move(dataDir)) {
    engine::Log::SetEcho(false);
    sink_ = engine::Log::AddSink(
        [this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
  }
  // This body runs before the members go, so the sink, which writes into log through this, is gone
  // before log is. The game is destroyed after the body, and its last lines are therefore not
  // collected.
  ~AccountsGame() override {
    engine::Log::RemoveSink(sink_);
    engine::Log::SetEcho(true);
  }

  // Builds a new game and points http and device at its fakes, so requests and scripted answers
  // start afresh with each call. References taken from the previous game, such as the one acc()
  // returns, end here. The collected log lines stay.
  void Boot() {
    engine::Backends b = engine::FakeNetBackends(http, device, dataDir_);
    app.reset();  // one game at a time on a data folder
    RunOptions o;
    o.seed = 3;
    o.dataDir = dataDir_;
    o.serverBase = "https://accounts.test";
    app = std::make_unique<App>(o, std::move(b));
    BootGame(*app);
    app->Run(3);
  }
  // Dereferences without a check, so it needs a booted game. Call it again after Boot instead of
  // keeping the reference.
  QuorvinAccountsBehavior& acc() { return *app->globals().quorvinAccountsBehavior.Get(); }
  // Turns seconds into frames at 60 a second. The added half rounds to the nearest frame: 0.15 s
  // gives 9.5, cut to 9 frames, where a product a hair below 9 would otherwise be cut to 8.
  void Seconds(double s) { app->Run(static_cast<int>(s * 60 + 0.5)); }
  const std::string& Url() { return acc().RequestURL; }

  // The accounts requests made so far, their fields by name.
  std::vector<Fields> Sent() {
    std::vector<Fields> out;
    for (const auto& r : http->requests()) {
      // Requests to other addresses are left out, so indexes into the result count accounts
      // requests only, not positions in http->requests().
      if (r.url != Url()) continue;
      Fields f;
      // The map sorts the names and keeps the last value of a repeated one. A test of the order of
      // fields has to read the request's form itself.
      for (const auto& [k, v] : r.form) f[k] = v;
      out.push_back(std::move(f));
    }
    return out;
  }
  std::vector<int> SentTypes() {
    std::vector<int> out;
    // A request without ReqType throws here, which fails the test instead of shortening the list.
    for (const Fields& f : Sent()) out.push_back(std::stoi(f.at("ReqType")));
    return out;
  }
  // Scripts a raw body with status 200. A query and the fetch it starts need different answers:
  // the tests set the first before the query is sent and the second before frames run, because the
  // fetch goes out during those frames.
  void Answer(const std::string& body, int delayPolls = 0) {
    http->RespondText(Url(), 200, body, delayPolls);
  }
  // Wraps the values in the protocol's answer list. The meaning of code depends on the type: for
  // GetSavenumber it is the server's save number itself, or a negative result, while for the
  // others used here it is the outcome and items holds the data.
  void Answer(RT type, int code, const std::vector<std::string>& items = {}) {
    Answer(protocol::MakeAnswerList(type, code, items));
  }
  // An account on this device, as a login leaves it.
  void GiveAccount(int32_t savenumber = 3) {
    // Only the fields in memory are set. Tests that depend on the stored account flag write
    // qvracc.hasAccount to the save themselves.
    acc().hasAccount = true;
    acc().email = "ann@example.com";
    acc().id = 7;
    acc().did2 = 2;
    acc().savenumber = savenumber;
  }
  std::string Message() {
    MessageBoxBehaviour* box = app->sceneMain()->TheMessageBoxBehaviour;
    // An empty string means that no box is open, so comparing with "" checks that the player was
    // told nothing.
    return box->CurrentItem ? box->CurrentItem->message : std::string();
  }
  std::string Text(const char* id) { return app->globals().textManager->GetText(id); }
  // Searches for a part of a line in everything logged since the fixture was made, earlier boots
  // included. A hit after a second Boot may therefore come from the first game.
  bool Logged(std::string_view text) const {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  static std::string Unscramble(const std::string& value, uint16_t key) {
    // A value that does not decrypt yields a readable marker, so the comparison fails with a clear
    // text and the test goes on.
    return qEncryption::Decrypt(value, key).value_or("<not scrambled>");
  }
  // A save text that carries one statistic.
  static std::string SaveWith(int32_t completed) {
    // Builds a JSON object with a single key and encrypts it as the game encrypts its own save:
    // SaveWith(9) carries the completed boards statistic with the value 9.
    return qEncryption::Encrypt("{\"" + std::string(GoalManager::KEY_NUM_COMPLETED_BOARDS) +
                                    "\":" + std::to_string(completed) + "}",
                                QuorvinSaveManager::ENCRYPT_KEY);
  }

  // Stays empty unless a fixture needs its data to outlive a game. Boot reads it, so it has to be
  // set before the first Boot.
  std::string dataDir_;
  std::vector<std::string> log;
  int sink_ = 0;
  // Both are set by Boot for the game it builds and are not to be used between app.reset() and the
  // next Boot.
  engine::FakeHttp* http = nullptr;
  engine::FakeDevice* device = nullptr;
  // Declared last and so destroyed first, while the members above still exist.
  std::unique_ptr<App> app;
};

class AccountsClient : public AccountsGame {
 protected:
  // The base class leaves this call to its derived classes because AccountsRestart must choose its
  // data folder before a game starts.
  AccountsClient() { Boot(); }
};

// Sends three different requests without running a frame between them; they are recorded when
// sent, so no answers are scripted. The account from GiveAccount(4) supplies the expected Pid 7,
// Did2 2 and SNumber 4.
TEST_F(AccountsClient, EveryRequestCarriesItsFieldsInOrderWithTheDeviceProof) {
  GiveAccount(4);
  const std::string device = acc().deviceID;
  ASSERT_EQ(device.size(), 32u);
  // Lifts the limit of one send a minute, so that the save below is certain to go out.
  acc().ResetForceSaveTime();
  app->globals().saveManager->Save(true, true);  // the accounts copy goes out
  acc().ServerCheckDeviceIdForAccount(device);
  acc().ServerRetrievePwd("ann@example.com");
  const std::vector<Fields> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);

  // Reads the raw form, since the maps from Sent have lost the order. The three requests above are
  // the client's latest, so the first of them, the SetSave, is third from the end.
  const auto& setSave = http->requests()[http->requests().size() - 3].form;
  std::vector<std::string> names;
  for (const auto& [k, v] : setSave) names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{"ReqType", "ReqData", "Gid", "Pid", "Did2",
                                             "AccessKey", "DeviceID", "SNumber"}));
  const Fields& s = sent[0];
  EXPECT_EQ(s.at("ReqType"), "3");
  EXPECT_EQ(s.at("Gid"), shared::kGid);
  EXPECT_EQ(s.at("Pid"), "7");
  EXPECT_EQ(s.at("Did2"), "2");
  EXPECT_EQ(s.at("SNumber"), "4");
  EXPECT_EQ(Unscramble(s.at("AccessKey"), shared::kAccessObjectKey), shared::kAccessObjectName);
  EXPECT_EQ(Unscramble(s.at("DeviceID"), shared::kDeviceIdKey), device);
  // The save sent is the whole local save, and the credential is not in it.
  const std::string save = Unscramble(s.at("ReqData"), QuorvinSaveManager::ENCRYPT_KEY);
  EXPECT_NE(save.find("\"ID\":\"s.o."), std::string::npos);
  // The identifier is looked for as it stands and in lower case, so a copy stored with the other
  // spelling of its letters is found too.
  std::string lower = device;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  EXPECT_EQ(save.find(device), std::string::npos);
  EXPECT_EQ(save.find(lower), std::string::npos);
  EXPECT_EQ(save.find("custom_adid"), std::string::npos);

  EXPECT_EQ(sent[1].count("Email"), 0u);  // CheckDeviceId
  EXPECT_EQ(Unscramble(sent[1].at("DeviceID"), shared::kDeviceIdKey), device);
  EXPECT_EQ(Unscramble(sent[2].at("Email"), shared::kEmailKey), "ann@example.com");
  EXPECT_EQ(sent[2].count("DeviceID"), 0u);  // RetrievePwd names no account
  EXPECT_EQ(sent[2].at("ReqData"), "");
}

// Fixes the boundary at four characters: an empty text and "abc" go out as "0", "abcd" goes out
// unchanged. No account is set, which shows that this query does not need one.
TEST_F(AccountsClient, AShortDeviceIdentifierIsSentAsZero) {
  for (const char* id : {"", "abc"}) {
    acc().ServerCheckDeviceIdForAccount(id);
    EXPECT_EQ(Unscramble(Sent().back().at("DeviceID"), shared::kDeviceIdKey), "0") << id;
  }
  acc().ServerCheckDeviceIdForAccount("abcd");
  EXPECT_EQ(Unscramble(Sent().back().at("DeviceID"), shared::kDeviceIdKey), "abcd");
}

// Follows the limit through three states: a first send, a second one a second later that is
// refused and logged, and a third that passes after the reset.
TEST_F(AccountsClient, OneSendAMinuteUnlessTheForceSaveTimeWasReset) {
  GiveAccount();
  acc().ResetForceSaveTime();
  // Code 1 accepts the save and the item is its new number, so the local number goes from 3 to 5,
  // in memory and in the stored save.
  Answer(RT::SetSave, 1, {"5"});
  acc().ServerSetSave("abc");
  Seconds(1);
  EXPECT_EQ(acc().savenumber, 5);
  EXPECT_EQ(testing::SaveOf(*app).GetInt("qvracc.savenumber", -1), 5);
  acc().ServerSetSave("abc");
  EXPECT_TRUE(Logged("Qvr Acc Set Save called too often"));
  EXPECT_EQ(SentTypes(), (std::vector<int>{3}));
  acc().ResetForceSaveTime();
  acc().ServerSetSave("abc");
  EXPECT_EQ(SentTypes(), (std::vector<int>{3, 3}));
  // Without an account nothing goes out.
  acc().hasAccount = false;
  // With the limit lifted, only the missing account can be what holds this send back; the count
  // stays at two.
  acc().ResetForceSaveTime();
  acc().ServerSetSave("abc");
  EXPECT_EQ(SentTypes().size(), 2u);
}

// Asks for the server's save number and watches whether a fetch follows. With 5 here, the server's
// 5 and 4 lead to the query alone, type 4, and 6 leads to the fetch, type 1. A local -1 is below
// even 0, so that pair fetches as well.
TEST_F(AccountsClient, TheSaveIsFetchedOnlyWhenTheServersNumberIsLarger) {
  struct Case {
    int32_t local, server;
    std::vector<int> sent;
  };
  for (const Case& c :
       {Case{5, 5, {4}}, Case{5, 4, {4}}, Case{5, 6, {4, 1}}, Case{-1, 0, {4, 1}}}) {
    // A new game for each pair, because the five-second limit between queries would otherwise
    // refuse the second one, and the list of requests would carry over.
    Boot();
    GiveAccount(c.local);
    Answer(RT::GetSavenumber, c.server);
    acc().ServerGetSave();
    // The save text is empty on purpose: this test counts requests and does not look at what the
    // fetch brings.
    Answer(RT::GetSave, 1, {"", "0"});
    Seconds(1);
    EXPECT_EQ(SentTypes(), c.sent) << c.local << " " << c.server;
  }
}

// The test calls ServerGetSave once; the later queries come from Resume. The one about a second
// after the first is refused and logged, the one five seconds later goes out.
TEST_F(AccountsClient, NumberQueriesAtMostEveryFiveSecondsAlsoOnTheReturnToTheForeground) {
  GiveAccount();
  Answer(RT::GetSavenumber, 3);
  acc().ServerGetSave();
  Seconds(1);
  app->runtime().Pause();
  app->runtime().Resume();
  app->Run(2);
  EXPECT_EQ(SentTypes(), (std::vector<int>{4}));
  EXPECT_TRUE(Logged("Qvr Acc Get Save called too often"));
  Seconds(5);
  app->runtime().Pause();
  app->runtime().Resume();
  app->Run(2);
  EXPECT_EQ(SentTypes(), (std::vector<int>{4, 4}));
}

// Starts with 2 completed boards here and save number 1, against the server's 8. A save with 9
// raises the count to 9; one with 1 loads too, but the larger 2 stays. The ten-character text and
// the unreadable one change nothing.
TEST_F(AccountsClient, AFetchedSaveIsMergedShortOrDamagedOnesAreNot) {
  struct Case {
    std::string text;
    bool loaded;
    int32_t completed;  // after the fetch; 2 locally
  };
  const std::string damaged = "!!not-base64-at-all!!";
  for (const Case& c : {Case{SaveWith(9), true, 9}, Case{SaveWith(1), true, 2},
                        Case{"0123456789", false, 2}, Case{damaged, false, 2}}) {
    Boot();
    app->globals().goalManager->NumCompletedBoards = 2;
    // Writes the count of 2 to the local save before the fetch, so that stored and live values
    // agree when the merge starts.
    app->globals().saveManager->Save(false, false);
    GiveAccount(1);
    // An optional tells a callback that ran with false from one that did not run at all.
    std::optional<bool> fetched;
    // Takes the place of the callback that SceneMain installed, so the screens are not brought up
    // to date in this test; the next one leaves the scene's callback alone.
    acc().CallbackGameplayHasBeenFetched = [&](bool loaded) { fetched = loaded; };
    Answer(RT::GetSavenumber, 8);
    acc().ServerGetSave();
    Answer(RT::GetSave, 1, {c.text, "8"});  // for the fetch that the number starts
    Seconds(1);
    ASSERT_TRUE(fetched.has_value()) << c.text;
    EXPECT_EQ(*fetched, c.loaded) << c.text;
    EXPECT_EQ(app->globals().goalManager->NumCompletedBoards, c.completed) << c.text;
    // The number moves to 8 only with a loaded save. After a failed fetch it stays 1, still below
    // the server's number, so a later query can start the fetch again.
    EXPECT_EQ(acc().savenumber, c.loaded ? 8 : 1) << c.text;
    EXPECT_EQ(app->services().store->Get("k.save").has_value(), c.loaded) << c.text;
    if (c.text == damaged) {
      EXPECT_EQ(Message(), Text("ACC SERVER ERROR"));
      EXPECT_TRUE(Logged("does not read; it is kept at")) << c.text;
    }
  }
}

// Keeps the callback set in BuildAccountsPanel, so the fetch runs through
// CallbackForGameplaySaveFetched, which applies the options and rebuilds the catalogue.
TEST_F(AccountsClient, AMergedSaveShowsOnScreenAtOnce) {
  SceneMain& m = *app->sceneMain();
  // The clock must be hidden beforehand, or its being visible later would prove nothing.
  ASSERT_FALSE(m.TextTime->node().ActiveInHierarchy());
  GiveAccount(1);
  // Uses a list of ID and Value entries where SaveWith uses a plain object; the merge reads both.
  // The record's key writes the board as standard-004, while the catalogue calls it standard/004.
  const std::string save = qEncryption::Encrypt(
      R"([{"ID":"s.o.ShowTime","Value":true},{"ID":"s.o.ShowMatchesLeft","Value":true},)"
      R"({"ID":"s.b.standard-004","Value":111000042}])",
      QuorvinSaveManager::ENCRYPT_KEY);
  Answer(RT::GetSavenumber, 2);
  acc().ServerGetSave();
  Answer(RT::GetSave, 1, {save, "2"});
  Seconds(1);
  EXPECT_TRUE(app->globals().options->ShowTime);
  EXPECT_TRUE(m.TextTime->node().ActiveInHierarchy());
  EXPECT_TRUE(m.TextMatchesLeft->node().ActiveInHierarchy());
  // The record is in the rebuilt catalogue, and still there after the next save and load.
  auto completed = [&] {
    for (const auto& r : m.TheBoardGroups->ListAllBoardDataItems) {
      if (r->BoardFile == "standard/004") return r->Completed;
    }
    return false;
  };
  EXPECT_TRUE(completed());
  app->globals().saveManager->Save(false, false);
  // Saving and rebuilding once more would drop the record if the merge had put it only into the
  // catalogue's items and not into the data they are built from.
  m.TheBoardGroups->ForceSetup();
  EXPECT_TRUE(completed());
}

TEST_F(AccountsClient, AnswersThatAreNoListsOrAnswerAnotherRequestChangeNothing) {
  // A well-formed GetSavenumber answer with number 9, larger than the local 1. Only its length,
  // just over MAX_ANSWER_BYTES, keeps it from starting a fetch.
  const std::string huge =
      "[\"4\",\"9\",\"" + std::string(QuorvinAccountsBehavior::MAX_ANSWER_BYTES, 'A') + "\"]";
  for (const std::string& body : {std::string("<html>busy</html>"), std::string(""),
                                  protocol::MakeAnswerList(RT::GetSave, 1, {SaveWith(9), "9"}),
                                  protocol::MakeAnswerList(RT::CheckAccountActive, 1), huge}) {
    Boot();
    GiveAccount(1);
    Answer(body);
    acc().ServerGetSave();
    Seconds(1);
    // The query is the only request: none of these bodies may lead to a fetch, although two of
    // them carry the number 9.
    EXPECT_EQ(SentTypes(), (std::vector<int>{4})) << body.substr(0, 40);
    EXPECT_TRUE(acc().hasAccount);
    EXPECT_EQ(acc().savenumber, 1);
    EXPECT_FALSE(app->services().store->Get("k.save").has_value());
    // The request must be released after a bad answer too, not left open.
    EXPECT_FALSE(acc().www.active());
  }
  // The log is kept across the boots of the loop, so the lines of its separate games can be
  // checked together here. CheckAccountActive is type 10, hence the start of the last text.
  EXPECT_TRUE(Logged("ReceivedResponseCorrect() Error decoding the www.text: <html>busy</html>"));
  EXPECT_TRUE(Logged("because it answers GetSave and not GetSavenumber"));
  EXPECT_TRUE(Logged("ReceivedResponseCorrect() Received www.text not handled: [\"10\""));
}

TEST_F(AccountsClient, TheServerForgettingTheAccountDetachesThisDevice) {
  GiveAccount();
  // The stored flag is set to true first and read back with true as its default, so the false
  // expected below can only come from an actual write. The id is read with 0 as default for the
  // same reason.
  testing::SaveOf(*app).SetBool("qvracc.hasAccount", true);
  // In the place of the save number, -2 says that the server no longer knows the account.
  Answer(RT::GetSavenumber, -2);
  acc().ServerGetSave();
  Seconds(1);
  EXPECT_FALSE(acc().hasAccount);
  EXPECT_EQ(acc().id, -1);
  EXPECT_EQ(acc().email, "");
  EXPECT_FALSE(testing::SaveOf(*app).GetBool("qvracc.hasAccount", true));
  EXPECT_EQ(testing::SaveOf(*app).GetInt("qvracc.id", 0), -1);
}

// The same kind of failure is treated in two ways: a failed number query opens no message, while a
// failed fetch of a save already known to be newer does.
TEST_F(AccountsClient, HttpFailuresOfQueriesAreSilentOfTheFollowUpFetchShown) {
  GiveAccount(1);
  http->Respond(Url(), engine::HttpResponse{503, "", "", nullptr});
  acc().ServerGetSave();
  Seconds(1);
  EXPECT_EQ(Message(), "");
  // Waits out the five seconds between queries; without it the next one would be refused.
  Seconds(5);
  Answer(RT::GetSavenumber, 2);
  acc().ServerGetSave();
  // Set after the query has gone out, so the failure meets the fetch that the answer 2 starts.
  http->Respond(Url(), engine::HttpResponse{0, "", "connection refused", nullptr});
  Seconds(1);
  EXPECT_EQ(SentTypes(), (std::vector<int>{4, 4, 1}));
  EXPECT_EQ(Message(), Text("ACC SERVER ERROR"));
  EXPECT_TRUE(Logged("ReceivedResponseError: 'connection refused'"));
}

// The panel --------------------------------------------------------------------------------

class AccountsPanel : public AccountsGame {
 protected:
  AccountsPanel() { Boot(); }
  // Runs a second of frames after Activate, so that the opening and a query it makes can finish
  // before a test looks at the panel.
  void Open() {
    acc().Activate();
    Seconds(1);
  }
  // Invokes the button's registered command by name, as a press in the game would. A failed ASSERT
  // leaves only this function; the calling test goes on.
  void Press(const std::string& method) {
    ASSERT_TRUE(app->commands().Invoke("QuorvinAccountsBehavior." + method)) << method;
    app->Run(2);
  }
  // Serves both kinds of box: it closes an OK message and answers yes to a question, so it may
  // send the request that the question was about.
  void Confirm() {
    app->sceneMain()->TheMessageBoxBehaviour->ButtonConfirm();
    app->Run(2);
  }
  using Screen = QuorvinAccountsBehavior::Screen;
};

TEST_F(AccountsPanel, ADetachedDeviceOpensOnRegistrationAndRefusesAShortPasswordLocally) {
  // With this mark stored, opening the panel does not look the device up on the server and goes
  // straight to registration. Other tests set it to skip that request.
  testing::SaveOf(*app).SetBool("qvracc.deletedThisDevice", true);
  Open();
  EXPECT_EQ(acc().ScreenShown(), Screen::Register);
  EXPECT_TRUE(Sent().empty());
  acc().inputRegisterEmail->SetText("Ann@Example.com");
  Press("ButtonAlreadyHaveAccount");
  EXPECT_EQ(acc().ScreenShown(), Screen::Login);
  EXPECT_EQ(acc().inputLoginEmail->Text(), "Ann@Example.com");
  // Four characters are refused with a message before anything is sent; the six used further down
  // pass this check, so there only the address is at fault.
  acc().inputLoginPassword->SetText("ab12");
  Press("ButtonSubmitLogin");
  EXPECT_EQ(Message(), Text("ACC ENTER VALID PWD"));
  Confirm();
  // A bad address shakes the field and says nothing.
  acc().inputLoginEmail->SetText("ann@localhost");
  acc().inputLoginPassword->SetText("ab12cd");
  Press("ButtonSubmitLogin");
  // Nine frames in, the shake is still enlarging the field. Three seconds later the scale must be
  // back at exactly 1.
  Seconds(0.15);
  EXPECT_GT(acc().inputLoginEmail->node().localScale.x, 1.01f);
  EXPECT_EQ(Message(), "");
  Seconds(3);
  EXPECT_FLOAT_EQ(acc().inputLoginEmail->node().localScale.x, 1);
  EXPECT_TRUE(Sent().empty());
  // The password field never shows its characters.
  EXPECT_EQ(acc().inputLoginPassword->label->text(), "******");
}

// Traces a whole login: the device lookup, type 9, answers 0 for unknown, the login, type 6,
// returns account 7 and device number 2, and the fetch, type 1, follows directly without a number
// query.
TEST_F(AccountsPanel, ALoginEndsOnTheAccountScreenWithTheMergedProgress) {
  Answer(RT::CheckDeviceId, 0);
  Open();  // the device is looked up first, and is not known
  EXPECT_EQ(SentTypes(), (std::vector<int>{9}));
  EXPECT_EQ(acc().ScreenShown(), Screen::Register);
  Press("ShowLogin");
  acc().inputLoginEmail->SetText(" Ann@Example.com ");
  acc().inputLoginPassword->SetText("ab12cd");
  Answer(RT::LoginWithPwd, 1, {"7", "2"});
  Press("ButtonSubmitLogin");
  EXPECT_TRUE(acc().IsWaitingShown());
  // Scripted while the login is still waiting, so it is in place when the login's success starts
  // the fetch.
  Answer(RT::GetSave, 1, {SaveWith(12), "3"});
  Seconds(2);
  EXPECT_EQ(SentTypes(), (std::vector<int>{9, 6, 1}));
  const Fields login = Sent()[1];
  // The typed address goes out without its outer blanks but with its capitals; the address kept on
  // the device is in lower case.
  EXPECT_EQ(Unscramble(login.at("Email"), shared::kEmailKey), "Ann@Example.com");
  EXPECT_EQ(Unscramble(login.at("Pwd"), shared::kPwdKey), "ab12cd");
  EXPECT_EQ(acc().ScreenShown(), Screen::Manage);
  EXPECT_FALSE(acc().IsWaitingShown());
  EXPECT_TRUE(testing::SaveOf(*app).GetBool("qvracc.hasAccount", false));
  EXPECT_EQ(testing::SaveOf(*app).GetString("qvracc.accEmail", ""), "ann@example.com");
  EXPECT_EQ(testing::SaveOf(*app).GetInt("qvracc.did2", 0), 2);
  EXPECT_EQ(acc().savenumber, 3);
  EXPECT_EQ(app->globals().goalManager->NumCompletedBoards, 12);
  EXPECT_TRUE(acc().textAccountEmail->text().find("ann@example.com") != std::string::npos);
}

TEST_F(AccountsPanel, LoginAnswersAndTheTimeOut) {
  struct Case {
    int code;
    const char* message;
  };
  // The first three codes are server answers. 99 is this test's own mark for an answer that does
  // not come in time.
  for (const Case& c : {Case{-1, "ACC LOGIN NOT CORRECT"}, Case{0, "ACC LOGIN NOT FOUND"},
                        Case{-3, "ACC SERVER ERROR"}, Case{99, "ACC LOGIN TIMEOUT"}}) {
    Boot();
    testing::SaveOf(*app).SetBool("qvracc.deletedThisDevice", true);
    Open();
    Press("ShowLogin");
    acc().inputLoginEmail->SetText("ann@example.com");
    acc().inputLoginPassword->SetText("ab12cd");
    if (c.code == 99) {
      // A million polls lie far beyond the 26 seconds, 1560 frames, that this case runs, so the
      // panel's own time limit ends the wait.
      Answer(protocol::MakeAnswerList(RT::LoginWithPwd, 1, {"7", "2"}), 1000000);  // too late
    } else {
      Answer(RT::LoginWithPwd, c.code);
    }
    Press("ButtonSubmitLogin");
    Seconds(c.code == 99 ? 26 : 1);
    EXPECT_EQ(Message(), Text(c.message)) << c.code;
    EXPECT_FALSE(acc().IsWaitingShown()) << c.code;
    // The timed-out request must be dropped as well, so that its answer cannot log the device in
    // later.
    EXPECT_FALSE(acc().www.active()) << c.code;
    EXPECT_FALSE(acc().hasAccount) << c.code;
    if (c.code != 99) {
      EXPECT_EQ(acc().email, "") << c.code;
    }
  }
}

TEST_F(AccountsPanel, RegistrationAsksForTheAddressAndSendsAGeneratedPassword) {
  Answer(RT::CheckDeviceId, 0);
  Open();
  Press("ButtonRegister");  // an empty field shakes, nothing is asked
  EXPECT_EQ(Message(), "");
  // An address without a dot in its domain brings a message here, while the login screen only
  // shakes its field.
  acc().inputRegisterEmail->SetText("new@example");
  Press("ButtonRegister");
  EXPECT_EQ(Message(), Text("ACC INVALID EMAIL"));
  Confirm();
  acc().inputRegisterEmail->SetText(" New@Example.com");
  Press("ButtonRegister");
  EXPECT_NE(Message().find("New@Example.com"), std::string::npos);
  // Has to be scripted before Confirm, because confirming the question is what sends the
  // registration.
  Answer(RT::RegisterNewUser, 1, {"11", "1"});
  Confirm();
  Seconds(1);
  const Fields reg = Sent().back();
  EXPECT_EQ(reg.at("ReqType"), "2");
  EXPECT_EQ(Unscramble(reg.at("Email"), shared::kEmailKey), "new@example.com");
  // The player typed no password, so the six characters come from the game.
  EXPECT_EQ(Unscramble(reg.at("Pwd"), shared::kPwdKey).size(), 6u);
  EXPECT_EQ(Message(), Text("ACC REGISTERED MSG"));
  EXPECT_EQ(acc().ScreenShown(), Screen::Manage);
  EXPECT_EQ(testing::SaveOf(*app).GetInt("qvracc.id", 0), 11);
  // A taken address goes to the login screen with the address filled in.
  Boot();
  Answer(RT::CheckDeviceId, 0);
  Open();
  acc().inputRegisterEmail->SetText("old@example.com");
  Press("ButtonRegister");
  // Code 0 means that the address already has an account.
  Answer(RT::RegisterNewUser, 0);
  Confirm();
  Seconds(1);
  EXPECT_EQ(Message(), Text("ACC REGISTER EXISTS"));
  EXPECT_EQ(acc().ScreenShown(), Screen::Login);
  EXPECT_EQ(acc().inputLoginEmail->Text(), "old@example.com");
}

// Every button of the panel reads in the game's language and fits inside its button, in all
// fifteen tables.
TEST_F(AccountsPanel, EveryButtonTextFitsItsButtonInEveryLanguage) {
  for (int i = 0; i <= static_cast<int>(Globals::GAME_LANGUAGE_TYPE::LANGUAGE_KOREAN); ++i) {
    const auto language = static_cast<Globals::GAME_LANGUAGE_TYPE>(i);
    ChangeGameLanguage(*app, language);
    Open();
    const std::string name = Globals::GetLanguageString(language);
    // Without a fixed count the loop below would pass on an empty list, or miss a button that was
    // left out of it. A new button has to be counted here.
    ASSERT_EQ(acc().ButtonLabels().size(), 13u);
    for (const auto& [label, room] : acc().ButtonLabels()) {
      // The label carries the id of its text, so what it shows can be compared with the table of
      // the language just chosen. A label that kept the previous language fails here.
      const auto* id = label->node().GetComponent<TextBehavior>();
      ASSERT_NE(id, nullptr) << label->text();
      EXPECT_EQ(label->text(), Text(id->TextID.c_str())) << name << " " << id->TextID;
      EXPECT_FALSE(label->text().empty()) << name << " " << id->TextID;
      const engine::Vec2 block = label->Measure();
      EXPECT_GT(block.x, 0) << name << " " << id->TextID;
      EXPECT_LE(block.x, room + 0.5f) << name << " " << id->TextID << ": " << label->text();
      EXPECT_LE(label->LineCount(), 2) << name << " " << id->TextID << ": " << label->text();
      // Two lines at the label size still leave the button's margins.
      EXPECT_LE(block.y, 48.f) << name << " " << id->TextID << ": " << label->text();
    }
    // Closes the panel so that the next language starts from a real opening.
    acc().Hide(0, false);
    Seconds(1);
  }
}

TEST_F(AccountsPanel, RefreshTwiceQuicklySendsOneQueryAndTheNoticeSlides) {
  GiveAccount(3);
  testing::SaveOf(*app).SetBool("qvracc.hasAccount", true);
  Answer(RT::GetSavenumber, 3);
  Open();
  // Six seconds also take the test past the five-second limit, so the refresh below is free to
  // send its query.
  Seconds(6);  // the opening's notice has gone
  EXPECT_EQ(SentTypes(), (std::vector<int>{4}));
  Press("ButtonRefresh");
  Press("ButtonRefresh");
  EXPECT_TRUE(Logged("Too fast"));
  Seconds(0.5);
  EXPECT_EQ(SentTypes(), (std::vector<int>{4, 4}));
  EXPECT_TRUE(acc().IsNoticeShown());
  EXPECT_EQ(acc().textUpdatePopup->text(), Text("ACC UPD REFRESHED"));
  Seconds(5);
  EXPECT_FALSE(acc().IsNoticeShown());
  EXPECT_FALSE(acc().isInRefreshCall);
  EXPECT_FLOAT_EQ(acc().transUpdatePopup->localPosition.x, 750);
}

// OnBackButtonPressed returns false when it has used the press itself, to close a dialog or go
// back a screen, and true when nothing is left to close. AccountsTakeBack passes on the opposite.
TEST_F(AccountsPanel, RemovingTheDeviceDetachesItAndTheBackKeyClosesDialogsFirst) {
  GiveAccount(3);
  testing::SaveOf(*app).SetBool("qvracc.hasAccount", true);
  Answer(RT::GetSavenumber, 3);
  Open();
  Press("ButtonDeleteAccount");
  EXPECT_TRUE(acc().IsDeleteShown());
  EXPECT_FALSE(acc().OnBackButtonPressed());
  EXPECT_FALSE(acc().IsDeleteShown());
  Press("ButtonDeleteAccount");
  Press("ButtonDeleteAccount_Remove");
  EXPECT_EQ(Message(), Text("ACC CONFIRM REMOVE"));
  Answer(RT::RemoveDevice, 1);
  // The first box only asks; confirming it sends the removal, type 11. The second Confirm closes
  // the result message, and the panel goes with it.
  Confirm();
  Seconds(1);
  const Fields remove = Sent().back();
  EXPECT_EQ(remove.at("ReqType"), "11");
  EXPECT_EQ(Unscramble(remove.at("DeviceID"), shared::kDeviceIdKey), acc().deviceID);
  EXPECT_EQ(Message(), Text("ACC REMOVED"));
  EXPECT_FALSE(acc().hasAccount);
  EXPECT_TRUE(testing::SaveOf(*app).GetBool("qvracc.deletedThisDevice", false));
  Confirm();
  Seconds(1);
  EXPECT_FALSE(acc().IsActive);  // the panel closed with the menu
  // Opening again must add no request: the stored mark of the removal suppresses the device
  // lookup.
  const size_t before = Sent().size();
  Open();
  EXPECT_EQ(acc().ScreenShown(), Screen::Register);
  EXPECT_EQ(Sent().size(), before);
  // The login screen goes back to registration, its retrieve dialog first.
  Press("ShowLogin");
  // Three presses of the back key unwind this: the first closes the dialog, the second leaves the
  // login for registration, and the third is handed back to the caller.
  Press("ButtonRetrievePwd");
  EXPECT_FALSE(acc().OnBackButtonPressed());
  EXPECT_FALSE(acc().IsRetrieveShown());
  EXPECT_EQ(acc().ScreenShown(), Screen::Login);
  EXPECT_FALSE(acc().OnBackButtonPressed());
  EXPECT_EQ(acc().ScreenShown(), Screen::Register);
  EXPECT_TRUE(acc().OnBackButtonPressed());
}

class AccountsRestart : public AccountsGame {
 protected:
  // The folder is a member of this class and is made after the base, so its path cannot go through
  // the base constructor. The tests call Boot themselves, several times on the same folder.
  AccountsRestart() { dataDir_ = dir.path(); }
  testing::TempDataDir dir{"accounts"};
};

TEST_F(AccountsRestart, WithTheFeatureOffNothingIsSentNotEvenAtStart) {
  // The pass with 1 comes first and shows that this stored account does send a number query at
  // start. Without it, the silence of the second pass could come from a faulty setup.
  for (int enabled : {1, 0}) {
    Boot();
    testing::SaveOf(*app).SetBool("qvracc.hasAccount", true);
    testing::SaveOf(*app).SetInt("qvracc.id", 7);
    testing::SaveOf(*app).SetInt("qvracc.did2", 2);
    // The switch and the account are written to the save and the game is quit, because the
    // behaviour under test happens during the next start, which reads them from the folder.
    app->globals().onlineOptions->qvraccenabled = enabled;
    app->globals().onlineOptions->Save(testing::SaveOf(*app));
    app->globals().saveManager->Save(false, false);
    app->runtime().Quit();
    app.reset();
    Boot();
    // The second Boot brought a new HTTP client, so only requests of the restarted game are
    // counted.
    EXPECT_EQ(SentTypes(), enabled ? std::vector<int>{4} : std::vector<int>{}) << enabled;
    // Clears the removal mark, so that with the feature off it cannot be what keeps the opening
    // panel from sending.
    testing::SaveOf(*app).SetBool("qvracc.deletedThisDevice", false);
    acc().Activate();
    Seconds(1);
    EXPECT_EQ(SentTypes().size(), enabled ? 1u : 0u) << enabled;
  }
}

// A save that the cloud store brings during play waits in the cloud slot for the next start of
// the main scene, across a quit or a crash, and is merged there once; one that does not read
// changes nothing.
TEST_F(AccountsRestart, ACloudSaveArrivingDuringPlayIsMergedAtTheNextStartOnce) {
  Boot();
  SceneMain& m = *app->sceneMain();
  app->globals().goalManager->NumCompletedBoards = 2;
  app->globals().saveManager->Save(false, false);
  engine::PrefsStore& store = *app->services().store;
  // Counts the queued notices with the synced text; each comparison adds 1 or 0.
  auto popups = [&] {
    int n = 0;
    for (const auto& item : m.ThePopupMessageBehaviour->ListQueuedMessages) {
      n += item.Message == Text("CLOUD SYNCED");
    }
    return n;
  };

  // An unreadable text is refused before it reaches the cloud slot, so neither the slot nor the
  // schedule changes.
  EXPECT_FALSE(m.ReceiveCloudSave("!!not-base64-at-all!!"));
  EXPECT_FALSE(store.Has("c.save"));
  EXPECT_FALSE(app->globals().ScheduledCloudLoad);
  EXPECT_TRUE(Logged("does not read; kept at"));

  // The first notice after installation is the store's own sync and passes silently.
  EXPECT_TRUE(m.ReceiveCloudSave("  " + SaveWith(7) + "\r\n"));
  // The blanks and the line end around the text were removed: the slot holds exactly the encrypted
  // save.
  EXPECT_EQ(store.Get("c.save"), SaveWith(7));
  EXPECT_TRUE(app->globals().ScheduledCloudLoad);
  // Receiving the first save clears this flag, which is why the second one below adds a popup and
  // the first did not.
  EXPECT_FALSE(app->globals().options->FirstCloudSync);
  EXPECT_EQ(popups(), 0);
  EXPECT_TRUE(m.ReceiveCloudSave(SaveWith(9)));
  EXPECT_EQ(popups(), 1);
  Seconds(1);
  // Nothing is merged in the middle of play.
  EXPECT_EQ(app->globals().goalManager->NumCompletedBoards, 2);
  app->globals().saveManager->Save(false, true);
  app.reset();  // gone without its quit: the mark is in the preferences already

  Boot();
  // The start merged the waiting save: the local 2 became 9, the value of the later of the two
  // notices.
  EXPECT_EQ(app->globals().goalManager->NumCompletedBoards, 9);
  EXPECT_FALSE(app->globals().ScheduledCloudLoad);
  // The waiting mark is removed once the merged progress is saved; left in place, it would bring
  // the same save in again at the next start.
  EXPECT_FALSE(app->services().store->Has(cloudsave::kWaitingKey));
  // The merged value is saved; a later start merges nothing again.
  app->globals().goalManager->NumCompletedBoards = 4;  // as a support reset would
  // The merge keeps the larger count, so a repeated one would turn this 4 back into 9. Still
  // finding 4 after the restart proves that nothing was merged.
  app->globals().saveManager->Save(false, false);
  app->runtime().Quit();
  app.reset();
  Boot();
  EXPECT_EQ(app->globals().goalManager->NumCompletedBoards, 4);
}

TEST(AccountsPassword, SixCharactersFromTheOperatingSystemsGenerator) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string pwd = QuorvinAccountsBehavior::GeneratePwd();
    ASSERT_EQ(pwd.size(), 6u);
    // The two digits stand before or after the four letters, so the first character decides how to
    // split: 47abcd gives the letters abcd and the number 47, and abcd47 gives the same.
    const bool numberFirst = std::isdigit(static_cast<unsigned char>(pwd[0]));
    const std::string letters = numberFirst ? pwd.substr(2) : pwd.substr(0, 4);
    const std::string number = numberFirst ? pwd.substr(0, 2) : pwd.substr(4);
    EXPECT_TRUE(QuorvinAccountsBehavior::VerifyPwd(letters));
    // At least 10 means that the number has no leading zero and really takes two digits.
    EXPECT_GE(std::stoi(number), 10);
    seen.insert(pwd);
  }
  // More than 190 different values in 200 draws leaves room for at most nine repeats by chance.
  EXPECT_GT(seen.size(), 190u);  // not a seeded source that repeats
}

TEST(AccountsEmail, TheAddressRule) {
  struct Case {
    std::string address;
    bool valid;
  };
  // The address with 250 letters has 262 characters and an acceptable shape, so it is its length
  // that gets it refused.
  const Case cases[] = {
      {"  Ann.Lee@Example.COM ", true},
      {"ann lee@example.com", true},  // blanks are removed
      {"ann@localhost", false},
      {"", false},
      {"ann@", false},
      {"\xC3\xA5se@example.com", false},  // ASCII only
      {std::string(250, 'a') + "@example.com", false},
      {std::string(1 << 16, 'a') + "@example.com", false},  // capped before the expression
  };
  for (const Case& c : cases) {
    // The failure text shows 40 characters at most, since the longest address has more than
    // 65,000.
    EXPECT_EQ(QuorvinAccountsBehavior::IsValidEmailAddress(c.address), c.valid)
        << c.address.substr(0, 40);
  }
}

}  // namespace
}  // namespace game
