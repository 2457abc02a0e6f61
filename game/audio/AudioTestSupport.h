#pragma once
// An App whose silent audio runs on the game clock, so that a test steps frames and sees
// sounds end exactly when their length has passed.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/audio/SilentAudio.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/Options.h"

namespace game {

struct AudioTestApp {
  explicit AudioTestApp(std::optional<uint64_t> seed = 1, bool withOptions = true)
      : app(RunWith(seed), Silent()) {
    if (withOptions) Globals::Get().options = std::make_shared<Options>();
  }
  Options& options() { return *Globals::Get().options; }
  engine::Node& node() { return *app.scene().CreateNode("Sound"); }

  // Set while `app` is built, hence declared first.
  engine::SilentAudio* audio = nullptr;
  App app;

 private:
  static RunOptions RunWith(std::optional<uint64_t> seed) {
    RunOptions o;
    o.seed = seed;
    return o;
  }
  engine::Backends Silent() {
    engine::Backends b;
    auto a = std::make_unique<engine::SilentAudio>([] {
      App* current = App::Current();
      return current ? current->services().clock.Time() : 0.0;
    });
    audio = a.get();
    b.audio = std::move(a);
    return b;
  }
};

}  // namespace game
