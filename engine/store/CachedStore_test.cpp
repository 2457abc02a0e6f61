#include "engine/store/CachedStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/FileStore.h"
#include "engine/store/PrefsSink.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Records every write; a write can be held at the gate until the test opens it, and the first
// `failures` writes fail.
class RecordingSink : public PrefsSink {
 public:
  Loaded Load() override { return {}; }
  bool Write(const PrefsValues& values) override {
    std::unique_lock lock(mutex_);
    started_ += 1;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    if (failures_ > 0) {
      --failures_;
      return false;
    }
    written_.push_back(values);
    return true;
  }
  void Close() {
    Set([this] { open_ = false; });
  }
  void Open() {
    Set([this] { open_ = true; });
  }
  void FailNext(int n) {
    Set([&] { failures_ = n; });
  }
  void WaitForWrites(int started) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_ >= started; });
  }
  std::vector<PrefsValues> written() const {
    std::lock_guard lock(mutex_);
    return written_;
  }

 private:
  template <typename F>
  void Set(F f) {
    {
      std::lock_guard lock(mutex_);
      f();
    }
    changed_.notify_all();
  }
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int failures_ = 0;
  int started_ = 0;
  std::vector<PrefsValues> written_;
};

TEST(CachedStore, WritesOnScheduleAndACutLosesWhatIsPending) {
  auto disk = std::make_shared<MemorySink>(PrefsValues{{"old", "x"}});
  {
    auto sink = std::make_unique<ScriptSink>(disk);
    ScriptSink& script = *sink;
    CachedStore store(std::move(sink), CachedStore::Writes::InCaller);
    EXPECT_EQ(store.Get("old"), "x");
    store.Set("a", "1");
    store.Tick(1.0);  // nothing written yet this run: goes out at once
    EXPECT_EQ(disk->values().at("a"), "1");
    store.Set("b", "2");
    store.Delete("old");
    store.Tick(1.2);  // within half a second of the last write
    EXPECT_EQ(disk->values(), (PrefsValues{{"a", "1"}, {"old", "x"}}));
    EXPECT_EQ(store.NextTick(), 1.5);
    store.Tick(1.5);
    EXPECT_EQ(disk->values(), (PrefsValues{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(store.NextTick(), std::numeric_limits<double>::infinity());
    store.Set("c", "3");
    script.Cut();
  }
  EXPECT_EQ(disk->values().count("c"), 0u);  // the crash lost it, also when the store went
  {
    CachedStore store(std::make_unique<ScriptSink>(disk), CachedStore::Writes::InCaller);
    store.Set("d", "4");
    store.Flush();
    EXPECT_EQ(disk->values().at("d"), "4");
    store.Set("e", "5");
  }
  EXPECT_EQ(disk->values().at("e"), "5");  // an orderly end writes
}

// Flush returns while the disk is busy; snapshots overtaken before their write starts are
// never written, and the last changes made while a write was under way reach the disk when
// the store goes.
TEST(CachedStore, WriterTakesOnlyTheNewestSnapshotAndTheEndWaitsForIt) {
  auto sink = std::make_shared<RecordingSink>();  // outlives the store, for the opener
  std::thread opener;
  {
    CachedStore store(std::make_unique<ScriptSink>(sink));
    sink->Close();
    store.Set("n", "1");
    store.Flush();
    sink->WaitForWrites(1);  // held at the gate
    store.Set("n", "2");
    store.Flush();
    store.Set("n", "3");
    store.Set("extra", "x");
    store.Flush();
    EXPECT_FALSE(store.dirty());
    store.Set("n", "4");  // not handed over before the store goes
    opener = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      sink->Open();
    });
  }  // the store goes while the first write is still held
  opener.join();
  const std::vector<PrefsValues> written = sink->written();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], (PrefsValues{{"n", "1"}}));
  EXPECT_EQ(written[1], (PrefsValues{{"extra", "x"}, {"n", "4"}}));
}

TEST(CachedStore, FailedWriteStaysPendingAndIsTriedAgainOnSchedule) {
  for (const auto writes : {CachedStore::Writes::InCaller, CachedStore::Writes::OnThread}) {
    auto owned = std::make_unique<RecordingSink>();
    RecordingSink& sink = *owned;
    sink.FailNext(1);
    CachedStore store(std::move(owned), writes);
    store.Set("k", "v");
    store.Tick(0);
    store.Sync();
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.NextTick(), CachedStore::kWriteInterval);
    store.Tick(0.2);
    EXPECT_TRUE(sink.written().empty());
    store.Tick(0.5);
    store.Sync();
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(sink.written(), std::vector<PrefsValues>{(PrefsValues{{"k", "v"}})});
  }
}

// Slow file operations: each replacement of the file takes a while, as on a busy disk.
struct SlowFiles : StoreFiles {
  std::string Replace(const std::string& path, const std::string& content) const override {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return StoreFiles::Replace(path, content);
  }
};

// The game quits in the middle of a write: the newest values are on disk afterwards, the
// file is whole and the backup is the file before them.
TEST(CachedStore, QuitDuringAWriteLosesNothing) {
  char tmpl[] = "/tmp/tess-cached-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  SlowFiles slow;
  for (int round = 0; round < 5; ++round) {
    {
      FileStore store(dir.string(), "prefs.json", slow);
      store.Set("round", std::to_string(round));
      store.Set("step", "first");
      store.Flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(round * 5));
      store.Set("step", "last");
      store.Flush();  // as the quit does; the store then goes with the App
    }
    FileStore again(dir.string());
    EXPECT_EQ(again.Get("round"), std::to_string(round));
    EXPECT_EQ(again.Get("step"), "last") << "round " << round;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
