#pragma once
// The frame loop over one set of services and one scene.
//
// Step(dt), in this fixed order: clock, window events, input (with gestures), component
// Start/Update, routines, tweens, delayed calls, network answers, destruction of nodes,
// drawing, presenting, end-of-frame routines, end of input frame, preferences schedule, audio.
// Each phase is timed into `Services::frameStats`.
#include <memory>

#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"

namespace engine {

// Which backends a runtime is built with. Unset entries get their headless default.
struct Backends {
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<PrefsStore> store;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<Device> device;
  std::unique_ptr<Resources> resources;
  std::unique_ptr<SpeechBackend> speech;
  uint64_t seed = 5489u;
};

class Runtime {
 public:
  explicit Runtime(Backends backends = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Services& services() { return services_; }
  Scene& scene() { return *scene_; }

  void Step(double dt);
  // Steps `frames` frames of `dt`.
  void Run(int frames, double dt = 1.0 / 60.0);
  void Pause();
  void Resume();
  // Tells every component the run ends and flushes the preferences.
  void Quit();
  bool paused() const { return paused_; }

 private:
  Services services_;
  std::unique_ptr<Scene> scene_;
  bool paused_ = false;
  bool quit_ = false;
};

}  // namespace engine
