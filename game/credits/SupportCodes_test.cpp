/*
 * Runs typed codes through SupportCodes against a recording host, a fake HTTP client and a real
 * save manager and board list. A test sets the host's answers, calls Try, and then looks at the
 * messages, the recorded requests and the stored saves. Requests are recorded when sent, but their
 * callbacks run only at Poll, so what follows an answer can be checked only after polling. Each
 * test gets a fresh fixture, while the folders under the temporary directory can outlive a run.
 */
#include "game/credits/SupportCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/net/FakeHttp.h"
#include "game/catalogue/CatalogueTestSupport.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/qEncryption.h"
#include "protocol/Shared.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using ST = QuorvinSave::SaveType;
// Put before every path by SiteUrl; the prepared answers must use the same prefix to match the
// request.
constexpr const char* kSite = "https://site.test";

// Answers every question of the codes and records what they did.
class RecordingHost : public CreditsHost {
 public:
  std::vector<std::string> messages;
  bool network = true;
  bool quit = false;
  int saves = 0;
  bool boardCanReset = true;
  // One switch for all three ad calls; off by default, so the ad codes are refused until a test
  // turns it on.
  bool adScheduler = false;
  int codeFileChecks = 0;
  engine::FakeHttp http;
  QuorvinSaveManager* manager = nullptr;
  BoardGroupList* boards = nullptr;
  std::string dataFolder;
  std::optional<AccountLine> account;

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // Answers at once with no code; the tests here hand their text straight to Try.
  void AskForCode(std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);
  }
  bool HasNetwork() const override { return network; }
  std::string SiteUrl(std::string_view path) const override {
    return std::string(kSite) + std::string(path);
  }
  engine::HttpClient* Http() override { return &http; }
  std::string DataFolder() const override { return dataFolder; }
  // Filled by position: identifier, model, kind, operating system, platform. The expected texts in
  // the tests below depend on this order.
  DeviceReport Device() const override {
    return {"0123456789ABCDEF0123456789ABCDEF", "Test Box", "Desktop", "Linux 6", "PC"};
  }
  std::optional<AccountLine> Account() const override { return account; }
  QuorvinSaveManager* SaveManager() override { return manager; }
  // Counts the call and also really saves, so a test can check both how often a code saves and
  // what is stored.
  void SaveGame() override {
    ++saves;
    if (manager) manager->Save(true, true);
  }
  // Only records the request. The manager stays usable, so tests can inspect it after the "quit".
  void ForgetSaveManagerAndQuit() override { quit = true; }
  bool CheckCodeFile() override {
    ++codeFileChecks;
    return true;
  }
  bool RunAdIntegrationCheck() override { return adScheduler; }
  bool ShowTestInterstitial() override { return adScheduler; }
  bool ShowTestBanner() override { return adScheduler; }
  void ShowRateMessage() override { messages.push_back("<rate>"); }
  BoardGroupList* Boards() override { return boards; }
  bool ResetCurrentBoard() override { return boardCanReset; }
};

// A save text as the site would hand it out: scrambled JSON of the local form.
std::string SaveText(const std::string& json) {
  return qEncryption::Encrypt(json, protocol::shared::kSaveKey);
}

// Members are built in the order they are declared and destroyed in reverse: the list needs the
// app inside c, and codes keeps a reference to host, so both must come after what they use.
class SupportCodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.manager = c.t.manager.get();
    host.boards = &list;
    list.Load(c.t.save(), ST::Local);
  }
  // Delivers the waiting answers and returns the newest message. Messages are not cleared, so if
  // an answer shows nothing, an older message comes back.
  std::string Answered() {
    host.http.Poll();
    return host.messages.empty() ? std::string() : host.messages.back();
  }
  // Valid only once a code has sent something; back() on an empty list is undefined.
  const engine::HttpRequest& LastRequest() const { return host.http.requests().back(); }

  testing::CatalogueTestApp c;
  BoardGroupList list{c.t.app};
  RecordingHost host;
  SupportCodes codes{host};
};

TEST_F(SupportCodesTest, BoardRanges) {
  // Completes 20 boards first, so that the reset has something to undo on both sides of its range.
  list.CompleteBoardsToFrom(1, 20);
  EXPECT_TRUE(codes.Try("resetboards-5,10"));
  EXPECT_EQ(host.messages, std::vector<std::string>{"Updated!"});
  for (int n = 1; n <= 20; ++n) {
    // Codes count boards from 1 and the list from 0, hence n - 1. Both ends belong to the range: 5
    // and 10 are reset, 4 and 11 stay complete.
    EXPECT_EQ(list.ListAllBoardDataItems[n - 1]->Completed, n < 5 || n > 10) << n;
  }
  // A range that does not parse is taken without a change or a word.
  host.messages.clear();
  EXPECT_TRUE(codes.Try("resetboards-one,two"));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(list.ListAllBoardDataItems[0]->Completed);

  EXPECT_TRUE(codes.Try("completeboards-30,31"));
  // Index 30 is board 31, the last of the range, and index 31 is board 32, the first one past it.
  EXPECT_TRUE(list.ListAllBoardDataItems[30]->Completed);
  EXPECT_FALSE(list.ListAllBoardDataItems[31]->Completed);
}

