/*
 * Runs the preferences store against real files in a fresh temporary folder, and checks what is on
 * disk as well as what the store returns. Most tests follow one path: put a file in place, open a
 * store on the folder, change values, then read the files back or open a second store. Writes may
 * still be under way after Flush, so a test calls Sync, or lets the store be destroyed, before it
 * looks at the disk. Failures are produced by a replacement for the file operations, and crashes
 * by killing a child process. The text format is checked against the JSON reader and writer.
 */
#include "engine/store/FileStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// A missing file gives an empty string, the same as an empty one; the kill test relies on this
// while there is no backup yet.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& p, const std::string& s) {
  // The stream is a temporary, so the file is closed and its content written out when this
  // statement ends.
  std::ofstream(p, std::ios::binary) << s;
}

// Collects the log lines written while it lives.
class LogLines {
 public:
  // lines_ is declared before id_, so it already exists when the sink is registered and a line can
  // arrive.
  LogLines()
      : id_(Log::AddSink([this](LogLevel, std::string_view l) { lines_.emplace_back(l); })) {}
  ~LogLines() { Log::RemoveSink(id_); }
  int Count(const std::string& part) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  std::string All() const {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all;
  }

 private:
  std::vector<std::string> lines_;
  int id_;
};

class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tess-store-XXXXXX";
    // mkdtemp writes the unique name into tmpl itself, which is why it is an array and not a
    // pointer to a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // Runs after the test body, so a store local to the body has done its last write before the
  // folder goes.
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / "prefs.json"; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    // A folder is listed in no particular order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(FileStoreTest, RoundTripThroughTheFolder) {
  {
    FileStore s((dir_ / "new" / "sub").string());  // missing folders are created
    s.Set("boards/standard/001", "3");
    s.Set("name", "quote \" and \n newline, é");
    s.Set("gone", "x");
    s.Delete("gone");
    EXPECT_TRUE(s.Has("name"));
    EXPECT_FALSE(s.Has("gone"));
  }  // destruction writes
  // A second store on the folder knows only what the first one put on disk. No Flush was called,
  // so this also shows that the destructor saves pending changes.
  FileStore again((dir_ / "new" / "sub").string());
  EXPECT_EQ(again.Get("boards/standard/001"), "3");
  EXPECT_EQ(again.Get("name"), "quote \" and \n newline, é");
  EXPECT_FALSE(again.Has("gone"));
  EXPECT_EQ(again.All().size(), 2u);
  EXPECT_TRUE(again.moved_aside_to().empty());
  // No temporary file is left behind.
  EXPECT_EQ(
      std::vector<std::string>{"prefs.json"},
      std::vector<std::string>{fs::directory_iterator(dir_ / "new" / "sub")->path().filename()});
}

TEST_F(FileStoreTest, DamagedFileIsMovedAsideByteForByte) {
  // The first text is an object cut short. The second is valid JSON but an array, which cannot
  // hold keyed values and so counts as damage too.
  const std::string cases[] = {"{\"a\":\"1\",", "[\"a\",\"b\"]", "\x00\xff garbage", ""};
  for (const std::string& bad : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteFile(file(), bad);
    {
      FileStore s(dir_.string());
      EXPECT_TRUE(s.All().empty()) << bad;
      ASSERT_FALSE(s.moved_aside_to().empty()) << bad;
      EXPECT_NE(fs::path(s.moved_aside_to()).filename().string().find("prefs.json.broken-"),
                std::string::npos);
      EXPECT_EQ(ReadFile(s.moved_aside_to()), bad);
      s.Set("k", "v");
      s.Flush();
      s.Sync();
    }
    // There is no .bak here: the damaged file was renamed away, so the first write found no
    // current file to keep.
    EXPECT_EQ(Names().size(), 2u) << bad;  // the new file and the kept broken one
    EXPECT_EQ(FileStore(dir_.string()).Get("k"), "v");
  }
}

