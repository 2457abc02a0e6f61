#pragma once
// Draws frames into an image in memory with SDL's software renderer: no display, no window
// system and no sound device are needed. Screenshots (`SavePng`) and drawing tests use it.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/SdlCanvasBackend.h"
#include "engine/render/Texture.h"

namespace engine {

class OffscreenBackend : public SdlCanvasBackend {
 public:
  OffscreenBackend(int width, int height);
  ~OffscreenBackend() override;

  // Starts over with a surface of the new size (as a resized window would).
  void Resize(int width, int height);

  void PumpEvents(Input&) override {}
  PixelSize ScreenSize() const override;

  // Draws every triangle as given, without the canvas's shortcuts: the reference picture
  // the shortcuts are compared against (see SdlCanvas).
  void SetPlainDrawing(bool plain);
  // Scaled copies of art the canvas keeps for the quads on screen.
  size_t ScaledCopies() const;

  // The last finished frame.
  Rgba8 PixelAt(int x, int y) const;
  Texture Snapshot() const;
  bool SavePng(const std::string& path) const;

 private:
  void Attach(int width, int height);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::unique_ptr<OffscreenBackend> MakeOffscreenRenderBackend(int width, int height);

}  // namespace engine
