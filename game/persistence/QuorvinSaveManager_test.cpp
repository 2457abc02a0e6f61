/*
 * Checks what the save manager stores, loads and recovers, with slot texts built by Scramble and
 * read back by Unscramble. The tests of stored form and damage put texts into a preference store
 * and load them, often with a second manager, so the comparison covers the stored text and not
 * just memory. The order of owners is read from a log that Recorder objects share. The last test
 * runs a whole App on a delayed file writer and reads the preferences again after the App is gone.
 */
#include "game/persistence/QuorvinSaveManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

#include "engine/store/FileStore.h"
#include "game/persistence/SaveStartup.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/persistence/qEncryption.h"

namespace game {
namespace {

using engine::Json;
using ST = QuorvinSave::SaveType;
using Status = QuorvinSaveManager::LoadResult::Status;
namespace fs = std::filesystem;

std::string Scramble(const std::string& json) {
  return qEncryption::Encrypt(json, QuorvinSaveManager::ENCRYPT_KEY);
}
// The marker stands for a failed decode; being no JSON, it cannot be mistaken for one of the
// expected texts.
std::string Unscramble(const std::string& text) {
  return qEncryption::Decrypt(text, QuorvinSaveManager::ENCRYPT_KEY).value_or("<undecodable>");
}
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class TempDir {
 public:
  // The process id keeps parallel runs apart and the counter keeps directories of one run apart.
  // Whatever an ended process with the same id left behind is removed first.
  TempDir()
      : path_(fs::temp_directory_path() / fs::path("h-persist-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(counter_++))) {
    fs::remove_all(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

TEST(QuorvinSaveManager, SaveTextRoundTripsEveryKindInOrder) {
  testing::SaveTestApp t;
  t.save().SetInt("s.b.standard-001", 7);
  t.save().SetBool("s.o.QuickMatch", true);
  t.save().SetString("s.o.Tileset", "classic6 \"quoted\" \xC3\xA9\xF0\x9F\x98\x80");
  // The facade stores a float as text, so 0.4f comes out quoted below, while the plain 2.5 added
  // as JSON stays a number.
  t.save().SetFloat("s.o.MusicVolume", 0.4f);
  // 2 to the 40th is 1099511627776, too large for 32 bits, so the value has to come through as a
  // 64-bit integer.
  t.manager->AddSavegameItem("big", Json(int64_t{1} << 40), ST::Local);
  t.manager->AddSavegameItem("frac", Json(2.5), ST::Local);
  t.manager->AddSavegameItem("nothing", Json(), ST::Local);
  t.manager->SaveItems(false);

  EXPECT_EQ(Unscramble(*t.store().Get("save")),
            "{\"s.b.standard-001\":7,\"s.o.QuickMatch\":true,\"s.o.Tileset\":\"classic6 "
            "\\\"quoted\\\" \xC3\xA9\xF0\x9F\x98\x80\",\"s.o.MusicVolume\":\"0.4\",\"big\":"
            "1099511627776,\"frac\":2.5,\"nothing\":null}");
  auto again = t.NewManager();
  EXPECT_EQ(again->LoadItems(ST::Local).status, Status::Loaded);
  ASSERT_EQ(again->ListSaveItems.size(), t.manager->ListSaveItems.size());
  // Comparing by position checks that the order of the entries survives as well as their content.
  for (size_t i = 0; i < again->ListSaveItems.size(); ++i) {
    EXPECT_EQ(again->ListSaveItems.items()[i].ID, t.manager->ListSaveItems.items()[i].ID);
    EXPECT_EQ(again->ListSaveItems.items()[i].Value, t.manager->ListSaveItems.items()[i].Value);
  }
}

TEST(QuorvinSaveManager, TextsThatAreNotUtf8CannotSpoilTheSaveText) {
  testing::SaveTestApp t;
  // 0xFF never occurs in UTF-8, and 0xC3 starts a two-byte character whose second byte is missing.
  // Each becomes one U+FFFD, which is EF BF BD in UTF-8.
  t.save().SetString("bytes", "a\xFF\xC3");
  // These three bytes would encode U+D800, half of a surrogate pair, and are replaced as one unit
  // by a single U+FFFD.
  t.save().SetString("lone surrogate", "\xED\xA0\x80");
  t.save().SetInt("key \xFE", 1);
  t.manager->SaveItems(false);
  auto again = t.NewManager();
  EXPECT_EQ(again->LoadItems(ST::Local).status, Status::Loaded);
  EXPECT_EQ(*again->ListSaveItems.Find("bytes"), Json("a\xEF\xBF\xBD\xEF\xBF\xBD"));
  EXPECT_EQ(*again->ListSaveItems.Find("lone surrogate"), Json("\xEF\xBF\xBD"));
  EXPECT_TRUE(again->ListSaveItems.Contains("key \xEF\xBF\xBD"));
}

TEST(QuorvinSaveManager, ListFormIsWhatTheAccountsServerGetsAndReadsBack) {
  testing::SaveTestApp t;
  t.save().SetInt("a", 1);
  t.save().SetString("b", "x");
  EXPECT_EQ(Unscramble(t.manager->MakeOldSaveString(t.manager->ListSaveItems)),
            "[{\"ID\":\"a\",\"Value\":1},{\"ID\":\"b\",\"Value\":\"x\"}]");

  QuorvinSaveManager::ParseCounts counts;
  // The leading blank checks that the list form is recognised behind whitespace. All three
  // elements count as added: the unknown member "x" is ignored, and neither a missing "ID" nor a
  // missing "Value" drops an element.
  EXPECT_TRUE(t.manager->ParseJson(
      " [{\"ID\":\"r\",\"Value\":1,\"Value\":2,\"x\":0},{\"Value\":3},{\"ID\":\"q\"}]", ST::Cloud,
      &counts));
  EXPECT_EQ(counts.added, 3u);
  EXPECT_EQ(*t.manager->ListCloudSaveItems.Find("r"), Json(2));  // the last "Value" wins
  EXPECT_EQ(*t.manager->ListCloudSaveItems.Find(""), Json(3));   // no "ID": the empty key
  EXPECT_TRUE(t.manager->ListCloudSaveItems.Find("q")->IsNull());
  EXPECT_TRUE(t.manager->ListSaveItems.Contains("a"));  // other maps untouched
  EXPECT_FALSE(t.manager->ListSaveItems.Contains("r"));
}

TEST(QuorvinSaveManager, LoadingAddsToTheMapAndAnAbsentSlotChangesNothing) {
  testing::SaveTestApp t;
  t.manager->AddSavegameItem("keep", Json(1), ST::Cloud);
  EXPECT_EQ(t.manager->LoadItems(ST::Cloud).status, Status::Empty);
  EXPECT_EQ(t.manager->ListCloudSaveItems.size(), 1u);
  // The map grows from keep alone to keep and a, then to keep, a and b, while keep changes from 1
  // to 2: three entries in the end.
  t.store().Set("c.save", Scramble("{\"a\":1,\"keep\":2}"));
  t.manager->LoadItems(ST::Cloud);
  t.store().Set("c.save", Scramble("[{\"ID\":\"b\",\"Value\":true}]"));
  t.manager->LoadItems(ST::Cloud);
  EXPECT_EQ(t.manager->ListCloudSaveItems.size(), 3u);
  EXPECT_EQ(*t.manager->ListCloudSaveItems.Find("keep"), Json(2));
  EXPECT_TRUE(t.manager->ListSaveItems.empty());
  t.store().Set("k.save", Scramble("{\"k\":5}"));
  t.manager->LoadItems(ST::QuorvinAccounts);
  EXPECT_EQ(*t.manager->ListQuorvinAccountsSaveItems.Find("k"), Json(5));
}

// A damaged slot must neither stop the game nor be lost: what can be read loads, and the text
// is copied aside before the next save replaces the slot.
TEST(QuorvinSaveManager, DamagedSlotLoadsWhatItCanAndIsKeptAside) {
  // Each case stops at another stage: decoding, the UTF-8 check, the JSON parser, the test for
  // object or list, and the check of the list elements. "/w==" is valid Base64 for the single byte
  // 0xFF. In the last case 7 is no object and the "ID" 3 is no text, so two of the four elements
  // load.
  struct Case {
    const char* name;
    std::string slotText;
    size_t loaded;
  } cases[] = {
      {"not Base64", "%%% not a save %%%", 0},
      {"not UTF-8", "/w==", 0},
      {"not JSON", Scramble("{\"a\":1"), 0},
      {"JSON of another shape", Scramble("42"), 0},
      {"list with foreign elements",
       Scramble("[{\"ID\":\"a\",\"Value\":1},7,{\"ID\":3,\"Value\":1},{\"ID\":\"b\",\"Value\":2}]"),
       2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    testing::SaveTestApp t(dir.path().string());
    testing::LogCollector log;
    t.store().Set("save", c.slotText);
    const auto result = t.manager->LoadItems(ST::Local);
    EXPECT_EQ(result.status, Status::Damaged) << c.name;
    EXPECT_EQ(t.manager->ListSaveItems.size(), c.loaded) << c.name;
    const fs::path aside = dir.path() / "save.broken-20240305-102030";
    EXPECT_EQ(result.keptAsideAt, aside.string()) << c.name;
    EXPECT_EQ(ReadFile(aside), c.slotText) << c.name;
    EXPECT_TRUE(log.Contains("Save slot 'save'")) << c.name;

    // The game goes on: the next save writes a good slot and the copy stays.
    t.save().SetInt("after", 1);
    t.manager->SaveItems(false);
    EXPECT_NE(Unscramble(*t.store().Get("save")), "<undecodable>") << c.name;
    EXPECT_EQ(ReadFile(aside), c.slotText) << c.name;
    // A second damaged load in the same second gets a name of its own.
    t.store().Set("save", c.slotText);
    EXPECT_EQ(t.manager->LoadItems(ST::Local).keptAsideAt, aside.string() + "-2") << c.name;
  }
}

// One changed character in the stored save text must not cost the player's progress: the
// slot of the preferences' backup (the file before the last write) loads in its place.
TEST(QuorvinSaveManager, DamagedSlotLoadsTheSlotOfTheBackup) {
  // The first change breaks the Base64 itself. The cut rounds down to a multiple of four, 100
  // characters becoming 48, so what is left still has a valid Base64 length. The third swaps one
  // Base64 character for another, and the fault shows only after decoding.
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"a character that is not Base64", [](std::string& t) { t[t.size() / 2] = '%'; }},
      {"cut short", [](std::string& t) { t.resize(t.size() / 2 / 4 * 4); }},
      {"first character changed", [](std::string& t) { t[0] = t[0] == 'A' ? 'B' : 'A'; }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const fs::path prefs = dir.path() / "prefs.json";
    std::string firstSave;
    {
      engine::FileStore store(folder);
      QuorvinSaveManager m(store, folder);
      m.AddSavegameItem("s.b.standard/001", Json(3), ST::Local);
      m.SaveItems(false);
      store.Flush();
      store.Sync();  // this file becomes the backup at the next write
      firstSave = *store.Get("save");
      // Goes into the second save only, the one damaged below, so its absence after the load
      // proves that the backup was used.
      m.AddSavegameItem("s.b.standard/002", Json(2), ST::Local);
      m.SaveItems(false);
      store.Flush();
    }
    engine::PrefsFileRead onDisk = engine::ReadPrefsFile(prefs.string());
    std::string damaged = onDisk.values["save"];
    c.damage(damaged);
    Json file = Json::MakeObject();
    file.Set("save", damaged);
    std::ofstream(prefs, std::ios::binary) << file.Dump();
    {
      testing::LogCollector log;
      engine::FileStore store(folder);
      QuorvinSaveManager m(store, folder);
      const auto result = m.LoadItems(ST::Local);
      EXPECT_EQ(result.status, Status::FromBackup) << c.name;
      EXPECT_EQ(m.ListSaveItems.size(), 1u) << c.name;
      EXPECT_EQ(m.ListSaveItems.Find("s.b.standard/002"), nullptr) << c.name;
      EXPECT_TRUE(m.ListSaveItems.Find("s.b.standard/001") &&
                  *m.ListSaveItems.Find("s.b.standard/001") == Json(3))
          << c.name;
      EXPECT_EQ(ReadFile(result.keptAsideAt), damaged) << c.name;
      EXPECT_TRUE(log.Contains("from the backup")) << c.name;
      // Writes what came from the backup over the damaged slot, which is what lets the next start
      // load normally.
      m.SaveItems(false);
      store.Flush();
    }
    // The file with the damaged slot never became the backup, and the next start reads clean.
    EXPECT_EQ(engine::ReadPrefsFile(prefs.string() + ".bak").values["save"], firstSave) << c.name;
    engine::FileStore store(folder);
    EXPECT_EQ(QuorvinSaveManager(store, folder).LoadItems(ST::Local).status, Status::Loaded)
        << c.name;
  }
}

TEST(QuorvinSaveManager, DamagedSlotWithoutDataFolderIsKeptInThePreferences) {
  // With no folder given, KeepAside takes its preference branch, and the copy's name begins with
  // the slot's own name, k.save.
  testing::SaveTestApp t;
  t.store().Set("k.save", "garbage");
  const auto result = t.manager->LoadItems(ST::QuorvinAccounts);
  EXPECT_EQ(result.status, Status::Damaged);
  EXPECT_EQ(t.store().Get("k.save.broken-20240305-102030"), "garbage");
}

// Plays both roles, owner and accounts client, so one shared log shows the order of calls across
// the two. All owners write the same key, and the value left there names the last one that ran.
struct Recorder : SaveOwner, AccountsSaveSink {
  Recorder(std::vector<std::string>& l, std::string n, QuorvinSaveManager* m = nullptr)
      : log(l), name(std::move(n)), manager(m) {}
  void Save(const QuorvinSave& save) override {
    log.push_back(name + ".Save");
    save.SetString("written by", name);
  }
  void Load(const QuorvinSave& /*save*/, ST type) override {
    // The slot is read before any owner loads.
    const bool slotRead = manager && manager->Map(type).Contains("from slot");
    log.push_back(name + ".Load" + std::to_string(static_cast<int>(type)) +
                  (slotRead ? "+slot" : ""));
  }
  void ServerSetSave(const std::string& text) override {
    // Eight characters are just enough to show [{"ID":", which tells the list form from the object
    // form.
    log.push_back(name + ".ServerSetSave " + Unscramble(text).substr(0, 8));
  }
  std::vector<std::string>& log;
  std::string name;
  QuorvinSaveManager* manager;
};

TEST(QuorvinSaveManager, SaveAndLoadRunTheOwnersInTheirOrder) {
  testing::SaveTestApp t;
  std::vector<std::string> log;
  QuorvinSaveManager& m = *t.manager;
  Recorder options(log, "options", &m), groups(log, "groups", &m), board(log, "board", &m),
      goals(log, "goals", &m), online(log, "online", &m), accounts(log, "accounts");
  // The steps are registered out of order, so the sequence in the log can come only from Save and
  // Load.
  m.SetOwner(SaveStep::Goals, &goals);
  m.SetOwner(SaveStep::OnlineOptions, &online);
  m.SetOwner(SaveStep::Board, &board);
  m.SetOwner(SaveStep::BoardGroups, &groups);
  m.SetOwner(SaveStep::Options, &options);
  m.SetAccountsClient(&accounts);

  m.Save(false, false);
  EXPECT_EQ(log, (std::vector<std::string>{"options.Save", "groups.Save", "goals.Save"}));
  // The slot holds what the last owner wrote: owners run before the slot is written.
  EXPECT_EQ(Unscramble(*t.store().Get("save")), "{\"written by\":\"goals\"}");

  log.clear();
  m.Save(true, true);
  EXPECT_EQ(log, (std::vector<std::string>{"options.Save", "groups.Save", "board.Save",
                                           "goals.Save", "accounts.ServerSetSave [{\"ID\":\""}));

  log.clear();
  t.store().Set("c.save", Scramble("{\"from slot\":1}"));
  // Cloud is 1 and Local is 0 in the entries of the log. The online owner gets Local and finds no
  // "from slot" there, because only the cloud map was filled.
  m.Load(ST::Cloud);
  EXPECT_EQ(log, (std::vector<std::string>{"options.Load1+slot", "groups.Load1+slot",
                                           "goals.Load1+slot", "online.Load0"}));

  // Unregistered steps are skipped.
  log.clear();
  m.SetOwner(SaveStep::BoardGroups, nullptr);
  m.SetAccountsClient(nullptr);
  m.Save(true, false);
  EXPECT_EQ(log, (std::vector<std::string>{"options.Save", "goals.Save"}));
}

TEST(QuorvinSaveManager, MainSceneStartCreatesOnceAndMergesAScheduledCloudSave) {
  testing::SaveTestApp t;
  t.store().Set("save", Scramble("{\"n\":1}"));
  t.store().Set("c.save", Scramble("{\"n\":2}"));
  std::shared_ptr<QuorvinSaveManager> slot;
  int created = 0;
  auto create = [&] {
    ++created;
    return t.NewManager();
  };
  bool scheduled = false;
  // Nothing is scheduled yet, so the cloud slot is left unread although it holds a value.
  LoadSaveAtMainSceneStart(slot, scheduled, create);
  ASSERT_TRUE(slot);
  EXPECT_EQ(*slot->ListSaveItems.Find("n"), Json(1));
  EXPECT_TRUE(slot->ListCloudSaveItems.empty());

  // A reloaded main scene keeps the manager and what it holds in memory.
  slot->AddSavegameItem("n", Json(5), ST::Local);
  scheduled = true;
  // A second read of the local slot would set n back to 1. The 5 shows that only the cloud slot
  // was read this time, and the flag has been cleared.
  LoadSaveAtMainSceneStart(slot, scheduled, create);
  EXPECT_EQ(created, 1);
  EXPECT_FALSE(scheduled);
  EXPECT_EQ(*slot->ListSaveItems.Find("n"), Json(5));
  EXPECT_EQ(*slot->ListCloudSaveItems.Find("n"), Json(2));
}

// Each replacement of the preferences file takes a while, as on a busy disk.
struct SlowFiles : engine::StoreFiles {
  // The pause is 40 milliseconds, meant to leave the first write still going on while the test
  // saves again and quits.
  std::string Replace(const std::string& path, const std::string& content) const override {
    ::usleep(40000);
    return StoreFiles::Replace(path, content);
  }
};

// The player quits while the writer is still writing an auto-save: the game waits for it,
// then writes the save the quit made, and the next start finds that one.
TEST(QuorvinSaveManager, QuitWhileAnAutoSaveIsWrittenKeepsTheLastSave) {
  TempDir dir;
  const std::string folder = dir.path().string();
  static const SlowFiles slow;
  {
    RunOptions o;
    o.dataDir = folder;
    engine::Backends over;
    over.store = std::make_unique<engine::FileStore>(folder, "prefs.json", slow);
    App app(o, std::move(over));
    auto manager = QuorvinSaveManager::CreateFor(app);
    app.globals().saveManager = manager;
    const QuorvinSave save(*manager);
    save.SetInt("s.b.standard-001", 1);
    manager->Save(false, true);
    app.services().store->Flush();  // as the auto-save does; the writer is at it now
    save.SetInt("s.b.standard-001", 2);
    save.SetInt("s.b.standard-002", 5);
    // No Flush follows, so this save reaches the file only if Quit writes it.
    manager->Save(false, true);
    app.runtime().Quit();
  }
  // A new store reads the file after the App has gone. The value 2 and the key ending in 002 were
  // set after the first flush, so finding both shows that the last save got there.
  engine::FileStore store(folder);
  QuorvinSaveManager m(store, folder);
  EXPECT_EQ(m.LoadItems(ST::Local).status, Status::Loaded);
  ASSERT_TRUE(m.ListSaveItems.Find("s.b.standard-002"));
  EXPECT_EQ(*m.ListSaveItems.Find("s.b.standard-001"), Json(2));
  EXPECT_EQ(*m.ListSaveItems.Find("s.b.standard-002"), Json(5));
}

}  // namespace
}  // namespace game