TEST_F(SupportCodesTest, WhatIsNotACode) {
  EXPECT_FALSE(codes.Try("hello"));
  // Without an ad scheduler the ad test codes are no codes either.
  EXPECT_FALSE(codes.Try("adtest"));
  EXPECT_FALSE(codes.Try("adbanner"));
  host.adScheduler = true;
  // The same text as just before is now accepted, so the refusal came from the host and not from
  // the parser.
  EXPECT_TRUE(codes.Try("adbanner"));
  // The board reset needs a board in play (or none).
  host.boardCanReset = false;
  EXPECT_FALSE(codes.Try("resetboard"));
  EXPECT_EQ(host.messages.back(), SupportCodes::kPlayBoardFirst);
  host.boardCanReset = true;
  EXPECT_TRUE(codes.Try("resetboard"));
  EXPECT_EQ(host.messages.back(), "Updated!");
  EXPECT_TRUE(codes.Try("online"));
  EXPECT_EQ(host.codeFileChecks, 1);
  EXPECT_TRUE(codes.Try("rate"));
  EXPECT_EQ(host.messages.back(), "<rate>");
}

TEST_F(SupportCodesTest, UploadSendsTheSaveUnderTheCode) {
  host.network = false;
  // Offline the code still counts as recognised, so Try is true; the player gets the message and
  // no request goes out.
  EXPECT_TRUE(codes.Try("x7qsave"));
  EXPECT_EQ(host.messages.back(), SupportCodes::kNoInternetSave);
  EXPECT_TRUE(host.http.requests().empty());

  host.network = true;
  // Capitals and blanks around the word check that the answer is trimmed and lowered before it is
  // compared.
  host.http.RespondText(std::string(kSite) + "/uploadsave.php", 200, " SUCCESS\n");
  EXPECT_TRUE(codes.Try("x7qsave"));
  const engine::HttpRequest& r = LastRequest();
  // An ASSERT, because the lines below index into the form and must not run on a shorter one.
  ASSERT_EQ(r.form.size(), 5u);
  EXPECT_EQ(r.form[0].first, "Save");
  EXPECT_EQ(r.form[0].second, c.t.manager->GetSaveAsString());
  EXPECT_EQ(r.form[1], (std::pair<std::string, std::string>{"Key", "s9Kd3VxP7a"}));
  EXPECT_EQ(r.form[2], (std::pair<std::string, std::string>{"Code", "x7q"}));
  EXPECT_EQ(r.form[3], (std::pair<std::string, std::string>{"Game", "Tessaroon"}));
  EXPECT_EQ(r.form[4].second, "Device: Test Box, Linux 6. Version: 2.4.8 - 57");
  EXPECT_EQ(Answered(), "Success!");

  // Any other answer is shown between quotes, cut to 200 characters.
  host.http.RespondText(std::string(kSite) + "/uploadsave.php", 200, std::string(500, 'e'));
  codes.Try("x7qsave");
  // Of the 500 characters 200 are left, and the quotes are added after the cut, so the message is
  // 202 long.
  EXPECT_EQ(Answered(), "'" + std::string(200, 'e') + "'");
}