TEST_F(FileStoreTest, ValuesThatAreNotStringsAreSkippedAndTheRestKept) {
  const std::string text = R"({"a":"1","extra":5,"list":[1],"b":"2"})";
  WriteFile(file(), text);
  LogLines log;
  FileStore s(dir_.string());
  // The numbers and lists are dropped one by one: "extra" and "list" go, "a" and "b" stay, and the
  // file does not count as damaged.
  EXPECT_EQ(s.All(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  EXPECT_TRUE(s.moved_aside_to().empty());
  EXPECT_TRUE(s.writable());
  EXPECT_EQ(log.Count("is skipped"), 2) << log.All();
  EXPECT_EQ(log.Count("\"extra\""), 1) << log.All();
  EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
}

// The previous good file stays beside the current one; a damaged file is replaced by it.
TEST_F(FileStoreTest, PreviousGoodFileIsKeptAsBackup) {
  {
    FileStore s(dir_.string());
    s.Set("k", "1");
    s.Flush();
    s.Sync();
    EXPECT_FALSE(fs::exists(s.backup_path()));  // nothing to keep before the first file
    s.Set("k", "2");
    s.Flush();
    s.Sync();
    // This reads the folder while the first store is still open, which works because Sync has
    // waited for the write of "2".
    EXPECT_EQ(FileStore(dir_.string()).Get("k"), "2");
  }
  // The second write kept the file it was about to replace, so the backup is one write behind: "1"
  // here, "2" in the current file.
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.bak"), R"({"k":"1"})");

  WriteFile(file(), R"({"k":"3)");  // damaged: the backup takes its place
  {
    LogLines log;
    FileStore s(dir_.string());
    EXPECT_EQ(s.Get("k"), "1");
    EXPECT_FALSE(s.moved_aside_to().empty());
    EXPECT_EQ(log.Count("starting from the backup"), 1) << log.All();
  }
  EXPECT_EQ(ReadFile(file()), R"({"k":"1"})");  // written at once, not only at the next change
  // Restoring from the backup must not turn the damaged text into the new backup; the only good
  // copy would be lost.
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.bak"), R"({"k":"1"})");
}

// A caller that finds a value damaged takes it from the backup, and the file holding the
// damaged value never becomes the backup.
TEST_F(FileStoreTest, ValueFromBackupKeepsTheBackupThroughTheNextWrites) {
  WriteFile(dir_ / "prefs.json.bak", R"({"save":"good","other":"x"})");
  // This file is valid JSON, so the store has no reason to reject it. Only the caller can tell
  // that the value is bad.
  WriteFile(file(), R"({"save":"damaged"})");
  FileStore s(dir_.string());
  EXPECT_EQ(s.Get("save"), "damaged");
  EXPECT_EQ(s.ValueFromBackup("save"), "good");
  EXPECT_EQ(s.ValueFromBackup("absent"), std::nullopt);
  // Asking for the backup value has marked the current file as unfit to keep, so the next write
  // replaces it without touching the .bak file.
  s.Set("save", "mended");
  s.Flush();
  s.Sync();
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.bak"), R"({"save":"good","other":"x"})");
  s.Set("save", "later");
  s.Flush();  // the mended file is good again: it becomes the backup
  s.Sync();
  // "other" is gone because ValueFromBackup hands over one value and merges nothing: the current
  // file never held that key.
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.bak"), R"({"save":"mended"})");
  EXPECT_EQ(MakeMemoryStore()->ValueFromBackup("save"), std::nullopt);
}

// File operations that fail on demand, so that these cases also run as root.
struct FailingFiles : StoreFiles {
  // Paths are compared as exact text, so a test must spell them as the store does. Operations not
  // overridden here reach the real file system.
  std::string failRead, failRename;  // paths whose read or rename fails
  FileRead Read(const std::string& path) const override {
    if (path != failRead) return StoreFiles::Read(path);
    // Failed, not Missing: a missing file means a fresh start, while this one exists and may hold
    // good data.
    return {FileRead::Status::Failed, {}, "cannot open " + path + ": Input/output error"};
  }
  std::string Rename(const std::string& from, const std::string& to) const override {
    if (from == failRename) return "cannot rename " + from + ": Permission denied";
    return StoreFiles::Rename(from, to);
  }
};

// If a failed read were taken for an empty store, the next save would replace good preferences
// with almost nothing. The store therefore works in memory only for the whole run.
TEST_F(FileStoreTest, FileThatCannotBeReadIsNotDamageAndIsNeverWritten) {
  WriteFile(file(), R"({"k":"good"})");
  FailingFiles files;
  files.failRead = file().string();
  LogLines log;
  {
    FileStore s(dir_.string(), "prefs.json", files);
    EXPECT_FALSE(s.writable());
    EXPECT_TRUE(s.moved_aside_to().empty());
    s.Set("k", "fresh");
    s.Flush();
    s.Sync();
    // Flush, Tick and, at the end of the block, destruction are each given a pending change, so
    // every way to a write is tried.
    s.Tick(10);
    s.Set("k", "fresher");
  }
  EXPECT_EQ(log.Count("Input/output error"), 1) << log.All();
  // One warning for the run, however many writes are held back.
  EXPECT_EQ(log.Count("nothing will be saved this run"), 1) << log.All();
  EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
  EXPECT_EQ(ReadFile(file()), R"({"k":"good"})");
  EXPECT_EQ(FileStore(dir_.string()).Get("k"), "good");  // once the cause is gone
}

// The file is read and found damaged, but the rename that would preserve it fails. Writing now
// would destroy the only copy, so the store gives up saving instead.
TEST_F(FileStoreTest, NothingIsWrittenOverAFileThatCouldNotBeMovedAside) {
  WriteFile(file(), "not json");
  FailingFiles files;
  files.failRename = file().string();
  {
    FileStore s(dir_.string(), "prefs.json", files);
    EXPECT_FALSE(s.writable());
    s.Set("k", "v");
    s.Flush();
    s.Sync();
  }
  EXPECT_EQ(ReadFile(file()), "not json");
  EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
}

// The free function only reports what it finds. Moving aside and restoring are the store's work,
// so even a damaged file must stay under its name with its content unchanged.
TEST_F(FileStoreTest, ReadPrefsFileChangesNothing) {
  using St = PrefsFileRead::Status;
  EXPECT_EQ(ReadPrefsFile(file().string()).status, St::Missing);
  WriteFile(file(), R"({"a":"1","n":2})");
  const PrefsFileRead good = ReadPrefsFile(file().string());
  EXPECT_EQ(good.status, St::Read);
  EXPECT_EQ(good.values, (std::map<std::string, std::string>{{"a", "1"}}));
  // The key of a value that is not a string is reported, so a caller can tell a partial read from
  // a full one.
  EXPECT_EQ(good.skipped, std::vector<std::string>{"n"});
  WriteFile(file(), "{");
  EXPECT_EQ(ReadPrefsFile(file().string()).status, St::Damaged);
  EXPECT_EQ(ReadPrefsFile(dir_.string()).status, St::Unreadable);  // a folder
  EXPECT_EQ(Names(), std::vector<std::string>{"prefs.json"});
  EXPECT_EQ(ReadFile(file()), "{");
}

TEST_F(FileStoreTest, ASecondBrokenFileInTheSameSecondGetsItsOwnName) {
  WriteFile(file(), "one");
  { FileStore s(dir_.string()); }
  WriteFile(file(), "two");
  { FileStore s(dir_.string()); }
  std::vector<std::string> kept;
  // Compares contents, not names, so the test holds even when the clock moves to the next second
  // in between. With a shared name the second rename would replace the first file, leaving only
  // "two".
  for (const auto& n : Names()) {
    if (n.find(".broken-") != std::string::npos) kept.push_back(ReadFile(dir_ / n));
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"one", "two"}));
}

