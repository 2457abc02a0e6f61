#include "game/download/ItemDownloadManager.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/online/PlainText.h"
#include "game/settings/TextManager.h"
#include "protocol/Paths.h"

namespace game {
namespace {

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

std::shared_ptr<ContentEntry> EntryOf(const DownloadManagerItem& item, ContentEntry::Kind kind) {
  auto entry = std::static_pointer_cast<ContentEntry>(item.dataItem);
  return entry && entry->kind == kind ? entry : nullptr;
}

}  // namespace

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
