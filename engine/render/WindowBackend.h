#pragma once
// The game's window: SDL2, resizable, HiDPI-aware (drawing happens in device pixels), with
// vsync and a desktop full-screen toggle. Its events become engine InputEvents.
#include <memory>
#include <string>

#include "engine/render/SdlCanvasBackend.h"

namespace engine {

class WindowBackend : public SdlCanvasBackend {
 public:
  // Opens the window; check ok() (no display, no window).
  WindowBackend(int width, int height);
  ~WindowBackend() override;

  void PumpEvents(Input& input) override;
  PixelSize ScreenSize() const override;
  void WaitForEvent(double seconds) override;
  void SetFullscreen(bool on) override;
  bool fullscreen() const override;

  // The window's size in points (differs from ScreenSize on HiDPI screens).
  PixelSize WindowSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Null when no window can be opened (the reason is logged).
std::unique_ptr<WindowBackend> MakeWindowRenderBackend(int width, int height);

// A message box of the desktop with an OK button, for a word to the player before any window
// exists. False when there is no display to show it on.
bool ShowDesktopMessage(const std::string& title, const std::string& text);

}  // namespace engine