TEST_F(FileStoreTest, TickWritesWithinASecondAndNotMoreThanTwiceASecond) {
  FileStore s(dir_.string());
  // Syncs first, because Tick may only have handed the write over, then reads the folder through a
  // separate store so that the answer comes from disk and not from memory.
  auto on_disk = [&] {
    s.Sync();
    return FileStore(dir_.string() + "/.").Get("k");
  };
  s.Tick(0.0);
  s.Set("k", "1");
  s.Tick(0.1);  // half a second has not passed since the write-free start: written now
  EXPECT_EQ(on_disk(), "1");
  // The last write was at 0.1, so the next may come from 0.6 on. At 0.2 and 0.55 only 0.1 and 0.45
  // s have passed and the change stays pending; at 0.61 it is 0.51 s and the write goes out.
  s.Set("k", "2");
  s.Tick(0.2);
  s.Tick(0.55);
  EXPECT_EQ(on_disk(), "1");  // too soon after the last write
  EXPECT_TRUE(s.dirty());
  s.Tick(0.61);
  EXPECT_EQ(on_disk(), "2");
  EXPECT_FALSE(s.dirty());
  s.Set("k", "3");
  s.Flush();  // Flush does not wait for the schedule
  s.Sync();
  EXPECT_EQ(on_disk(), "3");
  // A clock that starts again from zero (a new run of the loop) still gets its writes.
  s.Set("k", "4");
  // The plain difference from the write at 0.61 would be negative and never reach half a second
  // until the clock caught up.
  s.Tick(0.0);
  EXPECT_EQ(on_disk(), "4");
}

