/*
 * Turns content entries, backgrounds and tile sets, into downloads and passes the outcome to
 * `hooks`. An entry's name becomes an address in `ContentFilePath`, and `Download` queues it with
 * the entry as the item's data. When the image arrives, the texture callback recovers the entry
 * from the item and calls the hook of its kind; a final failure shows a popup instead.
 * `RequestStored` is the way in for a saved name, which it checks before queuing.
 */
#include "game/download/ItemDownloadManager.h"

#include <cctype>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/content/Tileset.h"
#include "game/online/PlainText.h"
#include "game/settings/TextManager.h"
#include "protocol/Paths.h"

namespace game {
namespace {

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

// The cast from `void` has no run-time check. It holds because `Download`, which sets the
// callbacks leading here, stores a `ContentEntry` as the item's data.
std::shared_ptr<ContentEntry> EntryOf(const DownloadManagerItem& item, ContentEntry::Kind kind) {
  auto entry = std::static_pointer_cast<ContentEntry>(item.dataItem);
  return entry && entry->kind == kind ? entry : nullptr;
}

}  // namespace

// The name is lower-cased, so "Flags" and "flags" share one address: the tile set "Flags" without
// `is4x` gives "tilesets/sctileset-flags-2x.png".
std::string ContentFilePath(const ContentEntry& entry, bool is4x) {
  const std::string name = LowerAscii(entry.name);
  const char* resolution = is4x ? "-4x" : "-2x";
  if (entry.kind == ContentEntry::Kind::Background) {
    return std::string(protocol::content::kBackgroundsFolder) + name + resolution + ".jpg";
  }
  return std::string(protocol::content::kTilesetsFolder) +
         std::string(protocol::content::kTilesetPrefix) + name + resolution + ".png";
}

ItemDownloadManager* ItemDownloadManager::Create(App& app) {
  engine::Node* node = app.scene().CreateNode("DownloadManager");
  node->tag = App::kKeepAcrossScenes;
  auto* manager = node->AddComponent<ItemDownloadManager>();
  app.globals().downloadManager = ComponentRef<ItemDownloadManager>(manager);
  return manager;
}

void ItemDownloadManager::Download(const std::shared_ptr<ContentEntry>& entry,
                                   const char* extension) {
  if (!entry) return;
  const bool background = entry->kind == ContentEntry::Kind::Background;
  const std::string url =
      Globals::GetAssetBundleUrlConst() + ContentFilePath(*entry, Globals::Get().Is4x);
  // The item shares ownership of the entry, so the caller may let go of it before the image
  // arrives.
  DownloadItem(
      entry, url, extension, nullptr,
      [this, background] { background ? OnFailedBackground() : OnFailedTileset(); }, nullptr,
      [this, background](DownloadManagerItem& item, std::shared_ptr<const engine::Image> image) {
        if (background) {
          OnGetTextureBackground(item, std::move(image));
        } else {
          OnGetTextureTileset(item, std::move(image));
        }
      });
}

void ItemDownloadManager::DownloadBackground(const std::shared_ptr<ContentEntry>& entry) {
  if (entry && entry->kind == ContentEntry::Kind::Background) Download(entry, ".jpg");
}

void ItemDownloadManager::DownloadTileset(const std::shared_ptr<ContentEntry>& entry) {
  if (entry && entry->kind == ContentEntry::Kind::Tileset) Download(entry, ".png");
}

// Returns whether the name is a choice that can be downloaded, not whether it was queued. Unknown
// names and the defaults give false.
bool ItemDownloadManager::RequestStored(ContentEntry::Kind kind, const std::string& name) {
  const bool background = kind == ContentEntry::Kind::Background;
  const std::string lower = LowerAscii(name);
  if (background) {
    // "ScBackground-" and two digits.
    const std::string prefix = "scbackground-";
    // The length is tested first, so the two digit positions exist: 13 characters of prefix and 2
    // digits make 15, and "ScBackground-5" with 14 is refused. The casts are needed because
    // `isdigit` is undefined for negative values.
    const bool known = lower.size() == prefix.size() + 2 && lower.starts_with(prefix) &&
                       std::isdigit(static_cast<unsigned char>(lower[prefix.size()])) &&
                       std::isdigit(static_cast<unsigned char>(lower[prefix.size() + 1]));
    if (!known || lower == LowerAscii(Globals::OPTION_DEFAULT_BACKGROUND)) return false;
  } else {
    const std::string set = lower == "classic" ? "classic1" : lower;
    if (SetTileset(set, false, false).NumTiles == 0) return false;
    if (set == Globals::OPTION_DEFAULT_TILESET) return false;
  }
  // The entry keeps the stored spelling for the hooks, except that "classic" becomes "classic1",
  // the name its address is built from.
  auto entry = std::make_shared<ContentEntry>(
      ContentEntry{kind, !background && lower == "classic" ? std::string("classic1") : name});
  const std::string url =
      Globals::GetAssetBundleUrlConst() + ContentFilePath(*entry, Globals::Get().Is4x);
  // A cached file needs no network, so offline it is still queued and read from the cache.
  if (!IsCached(GetCachedPath(url)) && !Globals::IsInternetAvailable()) {
    Globals::Log("The stored " + std::string(background ? "background " : "tile set ") + name +
                 " waits for a network connection.");
    return true;
  }
  Download(entry, background ? ".jpg" : ".png");
  return true;
}

void ItemDownloadManager::OnFailedBackground() {
  if (hooks.showPopup) hooks.showPopup(Text("download failed"), "cross");
}

void ItemDownloadManager::OnFailedTileset() {
  if (hooks.showPopup) hooks.showPopup(Text("download failed"), "cross");
}

void ItemDownloadManager::OnGetTextureBackground(DownloadManagerItem& item,
                                                 std::shared_ptr<const engine::Image> image) {
  auto entry = EntryOf(item, ContentEntry::Kind::Background);
  if (entry && hooks.onBackground) hooks.onBackground(*entry, std::move(image));
}

void ItemDownloadManager::OnGetTextureTileset(DownloadManagerItem& item,
                                              std::shared_ptr<const engine::Image> image) {
  auto entry = EntryOf(item, ContentEntry::Kind::Tileset);
  if (entry && hooks.onTileset) hooks.onTileset(*entry, std::move(image));
}

}  // namespace game
