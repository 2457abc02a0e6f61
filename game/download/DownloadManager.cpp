/*
 * Moves queued image addresses through three slots and hands the decoded images to their items'
 * callbacks. `DownloadItem` appends to `listDownloads`; `Update` then gives each slot one step,
 * which starts an item, polls its request or ends it in `Completed` or `FailedItem`. A start
 * prefers the cache file, then a packaged copy, then the network. Requests are recorded in
 * `assetBundles_` by address, so one address belongs to one item at a time. Cache writes run on
 * worker threads and are collected on later frames. `Awake` has to run before a slot works.
 */
#include "game/download/DownloadManager.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"
#include "engine/store/AtomicFile.h"
#include "game/app/Globals.h"
#include "game/online/PlainText.h"

namespace game {
namespace {

// The address without the content server's base, or nothing when it does not start with it.
std::optional<std::string> StripBase(const std::string& url, const std::string& base) {
  // Every string starts with an empty one, so without this test an unset base would turn whole
  // addresses into relative paths.
  if (base.empty() || !url.starts_with(base)) return std::nullopt;
  return url.substr(base.size());
}

}  // namespace

// Both addresses go through the https rewrite, so an http base still matches an https address. The
// base + "tilesets/a.jpeg" is cut to "tilesets/a.jpeg" and becomes "tilesets/a.bin".
std::string CacheRelativePath(const std::string& url, const std::string& base) {
  std::optional<std::string> rel = StripBase(Globals::GetHttpsUrl(url), Globals::GetHttpsUrl(base));
  if (!rel) return {};
  std::string path =
      ReplaceAll(ReplaceAll(ReplaceAll(*rel, ".jpg", ".bin"), ".jpeg", ".bin"), ".png", ".bin");
  if (!engine::Resources::IsSafePath(path)) return {};
  const bool inside = path.starts_with("backgrounds/") || path.starts_with("tilesets/");
  // "backgrounds/x.png?y=1" has become "backgrounds/x.bin?y=1" by now and is refused for its "?".
  if (!inside || path.find_first_of("?#:") != std::string::npos) return {};
  return path;
}

void DownloadManager::Awake() {
  assetBundles_ = std::make_unique<AssetBundleManager>(scene());
}

// An empty data folder has to stop here: "" + "/" + the relative path would point at the root of
// the file system.
std::string DownloadManager::GetCachedPath(const std::string& url) const {
  const std::string folder = services().device->DataFolder();
  if (folder.empty()) return {};
  const std::string rel = CacheRelativePath(url, Globals::GetAssetBundleUrlConst());
  return rel.empty() ? std::string() : folder + "/" + rel;
}

bool DownloadManager::IsCached(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void DownloadManager::DeleteCachedFile(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove(path, ec);
}

void DownloadManager::DeleteCachedFolder(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

// Works in lower case, unlike the cache path: the base + "backgrounds/ScBackground-01-2x.jpg" with
// ".jpg" gives "images/backgrounds/scbackground-01-2x.jpg". The item's extension replaces the
// address's own, so the packaged file may have another format.
std::string DownloadManager::GetPackagedPath(const std::string& url,
                                             const std::string& extension) const {
  const std::string base = LowerAscii(Globals::GetHttpsUrl(Globals::GetAssetBundleUrlConst()));
  std::optional<std::string> rel = StripBase(LowerAscii(Globals::GetHttpsUrl(url)), base);
  if (!rel || !engine::Resources::IsSafePath(*rel)) return {};
  std::string path = ReplaceAll(ReplaceAll(ReplaceAll(*rel, ".jpg", ""), ".jpeg", ""), ".png", "");
  path = "images/" + path + extension;
  const auto& res = services().resources;
  return res && res->Exists(path) ? res->FullPath(path) : std::string();
}

// Ignores case because requests are recorded under the lower-cased address: two items differing
// only in case would share one request, and the first to finish would unload it under the other.
bool DownloadManager::Queued(const std::string& url) const {
  const std::string lower = LowerAscii(url);
  auto same = [&](const std::shared_ptr<DownloadManagerItem>& i) {
    return i && LowerAscii(i->url) == lower;
  };
  if (same(thread1) || same(thread2) || same(thread3)) return true;
  for (const auto& i : listDownloads) {
    if (same(i)) return true;
  }
  return false;
}

bool DownloadManager::DownloadItem(
    std::shared_ptr<void> dataItem, const std::string& URL, const std::string& extension,
    std::function<void()> onComplete, std::function<void()> onFailed,
    std::function<void(float)> onDownloadUpdate,
    std::function<void(DownloadManagerItem&, std::shared_ptr<const engine::Image>)> onGetTexture) {
  if (URL.empty() || Queued(URL)) return false;
  auto item = std::make_shared<DownloadManagerItem>();
  item->dataItem = std::move(dataItem);
  item->url = URL;
  item->extension = extension;
  item->cachedPath = GetCachedPath(URL);
  item->onComplete = std::move(onComplete);
  item->onFailed = std::move(onFailed);
  item->onDownloadUpdate = std::move(onDownloadUpdate);
  item->onGetTexture = std::move(onGetTexture);
  listDownloads.push_back(std::move(item));
  return true;
}

void DownloadManager::WriteCacheFile(const std::string& path, std::string bytes) {
  for (const auto& [pending, write] : cacheWrites_) {
    if (pending == path) return;  // one writer per file: they share its temporary name
  }
  // The policy forces a real thread: a deferred task would never report ready to the zero wait in
  // `CollectCacheWrites`, and `busy` would stay true. Path and bytes are captured by value since
  // the task outlives this call.
  cacheWrites_.emplace_back(path, std::async(std::launch::async, [path, bytes = std::move(bytes)] {
                              std::error_code ec;
                              std::filesystem::create_directories(
                                  std::filesystem::path(path).parent_path(), ec);
                              return engine::WriteFileAtomically(path, bytes);
                            }));
}

void DownloadManager::CollectCacheWrites() {
  for (auto it = cacheWrites_.begin(); it != cacheWrites_.end();) {
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    const std::string error = it->second.get();
    if (!error.empty()) {
      // The image was used anyway; it is fetched again next time.
      ++cacheWriteErrors;
      engine::Log::Warn("download: cannot cache {}: {}", it->first, error);
    }
    it = cacheWrites_.erase(it);
  }
}

void DownloadManager::Update(float) {
  if (!cacheWrites_.empty()) CollectCacheWrites();
  if (!busy()) return;
  UpdateItem(thread1);
  UpdateItem(thread2);
  UpdateItem(thread3);
}

void DownloadManager::UpdateItem(std::shared_ptr<DownloadManagerItem>& slot) {
  // Everything inside is guarded: any error empties the slot, its item dropped silently.
  try {
    WorkOnSlot(slot);
  } catch (const std::exception& e) {
    engine::Log::Error("download: {}", e.what());
    if (slot) slot->wwwDownload.reset();
    slot.reset();
  }
}

// One step for one slot. A slot emptied here takes its next item on a later frame, not in the same
// call.
void DownloadManager::WorkOnSlot(std::shared_ptr<DownloadManagerItem>& slot) {
  if (slot && slot->wwwDownload) {
    DownloadManagerItem& item = *slot;
    // When the address has lost its request record, the item is dropped with no callback and no
    // retry.
    if (!assetBundles_->IsAlreadyLoaded(item.url)) {
      item.wwwDownload.reset();
      slot.reset();
      return;
    }
    const AssetBundleRequest& request = *item.wwwDownload;
    if (request.done && !request.error.empty()) return FailedItem(slot);
    if (request.done) {
      if (item.onDownloadUpdate) item.onDownloadUpdate(1.f);
      const auto& image = request.image;
      // Packaged art is trusted to be the right size.
      const bool packaged = item.source == DownloadManagerItem::Source::Packaged;
      if (image &&
          (packaged || (image->width >= MIN_IMAGE_SIZE && image->height >= MIN_IMAGE_SIZE))) {
        return Completed(slot, request);
      }
      return FailedItem(slot);
    }
    // `previousProgress` starts at 0, so a request that has not moved yet reports nothing.
    if (item.onDownloadUpdate && request.progress() != item.previousProgress) {
      item.previousProgress = request.progress();
      item.onDownloadUpdate(item.previousProgress);
    }
    return;
  }
  if (!slot && !listDownloads.empty()) StartNext(slot);
}

// The source is chosen anew at every attempt: once `FailedItem` has deleted a damaged cache file,
// the same item moves on to the packaged copy or the network.
void DownloadManager::StartNext(std::shared_ptr<DownloadManagerItem>& slot) {
  slot = listDownloads.front();
  listDownloads.pop_front();
  DownloadManagerItem& item = *slot;
  if (IsCached(item.cachedPath)) {
    item.source = DownloadManagerItem::Source::Cache;
    item.wwwDownload = assetBundles_->GetAssetBundle(item.url, false, item.cachedPath);
    return;
  }
  const std::string packaged = GetPackagedPath(item.url, item.extension);
  if (!packaged.empty()) {
    item.source = DownloadManagerItem::Source::Packaged;
    item.wwwDownload = assetBundles_->GetAssetBundle(item.url, false, packaged);
    return;
  }
  item.source = DownloadManagerItem::Source::Network;
  item.wwwDownload = assetBundles_->GetAssetBundle(item.url, true, {});
}

void DownloadManager::Completed(std::shared_ptr<DownloadManagerItem>& slot,
                                const AssetBundleRequest& request) {
  DownloadManagerItem& item = *slot;
  if (item.source == DownloadManagerItem::Source::Network && !item.cachedPath.empty() &&
      !request.bytes.empty() && !IsCached(item.cachedPath)) {
    WriteCacheFile(item.cachedPath, request.bytes);
  }
  std::shared_ptr<const engine::Image> image = request.image;
  // The slot stays filled during both callbacks, so asking for the same address from inside them
  // is refused as already queued. `request` lives in `wwwDownload` and must not be used after the
  // reset below.
  if (item.onGetTexture) item.onGetTexture(item, image);
  assetBundles_->UnloadAssetBundle(item.url);
  item.wwwDownload.reset();
  if (item.onComplete) item.onComplete();
  ++completedCount;
  slot.reset();
  // A completion counts while at least 20 items still wait, and the hundredth such one cleans. A
  // low-memory device cleans after each completion.
  if (listDownloads.size() >= CLEAN_MEMORY_QUEUE) ++cleanMemoryCounter;
  if (Globals::IsLowMemoryDevice() || cleanMemoryCounter >= CLEAN_MEMORY) {
    CleanMemory();
    cleanMemoryCounter = 0;
  }
}

void DownloadManager::FailedItem(std::shared_ptr<DownloadManagerItem>& slot) {
  // This copy keeps the item alive once the slot is cleared. The slot is emptied before the
  // callback, unlike in `Completed`, so `onFailed` may queue the same address again.
  std::shared_ptr<DownloadManagerItem> item = slot;
  slot.reset();
  // A cache file that gave no usable image is damaged: the next attempt downloads again.
  if (item->source == DownloadManagerItem::Source::Cache) {
    engine::Log::Warn("download: the cached {} is damaged; fetching it again", item->cachedPath);
    DeleteCachedFile(item->cachedPath);
  }
  assetBundles_->UnloadAssetBundle(item->url);
  item->wwwDownload.reset();
  // Counts 1, 2 and 3 send the item to the back of the queue; the fourth failure makes it 4, above
  // `MAX_RETRIES`, and is final.
  ++item->retryCount;
  if (item->retryCount <= MAX_RETRIES) {
    ++retriedCount;
    listDownloads.push_back(item);
  } else {
    ++failedCount;
    if (item->onFailed) item->onFailed();
  }
  if (Globals::IsLowMemoryDevice()) CleanMemory();
}

void DownloadManager::CleanMemory() {
  ++memoryCleanups;
  if (freeUnusedImages) freeUnusedImages();
}

}  // namespace game
