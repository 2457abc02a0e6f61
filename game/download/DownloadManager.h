#pragma once
// Downloads of images from the content server through three slots, with a file cache under
// the data folder. Items wait in a queue; once a frame each slot finishes, fails or takes the
// next item. A failed item goes to the back of the queue, four attempts in all, then its
// `onFailed` runs.
//
// The cache: an address is cached under the data folder at its path relative to
// `assetbundleurl`, ".jpg", ".jpeg" and ".png" written ".bin", holding the bytes as
// received. Decisions that are not obvious:
// - The cache path is fixed when an item is queued, and only a path that stays inside
//   "backgrounds/" or "tilesets/" is ever read or written: an address outside the content
//   server's base (a feed may change it meanwhile) is downloaded but not cached. Without a
//   data folder there is no cache at all.
// - Files are written atomically (temporary file, rename), so a run killed mid-write leaves
//   no half file, and on a worker thread, so the frame never waits for the disk (a flush
//   takes tens of milliseconds on a busy disk); a cache file that does not decode to an image of at
//   least 100 x 100 is deleted, so the next attempt fetches the image again instead of failing from
//   the cache.
// - A packaged copy ("images/" + the address's path without its extension + the item's
//   extension) is read instead of downloading, and is never cached. Like a cache file it is
//   read and decoded off the frame, so it arrives a frame or two later rather than at once.
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/Image.h"
#include "engine/scene/Component.h"
#include "game/download/AssetBundleManager.h"

namespace game {

class App;

struct DownloadManagerItem {
  // What asked for the image (a background or a tile set entry); the manager never looks in.
  std::shared_ptr<void> dataItem;
  std::string url;
  std::string extension;
  // Where the cache keeps this address; empty when it is not cached (see above).
  std::string cachedPath;
  std::function<void()> onComplete;
  std::function<void()> onFailed;
  std::function<void(float)> onDownloadUpdate;
  std::function<void(DownloadManagerItem&, std::shared_ptr<const engine::Image>)> onGetTexture;
  int32_t retryCount = 0;
  float previousProgress = 0;
  // The request in flight, and what it reads.
  std::shared_ptr<AssetBundleRequest> wwwDownload;
  enum class Source { Network, Cache, Packaged };
  Source source = Source::Network;
};

class DownloadManager : public engine::Component {
 public:
  static constexpr int32_t MAX_RETRIES = 3;
  static constexpr int32_t CLEAN_MEMORY = 100;
  static constexpr int32_t CLEAN_MEMORY_QUEUE = 20;
  static constexpr int MIN_IMAGE_SIZE = 100;

  std::deque<std::shared_ptr<DownloadManagerItem>> listDownloads;
  std::shared_ptr<DownloadManagerItem> thread1, thread2, thread3;
  int32_t cleanMemoryCounter = 0;
  // Counts for the automation dump.
  int32_t completedCount = 0;
  int32_t failedCount = 0;
  int32_t retriedCount = 0;
  int32_t memoryCleanups = 0;
  int32_t cacheWriteErrors = 0;

  // Frees images nobody uses any more (textures are shared and go with their last user; the
  // scene may drop caches of its own here). Unset: only the count moves.
  std::function<void()> freeUnusedImages;

  void Awake() override;
  void Update(float dt) override;

  // Queues an image unless `URL` is empty or already queued or in a slot (the earlier
  // item's callbacks stay in force). Returns whether it was queued.
  bool DownloadItem(
      std::shared_ptr<void> dataItem, const std::string& URL, const std::string& extension,
      std::function<void()> onComplete, std::function<void()> onFailed,
      std::function<void(float)> onDownloadUpdate,
      std::function<void(DownloadManagerItem&, std::shared_ptr<const engine::Image>)> onGetTexture);

  // The cache file of `url` under the data folder, or empty (see above).
  std::string GetCachedPath(const std::string& url) const;
  static bool IsCached(const std::string& path);
  static void DeleteCachedFile(const std::string& path);
  static void DeleteCachedFolder(const std::string& path);
  // The packaged resource of `url` with `extension`; empty when there is none.
  std::string GetPackagedPath(const std::string& url, const std::string& extension) const;

  AssetBundleManager& assetBundles() { return *assetBundles_; }
  // Also while a cache file is being written.
  bool busy() const {
    return !listDownloads.empty() || thread1 || thread2 || thread3 || !cacheWrites_.empty();
  }

 private:
  void UpdateItem(std::shared_ptr<DownloadManagerItem>& slot);
  void WorkOnSlot(std::shared_ptr<DownloadManagerItem>& slot);
  void StartNext(std::shared_ptr<DownloadManagerItem>& slot);
  void Completed(std::shared_ptr<DownloadManagerItem>& slot, const AssetBundleRequest& request);
  void FailedItem(std::shared_ptr<DownloadManagerItem>& slot);
  void CleanMemory();
  bool Queued(const std::string& url) const;
  void WriteCacheFile(const std::string& path, std::string bytes);
  void CollectCacheWrites();

  std::unique_ptr<AssetBundleManager> assetBundles_;
  // Cache files being written: the path and the writer's error (empty on success). A future
  // of std::async waits for its thread when destroyed, so no write outlives the manager.
  std::vector<std::pair<std::string, std::future<std::string>>> cacheWrites_;
};

// The relative path of a cached address when it lies inside "backgrounds/" or "tilesets/"
// after normalising ("a/../b" and the like are refused); empty otherwise.
std::string CacheRelativePath(const std::string& url, const std::string& base);

}  // namespace game