// A child saves in a loop and is killed at random moments; the file must always parse and
// hold the value acknowledged last or the one being written after it.
TEST_F(FileStoreTest, KillAtAnyMomentLeavesTheOldOrTheNewFile) {
  // The padding makes each write larger. It ends in the same number as "n", so a file mixed from
  // two writes would show.
  const std::string pad(3000, 'p');
  {
    FileStore s(dir_.string());
    s.Set("n", "0");
    s.Set("pad", pad + "0");
  }
  // The fixed seed repeats the delays, though not the exact moment of each kill, which also
  // depends on scheduling.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  for (int round = 0; round < 200; ++round) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(acks[0]);
      FileStore s(dir_.string());
      // Each child goes on from the number the killed one left, so the count rises through all
      // rounds.
      long n = std::strtol(s.Get("n").value_or("0").c_str(), nullptr, 10);
      for (;;) {
        ++n;
        s.Set("n", std::to_string(n));
        s.Set("pad", pad + std::to_string(n));
        s.Flush();
        s.Sync();
        // The number is sent only after Sync, so one that arrives in the pipe was already on disk.
        // Writes this small to a pipe are never split.
        if (write(acks[1], &n, sizeof n) != sizeof n) _exit(1);
      }
    }
    // The parent must give up its own write end, or the read loop below would never see the end of
    // the pipe and would hang.
    close(acks[1]);
    const std::string before = ReadFile(file());
    auto parsed_before = Json::Parse(before);
    ASSERT_TRUE(parsed_before);
    // The starting value for a round in which the child is killed before it acknowledges anything.
    long last = std::stol(*parsed_before.value->Find("n")->AsString());
    usleep(static_cast<useconds_t>(delay_us(rng)));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting first makes sure the child can no longer write to the file or the pipe when they are
    // read.
    waitpid(child, &status, 0);
    long n = 0;
    while (read(acks[0], &n, sizeof n) == sizeof n) last = n;
    close(acks[0]);

    auto parsed = Json::Parse(ReadFile(file()));
    ASSERT_TRUE(parsed) << "round " << round << ": " << parsed.error;
    const std::string* got = parsed.value->Find("n")->AsString();
    ASSERT_NE(got, nullptr);
    long value = std::stol(*got);
    // With 41 acknowledged, a kill before the new file is in place leaves 41; a kill after that
    // but before the acknowledgement leaves 42. Anything else is a lost or an invented write.
    ASSERT_TRUE(value == last || value == last + 1)
        << "round " << round << ": file " << value << ", acknowledged " << last;
    EXPECT_EQ(*parsed.value->Find("pad")->AsString(), pad + *got);
    const std::string backup = ReadFile(dir_ / "prefs.json.bak");
    if (!backup.empty()) {
      ASSERT_TRUE(Json::Parse(backup)) << "round " << round << ": backup";
    }
  }
  // No child found a damaged file when it opened the folder, or a .broken file would be here.
  for (const auto& name : Names()) EXPECT_EQ(name.find(".broken"), std::string::npos) << name;
}

