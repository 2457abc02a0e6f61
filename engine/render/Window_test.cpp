#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowBackend.h"

namespace engine {
namespace {

// Needs a display: run under `xvfb-run -a`. Skipped when there is none.
TEST(WindowBackendTest, OpensDrawsAndTogglesFullScreen) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  // Holding the video system open until exit keeps the window system's libraries loaded,
  // so the leak checker can still see their (reachable) caches.
  static const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!video) GTEST_SKIP() << "no video: " << SDL_GetError();
  auto window = MakeWindowRenderBackend(320, 240);
  if (!window) GTEST_SKIP() << "the display refused a window";
  WindowBackend* raw = window.get();
  EXPECT_GE(raw->ScreenSize().w, 320);  // device pixels: at least the window's points
  EXPECT_GT(raw->MaxTextureSize(), 0);
  Renderer renderer(std::move(window));
  renderer.AddGameCamera();
  Input input;
  raw->PumpEvents(input);
  raw->BeginFrame(Color::Black());
  raw->EndFrame();
  raw->SetFullscreen(true);
  raw->PumpEvents(input);
  EXPECT_TRUE(raw->fullscreen());
  raw->SetFullscreen(false);
  EXPECT_FALSE(raw->fullscreen());
}

}  // namespace
}  // namespace engine
