#pragma once
// The frame loop over one set of services and one scene.
//
// Step(dt), in this fixed order: clock, window events, input (with gestures), component
// Start/Update, routines, tweens, delayed calls, network answers, destruction of nodes,
// drawing, presenting, end-of-frame routines, end of input frame, preferences schedule, audio.
// Each phase is timed into `Services::frameStats`.
//
// Drawing changes nothing the game reads, so a run that looks at no pixels may skip it
// (SetDrawEveryStep(false)): every other part of the step still runs, and Draw() draws and
// presents the scene as it stands when a picture is wanted.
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
  // Game seconds from now until the next frame is needed: 0 while anything moves (a tween, a
  // routine waiting for a frame, input just handled, a request in flight, a component that
  // asked), the time to the next due routine, delayed call, preferences write or requested
  // moment otherwise, infinity when nothing is due. While paused only writes are due. A
  // window that finds it above zero may sleep until then or until an event comes.
  double SecondsUntilDue() const;

  // On by default.
  void SetDrawEveryStep(bool on) { drawEveryStep_ = on; }
  bool drawsEveryStep() const { return drawEveryStep_; }
  // Draws the scene now, as a step would.
  void Draw();

 private:
  Services services_;
  std::unique_ptr<Scene> scene_;
  bool paused_ = false;
  bool quit_ = false;
  bool drawEveryStep_ = true;
};

}  // namespace engine
