/*
 * Loads images from the web or from a file and shares each result by key. The manager gives every
 * new key a node with a LoadAssetBundle component and stores the request in a map; callers keep
 * the shared request and watch its done flag. Web requests are completed by the HTTP callback,
 * file requests by Update once the worker thread has finished. Unloading removes both the node and
 * the map entry.
 */
#include "game/download/AssetBundleManager.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/online/PlainText.h"

namespace game {
namespace {

// Node names are built from this and the lowered key; creating and unloading must use the same
// form or the node is not found.
constexpr const char* kLoaderPrefix = "Loading - ";

// Runs on a worker thread, so it works only on its argument and locals and reports failures in the
// result.
engine::ImageResult ReadAndDecode(const std::string& path) {
  engine::ImageResult out;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.error = "cannot read " + path;
    return out;
  }
  const engine::ImageLimits limits;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string data = bytes.str();
  if (data.size() > limits.max_bytes) {
    out.error = "file too large";
    return out;
  }
  return engine::DecodeImage(data, limits);
}

}  // namespace

std::shared_ptr<AssetBundleRequest> LoadAssetBundle::GetWww(const std::string& url) {
  request_ = std::make_shared<AssetBundleRequest>();
  engine::HttpRequest r;
  r.url = Globals::GetHttpsUrl(url);
  r.decode_image = true;
  r.timeout_seconds = IMAGE_TIMEOUT_SECONDS;
  // The request owns the HTTP handle, so the callback must not own the request in turn. If the
  // request is gone when the answer arrives, the lock fails and the answer is dropped.
  std::weak_ptr<AssetBundleRequest> weak = request_;
  request_->http = services().http->Send(std::move(r), [weak](const engine::HttpResponse& a) {
    auto req = weak.lock();
    if (!req) return;
    req->done = true;
    req->image = a.image;
    if (!a.ok()) {
      // A status without an error text still gets one, such as "HTTP 404".
      req->error = a.error.empty() ? "HTTP " + std::to_string(a.status) : a.error;
    } else if (!a.image) {
      req->error = "not an image";
    } else {
      req->bytes = a.body;
    }
  });
  return request_;
}

std::shared_ptr<AssetBundleRequest> LoadAssetBundle::GetFile(const std::string& path) {
  request_ = std::make_shared<AssetBundleRequest>();
  request_->file = std::async(std::launch::async, ReadAndDecode, path);
  return request_;
}

void LoadAssetBundle::Update(float) {
  if (!request_ || request_->done || !request_->file.valid()) return;
  // A wait of zero only asks whether the read is finished, so the frame is not held up. Web
  // requests have no valid future and return above.
  if (request_->file.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  engine::ImageResult result = request_->file.get();
  request_->done = true;
  if (result) {
    request_->image = std::make_shared<const engine::Image>(std::move(*result.image));
  } else {
    request_->error = result.error;
  }
}

void LoadAssetBundle::OnDestroy() {
  if (!request_) return;
  request_->http.Cancel();
  // A file read in progress finishes on its own thread; the future's destructor waits for
  // it, which is bounded by the decoder's limits.
  request_.reset();
}

std::shared_ptr<AssetBundleRequest> AssetBundleManager::GetAssetBundle(
    const std::string& key, bool isOnline, const std::string& filePath) {
  const std::string lower = LowerAscii(key);
  // A repeated key gets the existing request, whether running, finished or failed; isOnline and
  // filePath then have no effect.
  if (auto it = AssetBundleWwws.find(lower); it != AssetBundleWwws.end()) return it->second;
  engine::Node* node = scene_.CreateNode(kLoaderPrefix + lower);
  node->tag = App::kKeepAcrossScenes;
  auto* loader = node->AddComponent<LoadAssetBundle>();
  // The address uses the key as given, since paths on a server may depend on case; only the map
  // and node name are lowered.
  auto request = isOnline ? loader->GetWww(key) : loader->GetFile(filePath);
  AssetBundleWwws[lower] = request;
  return request;
}

// True from the moment the key is requested, even while it is loading or after it failed; check
// done and error on the request for the outcome.
bool AssetBundleManager::IsAlreadyLoaded(const std::string& key) const {
  return AssetBundleWwws.count(LowerAscii(key)) != 0;
}

void AssetBundleManager::UnloadAssetBundle(const std::string& key) {
  const std::string lower = LowerAscii(key);
  auto it = AssetBundleWwws.find(lower);
  if (it == AssetBundleWwws.end()) return;
  if (engine::Node* node = scene_.Find(kLoaderPrefix + lower)) node->Destroy();
  // Cancelled here as well, so that stopping the transfer does not depend on when the node's
  // OnDestroy runs. The entry is erased last because it is still needed here.
  it->second->http.Cancel();
  AssetBundleWwws.erase(it);
}

}  // namespace game
