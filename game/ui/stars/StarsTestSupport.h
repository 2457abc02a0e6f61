#pragma once
// For the star tests: an App whose silent audio runs on the game clock (so a test sees which
// sound played in which frame), with options, the packaged sound clips, and optionally an
// offscreen picture of the interface.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SilentAudio.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/audio/AudioSetup.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"

namespace game::testing {

struct StarsApp {
  // `width` 0: headless drawing.
  explicit StarsApp(int width = 0, int height = 0) : app(Options(width > 0), Make(width, height)) {
    Globals::Get().options = std::make_shared<game::Options>();
    auto texts = std::make_shared<TextManager>(app.services().resources.get());
    texts->ReadFile("english");
    Globals::Get().textManager = texts;
    engine::Node* sound = app.scene().CreateNode("Sound");
    sounds = AddAudioComponents(*sound).soundCore;
  }

  game::Options& options() { return *Globals::Get().options; }
  engine::Node& root() { return app.scene().root(); }
  // The game time of each play of `clip` so far, in frames of 1/60 s (rounded).
  std::vector<int> PlayFrames(const std::string& clip) const {
    std::vector<int> frames;
    for (const auto& p : audio->played()) {
      if (p.clip == clip) frames.push_back(static_cast<int>(p.at * 60 + 0.5));
    }
    return frames;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60);
  }
  int frame() { return static_cast<int>(app.services().clock.Time() * 60 + 0.5); }

  engine::SilentAudio* audio = nullptr;
  engine::OffscreenBackend* image = nullptr;
  App app;
  SoundCore* sounds = nullptr;

 private:
  // With an image, every frame is drawn: the drawing tests read the last one.
  static RunOptions Options(bool draws) {
    RunOptions o;
    o.seed = 3;
    o.drawEveryFrame = draws;
    return o;
  }
  engine::Backends Make(int width, int height) {
    engine::Backends b;
    auto a = std::make_unique<engine::SilentAudio>([] {
      App* current = App::Current();
      return current ? current->services().clock.Time() : 0.0;
    });
    audio = a.get();
    b.audio = std::move(a);
    if (width > 0) {
      auto backend = engine::MakeOffscreenRenderBackend(width, height);
      image = backend.get();
      b.renderer = std::make_unique<engine::Renderer>(std::move(backend));
    }
    return b;
  }
};

}  // namespace game::testing
