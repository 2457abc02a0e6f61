#pragma once
// The image requests of the download manager, one per address: a second request for an
// address that is already loading gets the first one. Each request runs in a
// `LoadAssetBundle` component on a node of its own, named "Loading - " + the lower-cased
// address, which lives until the request is released.
//
// A request reads either the network (an HTTPS GET decoded on the client's worker thread) or
// a file (the cache or a packaged copy, read and decoded on a worker thread of its own), so
// the frame never waits for bytes or pixels. Decoding is the engine's, with its size limits.
#include <future>
#include <map>
#include <memory>
#include <string>

#include "engine/net/Http.h"
#include "engine/net/Image.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {

// One image request: finished once `done`; then `image` is set, or `error` says why not.
struct AssetBundleRequest {
  bool done = false;
  std::string error;
  std::shared_ptr<const engine::Image> image;
  // The bytes as received from the network (what the cache keeps); empty for a file.
  std::string bytes;
  float progress() const { return done ? 1.f : http.progress(); }

  engine::HttpHandle http;
  std::future<engine::ImageResult> file;
};

class LoadAssetBundle : public engine::Component {
 public:
  static constexpr double IMAGE_TIMEOUT_SECONDS = 60;

  // Starts a GET of `url` (https after the rewrite) decoded as an image.
  std::shared_ptr<AssetBundleRequest> GetWww(const std::string& url);
  // Starts reading and decoding the file at `path`.
  std::shared_ptr<AssetBundleRequest> GetFile(const std::string& path);
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  std::shared_ptr<AssetBundleRequest> request_;
};

class AssetBundleManager {
 public:
  explicit AssetBundleManager(engine::Scene& scene) : scene_(scene) {}

  // Lower-cased address -> the request started for it.
  std::map<std::string, std::shared_ptr<AssetBundleRequest>> AssetBundleWwws;

  // The request for `key`: the recorded one, or a new one reading the address itself
  // (`isOnline`) or the file at `filePath`.
  std::shared_ptr<AssetBundleRequest> GetAssetBundle(const std::string& key, bool isOnline,
                                                     const std::string& filePath);
  bool IsAlreadyLoaded(const std::string& key) const;
  // Ends the request for `key`: its loader node goes and the record with it.
  void UnloadAssetBundle(const std::string& key);

 private:
  engine::Scene& scene_;
};

}  // namespace game
