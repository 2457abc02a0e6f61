#pragma once
// What the house interstitial and the house banner share: the promotion's picture, taken from
// the cache or downloaded (capped in bytes and size, decoded in the background, given up on
// after a while), looked at once a second, and written to the cache when it came.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/Http.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace engine {
class Texture;
}

namespace game {

class HousePicture : public engine::Component {
 public:
  static constexpr size_t kMaxPictureBytes = 4u << 20;
  static constexpr int kMaxPictureSide = 2048;
  static constexpr double kDownloadTimeoutSeconds = 20;

  // The running picture download, or none.
  engine::HttpHandle downloadingFile;
  // Cache writes that failed (the picture is still shown).
  int cacheWriteErrors = 0;

  // The cache file of `url` in the data folder's "houseads/"; empty for a refused name.
  std::string GetCachedPath(const std::string& url) const;
  // Starts the download of `file` (through GetHttpsUrl).
  void DownloadFile(const std::string& file);
  // Once a second until the download is done; then caches and hands over the picture.
  engine::Routine WaitForDownloadImage(std::string cachedPath);
  // Takes `url`'s picture from the cache, or downloads it: the picture arrives in
  // ProcessImageFile either way (at once from the cache).
  void FetchPicture(const std::string& url);

  void OnDestroy() override;

 protected:
  virtual void ProcessImageFile(std::shared_ptr<engine::Texture> image) = 0;
  // Stops a download of an earlier promotion.
  void StopDownload();

 private:
  std::optional<engine::HttpResponse> answer_;
};

}  // namespace game
