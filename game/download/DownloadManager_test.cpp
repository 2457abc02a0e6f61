/*
 * Runs the download manager inside a whole `App` with scripted network and device backends and a
 * temporary data folder. A typical test scripts the server's answers, asks for an entry, steps
 * frames until the manager is idle, then compares what the hooks recorded in `arrived` and
 * `popups` with the requests sent and the cache files on disk. Decoding and cache writes take real
 * time on worker threads, so their results are read after `Settle`. The path functions are tested
 * without an app.
 */
#include "game/download/DownloadManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/device/Device.h"
#include "engine/net/FakeHttp.h"
#include "engine/runtime/FakeNetBackends.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/download/ItemDownloadManager.h"
#include "game/online/OnlineTestSupport.h"
#include "game/settings/OnlineOptions.h"

namespace game {
namespace {

namespace fs = std::filesystem;
// The slash at the end is needed: relative paths are appended directly, and the cache wants what
// remains after the base to start with "backgrounds/" or "tilesets/".
constexpr const char* kBase = "https://content.test/app/assets/tessaroon/";

// Four bytes a pixel, all of them 200. Only the size matters to these tests, as it decides whether
// the manager accepts the image.
std::string Png(int w, int h) {
  engine::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 200)};
  return engine::EncodePng(image);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game with a scripted content server and a data folder of its own.
class DownloadTest : public ::testing::Test {
 protected:
  // The process id and the test's name make the folder unique, so tests running in parallel do not
  // share a cache. Without a data folder the path stays empty, and the set-up and the clean-up
  // both skip it.
  explicit DownloadTest(bool withDataFolder = true)
      : folder(withDataFolder
                   ? fs::temp_directory_path() /
                         ("tess-dl-" + std::to_string(getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name())
                   : fs::path()),
        app({}, engine::FakeNetBackends(http, device, folder.string())) {
    if (!folder.empty()) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    testing::MakeOnlineObjects(app);
    app.globals().onlineOptions->assetbundleurl = kBase;
    manager = ItemDownloadManager::Create(app);
    // Records the name and the width, such as "flags 100", so one comparison shows which entry
    // arrived and that its image was decoded. Tile sets use the same hook.
    manager->hooks.onBackground = [this](const ContentEntry& e,
                                         std::shared_ptr<const engine::Image> image) {
      arrived.push_back(e.name + (image ? " " + std::to_string(image->width) : " none"));
    };
    manager->hooks.onTileset = manager->hooks.onBackground;
    manager->hooks.showPopup = [this](const std::string&, const std::string& icon) {
      popups.push_back(icon);
    };
  }
  ~DownloadTest() override {
    if (!folder.empty()) fs::remove_all(folder);
  }
  static std::shared_ptr<ContentEntry> Background(const std::string& name) {
    return std::make_shared<ContentEntry>(ContentEntry{ContentEntry::Kind::Background, name});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }
  // Steps until the manager is idle. Files are decoded on a worker thread in real time, so
  // each frame also gives it a moment (five seconds in all at most).
  void Settle() {
    // `busy` also covers cache files still being written, so a test may read the cache once this
    // loop has ended on an idle manager.
    for (int i = 0; i < 5000 && manager->busy(); ++i) {
      app.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(2);
  }

  // The order of these members matters. `app` is built from `folder`, and its backends fill in
  // `http` and `device`; declared after `app`, the two pointers would be set back to null by their
  // own initialisers.
  fs::path folder;
  engine::FakeHttp* http = nullptr;
  engine::FakeDevice* device = nullptr;
  App app;
  ItemDownloadManager* manager = nullptr;
  std::vector<std::string> arrived;
  std::vector<std::string> popups;
};

// The image is exactly 100 high, the smallest height accepted.
TEST_F(DownloadTest, ADownloadIsCachedAsBinAndReadBackWithoutNetwork) {
  const std::string png = Png(120, 100);
  http->RespondText(std::string(kBase) + "backgrounds/scbackground-05-2x.jpg", 200, png);
  manager->DownloadBackground(Background("ScBackground-05"));
  Settle();
  EXPECT_EQ(arrived, std::vector<std::string>{"ScBackground-05 120"});
  const fs::path cached = folder / "backgrounds/scbackground-05-2x.bin";
  EXPECT_EQ(ReadFile(cached), png);  // the bytes as received
  ASSERT_EQ(http->requests().size(), 1u);
  // Offline now: the cache answers.
  device->internet = false;
  // A request sent now would fail, and the unchanged count below shows that none was sent.
  http->SetFallback(engine::HttpResponse{0, {}, "offline", nullptr});
  manager->DownloadBackground(Background("ScBackground-05"));
  Settle();
  EXPECT_EQ(arrived.size(), 2u);
  EXPECT_EQ(http->requests().size(), 1u);
}

// One attempt and three retries make four requests but a single popup. A 50 x 50 image fails the
// size test before `Completed`, so nothing is written to the cache.
TEST_F(DownloadTest, ASmallImageIsTriedFourTimesThenReported) {
  http->RespondText(std::string(kBase) + "backgrounds/scbackground-02-2x.jpg", 200, Png(50, 50));
  manager->DownloadBackground(Background("ScBackground-02"));
  Settle();
  EXPECT_EQ(http->requests().size(), 4u);
  EXPECT_TRUE(arrived.empty());
  EXPECT_EQ(popups, std::vector<std::string>{"cross"});
  EXPECT_EQ(manager->retriedCount, 3);
  EXPECT_FALSE(fs::exists(folder / "backgrounds/scbackground-02-2x.bin"));
}

// The second call meets the address in the queue, the third in a slot. The third passes a copy of
// the entry, which shows that addresses are compared and not entry pointers. The null entry is
// ignored.
TEST_F(DownloadTest, TwoRequestsForOneAddressMakeOneDownload) {
  http->RespondText(std::string(kBase) + "tilesets/sctileset-flags-2x.png", 200, Png(100, 100), 5);
  auto first = std::make_shared<ContentEntry>(ContentEntry{ContentEntry::Kind::Tileset, "flags"});
  manager->DownloadTileset(first);
  manager->DownloadTileset(first);
  Frames(2);  // now in a slot
  manager->DownloadTileset(std::make_shared<ContentEntry>(*first));
  manager->DownloadTileset(nullptr);
  Settle();
  EXPECT_EQ(http->requests().size(), 1u);
  EXPECT_EQ(arrived, std::vector<std::string>{"flags 100"});
}

// Of five items, 2 to 6, three fill the slots and two wait. Number 2 answers with status 500 and
// goes behind 5 and 6; after its fourth failure it gives the one popup, while the other four
// arrive.
TEST_F(DownloadTest, ThreeSlotsAndFailedItemsGoToTheBack) {
  for (int i = 2; i <= 6; ++i) {
    const std::string name = "ScBackground-0" + std::to_string(i);
    http->RespondText(
        std::string(kBase) + "backgrounds/scbackground-0" + std::to_string(i) + "-2x.jpg",
        i == 2 ? 500 : 200, Png(100, 100), 3);
    manager->DownloadBackground(Background(name));
  }
  Frames(2);
  EXPECT_EQ(http->pending(), 3u);
  EXPECT_EQ(manager->listDownloads.size(), 2u);
  Frames(3);
  // The failed first item waits behind the two that had not started.
  ASSERT_FALSE(manager->listDownloads.empty());
  EXPECT_EQ(manager->listDownloads.back()->url,
            std::string(kBase) + "backgrounds/scbackground-02-2x.jpg");
  EXPECT_EQ(manager->listDownloads.back()->retryCount, 1);
  Settle();
  EXPECT_EQ(arrived.size(), 4u);
  EXPECT_EQ(popups.size(), 1u);
}

// The first attempt reads the broken file, deletes it and puts the item back; the second finds no
// cache file and goes to the network. That makes one request, no popup and a cache file rewritten
// with the received bytes.
TEST_F(DownloadTest, ADamagedCacheFileIsDeletedAndFetchedAgain) {
  const fs::path cached = folder / "backgrounds/scbackground-03-2x.bin";
  fs::create_directories(cached.parent_path());
  std::ofstream(cached) << "truncated";
  const std::string png = Png(100, 120);
  http->RespondText(std::string(kBase) + "backgrounds/scbackground-03-2x.jpg", 200, png);
  manager->DownloadBackground(Background("ScBackground-03"));
  Settle();
  EXPECT_EQ(arrived, std::vector<std::string>{"ScBackground-03 100"});
  EXPECT_EQ(http->requests().size(), 1u);
  EXPECT_EQ(ReadFile(cached), png);
  EXPECT_TRUE(popups.empty());
}

// Writing a cache file creates its folder first, so the missing folders show that no write was
// even started.
TEST_F(DownloadTest, APackagedImageIsNeverDownloadedNorCached) {
  device->internet = false;
  manager->DownloadBackground(Background("ScBackground-01"));
  manager->DownloadTileset(
      std::make_shared<ContentEntry>(ContentEntry{ContentEntry::Kind::Tileset, "classic6"}));
  Settle();
  EXPECT_EQ(arrived.size(), 2u);
  EXPECT_TRUE(http->requests().empty());
  EXPECT_FALSE(fs::exists(folder / "backgrounds"));
  EXPECT_FALSE(fs::exists(folder / "tilesets"));
}

TEST_F(DownloadTest, AnUnwritableCacheStillShowsTheImage) {
  // A regular file with the folder's name makes creating the folder fail, and the write after it
  // too. This works whatever rights the test runs with, which removing write permission would not.
  std::ofstream(folder / "backgrounds") << "a file where the folder should be";
  http->RespondText(std::string(kBase) + "backgrounds/scbackground-04-2x.jpg", 200, Png(100, 100));
  manager->DownloadBackground(Background("ScBackground-04"));
  Settle();
  EXPECT_EQ(arrived.size(), 1u);
  EXPECT_EQ(manager->cacheWriteErrors, 1);
  manager->DownloadBackground(Background("ScBackground-04"));  // not cached: fetched again
  Settle();
  EXPECT_EQ(arrived.size(), 2u);
  EXPECT_EQ(http->requests().size(), 2u);
}

// Calls `RequestStored` without stepping a frame, so whatever it queues is still in
// `listDownloads` to be looked at.
TEST_F(DownloadTest, AStoredChoiceIsQueuedWhenItCanArrive) {
  using K = ContentEntry::Kind;
  fs::create_directories(folder / "tilesets");
  std::ofstream(folder / "tilesets/sctileset-cards-2x.bin") << Png(100, 100);
  struct Case {
    K kind;
    const char* name;
    bool internet;
    bool answer;      // a downloadable entry
    const char* url;  // what is queued; empty for nothing
  } cases[] = {
      {K::Tileset, "classic6", true, false, ""},  // packaged
      {K::Tileset, "nonsense", true, false, ""},
      {K::Tileset, "classic", true, true, "tilesets/sctileset-classic1-2x.png"},
      {K::Tileset, "Food", true, true, "tilesets/sctileset-food-2x.png"},
      {K::Tileset, "food", false, true, ""},  // offline and not cached: waits for a start
      {K::Tileset, "cards", false, true, "tilesets/sctileset-cards-2x.png"},  // cached
      {K::Background, "ScBackground-01", true, false, ""},
      {K::Background, "ScBackground-5", true, false, ""},
      {K::Background, "Sky", true, false, ""},
      {K::Background, "scbackground-07", true, true, "backgrounds/scbackground-07-2x.jpg"},
      {K::Background, "ScBackground-07", false, true, ""},
  };
  for (const Case& c : cases) {
    // Left in place, an earlier entry would be read as this case's result, and a repeated address
    // would be refused as already queued.
    manager->listDownloads.clear();
    device->internet = c.internet;
    // The answer and the queue are checked apart: offline, "food" is a valid choice and gives true
    // although nothing is queued.
    EXPECT_EQ(manager->RequestStored(c.kind, c.name), c.answer) << c.name;
    const std::string queued =
        manager->listDownloads.empty() ? "" : manager->listDownloads.front()->url;
    EXPECT_EQ(queued, *c.url ? kBase + std::string(c.url) : "") << c.name << " " << c.internet;
  }
  manager->listDownloads.clear();
}

// An empty result means "do not cache". A doubled slash leaves "/backgrounds/x.png" after the
// base, which starts with neither folder, and the base alone leaves nothing.
TEST(DownloadPaths, TheCacheStaysInsideItsTwoFolders) {
  const std::string base = "https://c.test/assets/";
  const std::pair<std::string, std::string> cases[] = {
      {base + "backgrounds/scbackground-02-2x.jpg", "backgrounds/scbackground-02-2x.bin"},
      {base + "tilesets/sctileset-flags-4x.png", "tilesets/sctileset-flags-4x.bin"},
      {base + "tilesets/a.jpeg", "tilesets/a.bin"},
      {"http://c.test/assets/tilesets/x.png", "tilesets/x.bin"},  // the base before the rewrite
      {base + "backgrounds/../../../etc/passwd", ""},
      {base + "other/x.png", ""},
      {base + "/backgrounds/x.png", ""},
      {base + "backgrounds/x.png?y=1", ""},
      {"https://elsewhere.test/backgrounds/x.png", ""},  // the base moved meanwhile
      {base, ""},
  };
  for (const auto& [url, want] : cases) EXPECT_EQ(CacheRelativePath(url, base), want) << url;
  // The reverse of the http row above: here the base is the http one and the address already
  // https.
  EXPECT_EQ(CacheRelativePath(base + "backgrounds/x.png", "http://c.test/assets/"),
            "backgrounds/x.bin");
  EXPECT_EQ(ContentFilePath({ContentEntry::Kind::Background, "ScBackground-07"}, true),
            "backgrounds/scbackground-07-4x.jpg");
  EXPECT_EQ(ContentFilePath({ContentEntry::Kind::Tileset, "Flags"}, false),
            "tilesets/sctileset-flags-2x.png");
}

class NoDataFolder : public DownloadTest {
 protected:
  NoDataFolder() : DownloadTest(false) {}
};

TEST_F(NoDataFolder, NothingIsCached) {
  http->RespondText(std::string(kBase) + "backgrounds/scbackground-05-2x.jpg", 200, Png(100, 100));
  manager->DownloadBackground(Background("ScBackground-05"));
  // No frame has run yet, so the item is still at the front of the queue with the path fixed when
  // it was queued.
  EXPECT_EQ(manager->listDownloads.front()->cachedPath, "");
  Settle();
  EXPECT_EQ(arrived.size(), 1u);
  // This is where an empty data folder joined with "/" and the relative path would have led.
  EXPECT_FALSE(fs::exists("/backgrounds"));
}

}  // namespace
}  // namespace game