TEST_F(SupportCodesTest, DownloadedSaveReplacesTheLocalOneKeepingThisDevicesAccount) {
  host.dataFolder = ::testing::TempDir() + "support-codes-download";
  // Clears what an earlier run left behind, which would spoil the count of kept saves at the end.
  fs::remove_all(host.dataFolder);
  c.t.manager = c.t.NewManager(host.dataFolder);
  c.t.app.globals().saveManager = c.t.manager;
  // The host holds a raw pointer, so it has to be moved to the new manager along with the globals.
  host.manager = c.t.manager.get();
  c.t.save().SetString("qvracc.email", "me@example.org");
  c.t.save().SetInt("s.stars", 5);
  c.t.manager->SaveItems(false);
  // The stored text before any download; refused answers must leave it exactly so, and the file
  // kept aside must equal it.
  const std::string before = c.t.store().Get("save").value();

  // Makes the save longer than the 100 bytes below which an answer is refused.
  const std::string padding(120, 'x');
  const std::string theirs =
      SaveText(R"({"s.stars":"42","qvracc.email":"them@example.org","pad":")" + padding + R"("})");
  const std::string url = std::string(kSite) + "/downloadsave.php";

  // Answers that must change nothing.
  for (const std::string& bad : {std::string("error"), std::string(" ERROR "), std::string("short"),
                                 std::string(300, '!')}) {
    // Each bad answer takes a different way out: the error word plain, then with blanks and
    // capitals, then a text of 5 bytes, and last 300 characters that are long enough but do not
    // decode.
    host.http.RespondText(url, 200, bad);
    EXPECT_TRUE(codes.Try("abcload"));
    EXPECT_EQ(Answered(), "Error!") << bad;
    EXPECT_EQ(c.t.store().Get("save").value(), before) << bad;
    EXPECT_FALSE(host.quit);
  }

  host.http.RespondText(url, 200, "\n" + theirs + "\n");
  EXPECT_TRUE(codes.Try("abcload"));
  EXPECT_EQ(LastRequest().form[1], (std::pair<std::string, std::string>{"Code", "abc"}));
  // Polled directly rather than through Answered, since a save that is taken shows no message.
  host.http.Poll();
  EXPECT_TRUE(host.quit);
  // The next start reads their progress with this device's own account keys.
  auto next = c.t.NewManager();
  next->LoadItems(ST::Local);
  // A missing key and a value that is not a string both read as empty, so the comparisons below
  // fail instead of dereferencing nothing.
  const auto valueOf = [&next](const char* key) {
    const auto item = next->GetSavegameItem(key, ST::Local);
    return item && item->Value.AsString() ? *item->Value.AsString() : std::string();
  };
  EXPECT_EQ(valueOf("s.stars"), "42");
  EXPECT_EQ(valueOf("qvracc.email"), "me@example.org");
  // The replaced save is kept aside in the data folder.
  int keptAside = 0;
  for (const auto& entry : fs::directory_iterator(host.dataFolder)) {
    // rfind with position 0 can match only at the start, so this tests the prefix.
    if (entry.path().filename().string().rfind("save.broken-", 0) == 0) {
      std::ifstream in(entry.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(text, before);
      ++keptAside;
    }
  }
  // Exactly one also shows that the four refused answers put nothing aside.
  EXPECT_EQ(keptAside, 1);
}

TEST_F(SupportCodesTest, MergeLoadsThroughTheCloudRulesAndQuits) {
  const std::string padding(120, 'x');
  host.http.RespondText(std::string(kSite) + "/downloadsave.php", 200,
                        SaveText(R"({"merged.key":"1","pad":")" + padding + R"("})"));
  EXPECT_TRUE(codes.Try("k2mmerge"));
  host.http.Poll();
  EXPECT_TRUE(host.quit);
  // The one save is the one TakeSave makes after merging; a plain download makes none.
  EXPECT_EQ(host.saves, 1);
  EXPECT_TRUE(c.t.manager->GetSavegameItem("merged.key", ST::Cloud).has_value());
  // The merged-in text must also have reached the store under the cloud slot's key, not just
  // memory.
  EXPECT_FALSE(c.t.store().Get("c.save").value_or("").empty());
}

TEST_F(SupportCodesTest, DeviceReportCarriesAHashNotTheIdentifier) {
  host.account = CreditsHost::AccountLine{"me@example.org", 7, 2};
  EXPECT_TRUE(codes.Try("device"));
  // Read without polling, because the form is recorded as soon as the request is sent.
  const std::string mail = LastRequest().form[0].second;
  EXPECT_EQ(mail.find("0123456789ABCDEF0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(mail.find("DeviceID: " +
                      SupportCodes::ShortDeviceHash("0123456789ABCDEF0123456789ABCDEF") + "\n"),
            std::string::npos);
  EXPECT_NE(mail.find("Game: Tessaroon - PC\n"), std::string::npos);
  EXPECT_NE(mail.find("Account: me@example.org (7, 2)\n"), std::string::npos);
  EXPECT_EQ(LastRequest().form[1].second, "mL4q8ZrT2w");
  // Appears although no answer has been delivered yet, as the device code does not wait for one.
  EXPECT_EQ(host.messages.back(), "OK!");

  host.network = false;
  codes.Try("device");
  EXPECT_EQ(host.messages.back(), SupportCodes::kNoInternetDevice);
}

TEST_F(SupportCodesTest, ResetCacheClearsBothCacheFolders) {
  host.dataFolder = ::testing::TempDir() + "support-codes-cache";
  for (const char* f : {"backgrounds", "tilesets"}) {
    fs::create_directories(fs::path(host.dataFolder) / f);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // code runs. Its name is arbitrary because whole folders are deleted.
    std::ofstream(fs::path(host.dataFolder) / f / "any-name-2x.bin") << "x";
  }
  std::ofstream(fs::path(host.dataFolder) / "prefs.json") << "{}";
  EXPECT_TRUE(codes.Try("resetcache"));
  EXPECT_FALSE(fs::exists(fs::path(host.dataFolder) / "backgrounds"));
  EXPECT_FALSE(fs::exists(fs::path(host.dataFolder) / "tilesets"));
  // A file beside the two folders must survive, so the deletion may not reach the data folder
  // itself.
  EXPECT_TRUE(fs::exists(fs::path(host.dataFolder) / "prefs.json"));
}

}  // namespace
}  // namespace game
