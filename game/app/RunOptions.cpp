#include "game/app/RunOptions.h"

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/ClockSeed.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/SystemDevice.h"
#include "engine/net/Http.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowBackend.h"
#include "engine/res/Resources.h"
#include "engine/speech/Speech.h"
#include "engine/store/FileStore.h"

namespace game {
namespace {

std::unique_ptr<engine::RenderBackend> MakeDisplay(const RunOptions& o) {
  using D = RunOptions::Display;
  if (o.display == D::Window) {
    auto window = std::make_unique<engine::WindowBackend>(o.width, o.height);
    if (window->ok()) return window;
    engine::Log::Warn("no display could be opened; drawing offscreen instead");
  }
  if (o.display != D::None) {
    auto image = engine::MakeOffscreenRenderBackend(o.width, o.height);
    if (image->ok()) return image;
    engine::Log::Error("the offscreen image could not be created; drawing nothing");
  }
  return engine::MakeNullRenderBackend({o.width, o.height});
}

}  // namespace

std::string_view DefaultServer() {
  return TESS_DEFAULT_SERVER;
}

std::string ServerBase(const RunOptions& o) {
  return o.serverBase.empty() ? std::string(DefaultServer()) : o.serverBase;
}

engine::Backends MakeBackends(const RunOptions& options, std::function<double()> gameTime,
                              engine::Backends given) {
  // With no server there is nothing to talk to: the run is offline whatever it asked for.
  RunOptions o = options;
  if (ServerBase(o).empty()) o.network = false;
  engine::Backends b = std::move(given);
  if (!b.renderer) b.renderer = std::make_unique<engine::Renderer>(MakeDisplay(o));
  // Without a data folder the run keeps nothing: an in-memory store and a device whose
  // data folder is empty, so that tests and scripted runs leave no files behind.
  if (o.persistent || !o.dataDir.empty()) {
    // Only the window game hands addresses to the desktop's browser.
    if (!b.device) {
      b.device =
          engine::MakeSystemDevice(o.dataDir, o.network, o.display == RunOptions::Display::Window);
    }
    if (!b.store) {
      b.store = engine::MakeFileStore(o.dataDir.empty() ? b.device->DataFolder() : o.dataDir);
    }
  } else if (!b.device) {
    // An offline run has no connection: the online parts make no request at all.
    auto device = std::make_unique<engine::FakeDevice>();
    device->internet = o.network;
    b.device = std::move(device);
  }
  if (!b.audio) {
    if (o.sound) b.audio = engine::MakeSdlAudio();
    if (!b.audio || b.audio->IsSilent()) b.audio = std::make_unique<engine::SilentAudio>(gameTime);
  }
  if (!b.http && o.network) {
    engine::HttpOptions http;
    http.extra_ca_file = o.caFile;
    b.http = engine::MakeCurlHttp(http);
  }
  if (!b.resources) b.resources = std::make_unique<engine::Resources>(o.resourcesDir);
  if (!b.speech) {
    b.speech =
        o.systemSpeech ? engine::MakeSystemSpeech("tessaroon") : engine::MakeRecordingSpeech();
  }
  b.seed = o.seed ? *o.seed : engine::SeedFromClock();
  return b;
}

}  // namespace game