// What the JSON reader makes of a preferences file's text: the reference for the store's own
// reading of it.
PrefsFileRead ReadAsJson(std::string_view text) {
  PrefsFileRead r;
  auto parsed = Json::Parse(text);
  // A text that parses but is not an object is Damaged as well, such as a list or a lone string.
  if (!parsed || !parsed.value->AsObject()) {
    r.status = PrefsFileRead::Status::Damaged;
    return r;
  }
  r.status = PrefsFileRead::Status::Read;
  for (const auto& [k, v] : *parsed.value->AsObject()) {
    if (const std::string* s = v.AsString()) {
      r.values[k] = *s;
    } else {
      r.skipped.push_back(k);
    }
  }
  return r;
}

// The file is written byte for byte as the JSON writer writes the object, and read as the
// JSON reader reads it, plain strings or not.
TEST(PrefsText, WrittenAndReadAsJson) {
  // Covers what the writer must treat with care: no values at all, an empty key, quotes and
  // backslashes, control characters, UTF-8 of two to four bytes, and bytes that are not valid
  // UTF-8.
  const std::map<std::string, std::string> value_cases[] = {
      {},
      {{"", ""}},
      {{"save", std::string(3000, 'A') + "+/="}, {"a", "1"}},
      {{"quote", "say \"hi\""}, {"back", "a\\b"}, {"slash", "a/b"}},
      {{"controls", "\x01\n\r\t\b\f\x1f"}, {"del", "\x7f"}},
      {{"utf8", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x80\x84"}, {"bad", "a\xff\xc3"}},
  };
  for (const auto& values : value_cases) {
    Json j = Json::MakeObject();
    for (const auto& [k, v] : values) j.Set(k, v);
    // The expected text comes from the JSON writer and is not spelled out, so a change to its
    // escaping must be matched in EncodePrefsText.
    EXPECT_EQ(EncodePrefsText(values), j.Dump());
  }
  // Mixes plain objects with repeated keys, escapes, a byte order mark, other value types and
  // broken syntax. The last text has its length given as 10 so that the zero byte after the nine
  // characters is kept as trailing data.
  const std::string text_cases[] = {
      "{}",
      " \r\n{ \"a\" :\t\"1\" , \"b\":\"2\" }\n",
      R"({"a":"1","b":"2","a":"3"})",
      R"({"a":"\u0041\n","b":"x"})",
      "{\"a\":\"\xc3\xa9\"}",
      "{\"a\":\"\x7f\"}",
      "{\"a\":\"\x01\"}",
      "\xef\xbb\xbf{\"a\":\"1\"}",
      R"({"a":1,"b":"2","c":null,"d":["x"]})",
      R"({"a":"1",})",
      R"({"a":"1"} x)",
      R"({"a":"1")",
      R"({"a" "1"})",
      R"({"a":"1" "b":"2"})",
      R"({a:"1"})",
      R"(["a"])",
      R"("a")",
      "",
      std::string("{\"a\":\"1\"}\0", 10),
  };
  for (const std::string& text : text_cases) {
    const PrefsFileRead got = DecodePrefsText(text);
    const PrefsFileRead want = ReadAsJson(text);
    EXPECT_EQ(got.status, want.status) << text;
    EXPECT_EQ(got.values, want.values) << text;
    // The order of skipped keys is compared too, so both readers must report them in the same
    // sequence.
    EXPECT_EQ(got.skipped, want.skipped) << text;
  }
}

// The store in memory must keep the same contract: a missing key gives no value, and a deleted key
// is missing again.
TEST(MemoryStore, GetSetHasDelete) {
  auto s = MakeMemoryStore();
  EXPECT_FALSE(s->Get("a"));
  s->Set("a", "1");
  EXPECT_EQ(s->Get("a"), "1");
  EXPECT_TRUE(s->Has("a"));
  s->Delete("a");
  EXPECT_FALSE(s->Has("a"));
}

}  // namespace
}  // namespace engine
