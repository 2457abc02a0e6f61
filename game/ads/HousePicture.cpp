/*
 * A picture address leads to ProcessImageFile by one of two ways. A cached file that decodes is
 * handed over within the same call; otherwise a request is sent and a routine waits for it. The
 * HTTP callback does no more than put the response into `answer_`; the routine takes it from
 * there, caches the bytes and hands over the image.
 */
#include "game/ads/HousePicture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/net/Image.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Services.h"
#include "engine/store/AtomicFile.h"
#include "game/ads/HousePromo.h"
#include "game/app/Globals.h"

namespace game {

namespace {

engine::ImageLimits Limits() {
  return {HousePicture::kMaxPictureSide, HousePicture::kMaxPictureSide,
          HousePicture::kMaxPictureBytes};
}

}  // namespace

std::string HousePicture::GetCachedPath(const std::string& url) const {
  const auto& device = services().device;
  return device ? ads::HouseAdCachePath(device->DataFolder(), url) : std::string();
}

// The HTTP callback holds `this`, so the request may not outlive the component.
void HousePicture::OnDestroy() {
  StopDownload();
}

// Request, stored answer and routine end together. A routine left waiting would take the next
// promotion's answer and cache it under the old path.
void HousePicture::StopDownload() {
  downloadingFile.Cancel();
  answer_.reset();
  StopAllRoutines();
}

void HousePicture::FetchPicture(const std::string& url) {
  StopDownload();
  const std::string cached = GetCachedPath(url);
  std::error_code ec;
  // The error-code forms do not throw: a file that cannot be examined counts as not cached.
  if (!cached.empty() && std::filesystem::is_regular_file(cached, ec)) {
    const auto size = std::filesystem::file_size(cached, ec);
    if (!ec && size <= kMaxPictureBytes) {
      std::ifstream in(cached, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      engine::ImageResult decoded = engine::DecodeImage(bytes, Limits());
      if (decoded) {
        ProcessImageFile(engine::Texture::FromImage(*decoded.image));
        return;
      }
      engine::Log::Warn("house ad: the cached picture {} is not readable ({})", cached,
                        decoded.error);
    }
  }
  // Reached without a cached file, with one over 4 MiB, or with one that does not decode; a good
  // download then replaces it under the same path.
  DownloadFile(url);
  StartRoutine(WaitForDownloadImage(cached));
}

void HousePicture::DownloadFile(const std::string& file) {
  engine::HttpRequest request;
  request.url = Globals::GetHttpsUrl(file);
  request.timeout_seconds = kDownloadTimeoutSeconds;
  request.max_body_bytes = kMaxPictureBytes;
  // The waiting routine relies on this: it takes the finished image from the answer and does not
  // decode the body itself.
  request.decode_image = true;
  request.image_limits = Limits();
  answer_.reset();
  downloadingFile = services().http->Send(std::move(request),
                                          [this](const engine::HttpResponse& r) { answer_ = r; });
}

engine::Routine HousePicture::WaitForDownloadImage(std::string cachedPath) {
  while (!answer_) co_await engine::WaitSeconds{1};
  const engine::HttpResponse answer = std::move(*answer_);
  answer_.reset();
  downloadingFile.Release();
  // A good status is not enough: without a decoded image nothing is cached or shown.
  if (!answer.ok() || !answer.image) {
    engine::Log::Info("house ad: no picture ({})", answer.error.empty()
                                                       ? "status " + std::to_string(answer.status)
                                                       : answer.error);
    co_return;
  }
  if (!cachedPath.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(cachedPath).parent_path(), ec);
    // An empty result means the write succeeded. The body is stored as it was received, which is
    // why a cached picture is decoded again when read.
    if (!engine::WriteFileAtomically(cachedPath, answer.body).empty()) ++cacheWriteErrors;
  }
  ProcessImageFile(engine::Texture::FromImage(*answer.image));
}

}  // namespace game
