/*
 * Opens an SDL window with a renderer, hands the renderer to the canvas base class and turns SDL's
 * events into engine input. The constructor stops at the first step that fails and leaves the
 * later handles null, so methods check ok(), the window or videoInit before they use them. SDL
 * reports window and mouse positions in points while drawing is in device pixels; PointScale links
 * the two.
 */
#include "engine/render/WindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SdlEvents.h"

namespace engine {

// Owns the SDL handles. The renderer is destroyed before its window, and the video system is shut
// down last.
struct WindowBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool videoInit = false;
  // Last known position in device pixels. It is kept between calls to PumpEvents, so that events
  // without a position of their own can use it.
  Vec2 mouse;

  ~Impl() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // Device pixels per point: a window of 800 x 600 points with 1600 x 1200 pixels of output gives
  // {2, 2}. A window without a size gives {1, 1} instead of a division by zero. Needs both window
  // and renderer.
  Vec2 PointScale() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &dw, &dh);
    if (ww <= 0 || wh <= 0) return {1, 1};
    return {static_cast<float>(dw) / static_cast<float>(ww),
            static_cast<float>(dh) / static_cast<float>(wh)};
  }
};

WindowBackend::WindowBackend(int width, int height) : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("render: no video: {}", SDL_GetError());
    return;
  }
  impl_->videoInit = true;
  // SDL reads this hint when a texture is created, so it has to be set before the first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  impl_->window = SDL_CreateWindow("Tessaroon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    Log::Error("render: cannot open the window: {}", SDL_GetError());
    return;
  }
  impl_->renderer =
      SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!impl_->renderer) {
    Log::Warn("render: no accelerated renderer ({}); drawing in software", SDL_GetError());
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl_->renderer) {
    Log::Error("render: no renderer for the window: {}", SDL_GetError());
    return;
  }
  // The base class only uses the renderer; Impl still destroys it.
  AttachRenderer(impl_->renderer);
  // A graphics device keeps its own copy of every texture, and the software renderer's
  // textures are the pictures' pixels in its own layout: a decoded picture needs no second copy.
  ReleasePixelsAfterUpload(true);
}

WindowBackend::~WindowBackend() {
  // Must happen here, while the renderer is alive: impl_ is destroyed after this body and before
  // the base class.
  DetachRenderer();
}

// Drains SDL's queue into a list and pushes it to the input at the end. Each event is translated
// with the scale and mouse position in force at that point of the queue.
void WindowBackend::PumpEvents(Input& input) {
  if (!impl_->videoInit) return;
  SdlEventContext ctx;
  if (ok()) {
    ctx.pointScale = impl_->PointScale();
    ctx.drawable = ScreenSize();
  }
  ctx.clipboard = [] {
    std::string text;
    // SDL allocates the text, so it is copied and released with SDL_free. Without any text the
    // result is empty.
    if (char* c = SDL_GetClipboardText()) {
      text = c;
      SDL_free(c);
    }
    return text;
  };
  std::vector<InputEvent> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Refreshed before the event is translated, so mouse events queued after a resize use the new
    // scale.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && ok()) {
      ctx.pointScale = impl_->PointScale();
      ctx.drawable = ScreenSize();
    }
    if (e.type == SDL_WINDOWEVENT && ok() &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
         e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      canvas()->Invalidate();  // what the window showed is gone
    }
    // A device reset loses the textures themselves, while a targets reset loses only what was
    // drawn into them, so the latter needs just a redraw.
    if (e.type == SDL_RENDER_DEVICE_RESET && ok()) DeviceReset();
    if (e.type == SDL_RENDER_TARGETS_RESET && ok()) canvas()->Invalidate();
    if (e.type == SDL_MOUSEMOTION) {
      impl_->mouse = {static_cast<float>(e.motion.x) * ctx.pointScale.x,
                      static_cast<float>(e.motion.y) * ctx.pointScale.y};
    }
    // Set after the motion check, so a motion event already carries its new position.
    ctx.mouse = impl_->mouse;
    TranslateSdlEvent(e, ctx, events);
  }
  for (InputEvent& ev : events) input.Push(std::move(ev));
}

PixelSize WindowBackend::ScreenSize() const {
  return ok() ? canvas()->OutputSize() : PixelSize{};
}

PixelSize WindowBackend::WindowSize() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

void WindowBackend::WaitForEvent(double seconds) {
  if (!impl_->videoInit || seconds <= 0) return;
  // The event stays queued for PumpEvents.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(seconds, 3600.0) * 1000.0 + 0.5));
}

void WindowBackend::SetFullscreen(bool on) {
  if (!impl_->window) return;
  // The desktop variant keeps the screen's resolution instead of switching modes; 0 returns to a
  // window.
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warn("render: full screen {} failed: {}", on ? "on" : "off", SDL_GetError());
  }
}

bool WindowBackend::fullscreen() const {
  // The desktop flag contains the plain full-screen bit, so this is true for either kind.
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::unique_ptr<WindowBackend> MakeWindowRenderBackend(int width, int height) {
  auto b = std::make_unique<WindowBackend>(width, height);
  // A backend that opened only in part is destroyed on return, which closes whatever it had
  // opened.
  if (!b->ok()) return nullptr;
  return b;
}

bool ShowDesktopMessage(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                  nullptr) == 0;
}

}  // namespace engine
