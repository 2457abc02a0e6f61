/*
 * Gives one entry of the options screen's two picture lists its look and its tap rule. Build takes
 * the entry and the packaged name and makes the child nodes; Init then compares the two names, and
 * CheckIsCached uses the result and the download manager to show or hide the download mark. Press
 * stores the place and time that Release tests, and a tap that passes goes through Click to
 * Choose, which hands the entry to the screen by its concrete type.
 */
#include "game/ui/options/ContentItems.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/Texture.h"
#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/online/PlainText.h"
#include "game/settings/Options.h"
#include "game/ui/options/OptionsBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

constexpr float kThumbInset = 6;

// The packaged thumbnail scaled to fit inside the entry, or null when there is none.
std::shared_ptr<engine::SpriteCollection> Thumbnail(const engine::Resources& resources,
                                                    const ContentEntry& entry) {
  const char* folder = entry.kind == ContentEntry::Kind::Background ? "backgrounds" : "tilesets";
  const std::string path =
      std::string("thumbnails/") + folder + "/" + LowerAscii(entry.name) + ".png";
  auto bytes = resources.ReadBytes(path);
  if (!bytes) return nullptr;
  auto image = engine::Texture::Decode(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!image || image->width() <= 0 || image->height() <= 0) return nullptr;
  const int w = image->width(), h = image->height();
  // The larger ratio of picture pixels to free units wins, so both sides fit. A 216 by 126 picture
  // in the free 108 by 84 units gives max(2, 1.5) = 2.
  const float fit = std::max(static_cast<float>(w) / (ContentItem::WIDTH - 2 * kThumbInset),
                             static_cast<float>(h) / (ContentItem::HEIGHT - 2 * kThumbInset));
  auto sheet = std::make_shared<engine::SpriteCollection>("thumb-" + entry.name, std::move(image),
                                                          std::max(fit, 0.01f));
  sheet->AddFrame({.name = "thumb", .rect = {0, 0, w, h}});
  return sheet;
}

// What a thumbnail-less entry shows: a background's number, a tile set's name.
std::string ShortName(const ContentEntry& entry) {
  constexpr std::string_view prefix = "scbackground-";
  const std::string lower = LowerAscii(entry.name);
  if (entry.kind == ContentEntry::Kind::Background && lower.starts_with(prefix)) {
    // The test runs on the lower-cased name but the cut is made in the name as written:
    // "ScBackground-03" shows "03".
    return entry.name.substr(prefix.size());
  }
  return entry.name;
}

}  // namespace

// The entry must not be null, as it is read at once. Init has to come after this, because it
// compares the two names stored here.
void ContentItem::Build(std::shared_ptr<ContentEntry> entry, const std::string& packaged) {
  entry_ = std::move(entry);
  packaged_ = packaged;
  engine::Node* back = ui::MakeNode(&trans(), "Backing", {0, 0, 0.1f});
  ui::AddSliced(back, "list-row", {WIDTH, HEIGHT});
  back->color = {1, 1, 1, 0.12f};
  if (auto thumb = Thumbnail(*services().resources, *entry_)) {
    engine::Node* n = ui::MakeNode(&trans(), "Thumbnail", {0, 0, 0});
    n->AddComponent<engine::Sprite>()->SetSprite(std::move(thumb), "thumb");
  } else {
    // Nobody should choose blind: without a thumbnail the entry names itself.
    ui::LabelStyle ls;
    ls.size = entry_->kind == ContentEntry::Kind::Background ? ui::kTypeTitle : ui::kTypeBody;
    ls.color = ui::kTextSecondary;
    ls.maxWidth = WIDTH - 2 * kThumbInset;
    ui::MakeLabel(&trans(), "Name", {0, 0, 0}, "", ls, ShortName(*entry_));
  }
  SpriteSelected = ui::MakeNode(&trans(), "SpriteSelected", {0, 0, -0.2f});
  ui::AddSliced(SpriteSelected, "selection-frame", {WIDTH + 4, HEIGHT + 4});
  SpriteSelected->color = ui::kAccent;
  SpriteSelected->SetActive(false);
  SpriteDownload =
      ui::MakeNode(&trans(), "SpriteDownload", {WIDTH / 2 - 18, -HEIGHT / 2 + 18, -0.3f});
  ui::AddSprite(ui::MakeNode(SpriteDownload, "Disc", {0, 0, 0.05f}), "white", 28)->node().color = {
      0, 0, 0, 0.6f};
  ui::AddSprite(ui::MakeNode(SpriteDownload, "Icon"), "download", 24);
  SpriteDownload->SetActive(false);
  auto* box = trans().AddComponent<engine::BoxCollider>();
  box->size = {WIDTH, HEIGHT};
}

void ContentItem::Init() {
  hasRunInit = true;
  IsDownloadable = LowerAscii(entry_->name) != LowerAscii(packaged_);
}

void ContentItem::Start() {
  if (!hasRunInit) Init();
  CheckIsCached();
}

void ContentItem::CheckIsCached() {
  // Until Init has run, IsDownloadable is still false and the mark would stay hidden for every
  // entry.
  if (!hasRunInit) Init();
  if (SpriteDownload) SpriteDownload->SetActive(IsDownloadable && !IsFileCached());
}

std::string ContentItem::GetFilePath() const {
  return ContentFilePath(*entry_, Globals::Get().Is4x);
}

bool ContentItem::IsFileCached() const {
  const ItemDownloadManager* manager = app().globals().downloadManager.Get();
  // Without a download manager the entry counts as not cached, so a downloadable one keeps its
  // mark.
  if (!manager) return false;
  return DownloadManager::IsCached(
      manager->GetCachedPath(Globals::GetAssetBundleUrlConst() + GetFilePath()));
}

void ContentItem::ShowSelected(bool selected) {
  if (SpriteSelected) SpriteSelected->SetActive(selected);
}

void ContentItem::Press(engine::Vec2 pixel, double now) {
  didClickThisFrame = false;
  downPosition = pixel;
  downTime = now;
}

void ContentItem::Release(engine::Vec2 pixel, double now, float moveLimitPixels,
                          bool otherListSwiped) {
  // A negative downTime means that no press has come yet. A release at exactly CLICK_SECONDS is
  // already too late: a press at 10.0 is answered at 10.4 but not at 10.5.
  if (didClickThisFrame || downTime < 0) return;
  if (now - downTime < CLICK_SECONDS) {
    Click(pixel, moveLimitPixels, otherListSwiped);
  }
  // Set for a late release too, so one press is used up by its first release; the next Press
  // clears it.
  didClickThisFrame = true;
}

void ContentItem::Click(engine::Vec2 pixel, float moveLimitPixels, bool otherListSwiped) {
  // Each axis is tested by itself: with a limit of 10 pixels a move of 9 across and 9 down still
  // counts as still.
  const bool still = std::fabs(pixel.x - downPosition.x) < moveLimitPixels &&
                     std::fabs(pixel.y - downPosition.y) < moveLimitPixels;
  if (still && !otherListSwiped) Choose();
  didClickThisFrame = true;
}

void ContentItem::Choose() {
  ++clicks;
  if (auto& options = Globals::Get().options) options->HasChangedBackgroundTileset = true;
  if (!screen) return;
  // The screen has one handler for each kind of entry, so the concrete type picks which one gets
  // it.
  if (auto* b = dynamic_cast<BackgroundItem*>(this)) screen->SelectedBackground(b);
  if (auto* t = dynamic_cast<TilesetItem*>(this)) screen->SelectedTileset(t);
}

}  // namespace game
