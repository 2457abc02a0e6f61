#pragma once
// The game's one download manager: the two requests the game makes, a background and a tile
// set, each from `assetbundleurl` + the entry's file path. Arrivals and failures go to the
// screens through `hooks` (the options screen's lists take them); a failure after the last
// attempt shows the "download failed" popup.
#include <functional>
#include <memory>
#include <string>

#include "game/download/DownloadManager.h"

namespace game {

class App;

// A background or a tile set the player can choose.
struct ContentEntry {
  enum class Kind { Background, Tileset };
  Kind kind = Kind::Background;
  std::string name;  // "ScBackground-02", "flags"
};

// "backgrounds/" + name + "-2x.jpg" or "tilesets/sctileset-" + name + "-2x.png", the name
// lower-cased and "-4x" in the high-resolution mode.
std::string ContentFilePath(const ContentEntry& entry, bool is4x);

class ItemDownloadManager : public DownloadManager {
 public:
  struct Hooks {
    std::function<void(const ContentEntry&, std::shared_ptr<const engine::Image>)> onBackground;
    std::function<void(const ContentEntry&, std::shared_ptr<const engine::Image>)> onTileset;
    // A popup notice: the text (translated) and the icon's name.
    std::function<void(const std::string& message, const std::string& icon)> showPopup;
  };
  Hooks hooks;

  // Adds the manager on a node that survives scene changes and records it in the globals.
  static ItemDownloadManager* Create(App& app);

  // Null entries are ignored.
  void DownloadBackground(const std::shared_ptr<ContentEntry>& entry);
  void DownloadTileset(const std::shared_ptr<ContentEntry>& entry);
  // Start-up with a stored background or tile set that is not packaged: queues it, so that
  // it arrives from the cache or the server like a chosen one, without a question or popup.
  // False for the packaged entry and for names the game does not know (nothing queued);
  // true otherwise, also when it is not cached and there is no network (nothing is queued
  // then: it would only fail, and the next start asks again).
  bool RequestStored(ContentEntry::Kind kind, const std::string& name);
  void OnFailedBackground();
  void OnFailedTileset();
  void OnGetTextureBackground(DownloadManagerItem& item,
                              std::shared_ptr<const engine::Image> image);
  void OnGetTextureTileset(DownloadManagerItem& item, std::shared_ptr<const engine::Image> image);

 private:
  void Download(const std::shared_ptr<ContentEntry>& entry, const char* extension);
};

}  // namespace game
