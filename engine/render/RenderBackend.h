#pragma once
// What the renderer needs from a place to draw: a pixel size, textured triangles with a
// clip rectangle, and the window system's events. Three kinds exist: an SDL window, an
// offscreen software image (screenshots and tests, no display needed) and none at all.
#include <memory>
#include <span>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Texture;
class Input;

// A device copy of a picture on its way (RenderBackend::Stage).
class StagedUpload {
 public:
  virtual ~StagedUpload() = default;
  // Converts `image` into the staged storage; false when it does not fit it.
  virtual bool Fill(const Texture& image) = 0;
};

struct PixelSize {
  int w = 0, h = 0;
  friend bool operator==(PixelSize, PixelSize) = default;
};

// Screen pixels, origin at the top left, y down.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(PixelRect, PixelRect) = default;
};

// One corner of a triangle: screen pixels, a colour multiplied with the texture, and the
// texture coordinate (0..1 over the image, v down).
struct Vertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

// Texture coordinates of a quad: (u0, v0) at the top-left corner, (u1, v1) bottom-right.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Moves the window system's events into `input`. Backends without a window add nothing.
  virtual void PumpEvents(Input& input) = 0;

  // The size of the drawing surface in pixels (on HiDPI screens: device pixels).
  virtual PixelSize ScreenSize() const = 0;
  // The largest texture side the device takes; 0 when unknown.
  virtual int MaxTextureSize() const { return 0; }
  // False for the null backend: the renderer then skips the frame entirely.
  virtual bool CanDraw() const { return false; }

  virtual void BeginFrame(Color /*clear*/) {}
  // Null clears the clip.
  virtual void SetClip(const PixelRect* /*clip*/) {}
  // Indexed triangles; a null image draws the vertex colours alone.
  virtual void DrawTriangles(const Texture* /*image*/, std::span<const Vertex> /*vertices*/,
                             std::span<const int> /*indices*/) {}
  // Runs what was queued; the frame is complete but not yet shown.
  virtual void EndFrame() {}
  // Shows the finished frame (a window's buffer swap; nothing for an image).
  virtual void Present() {}
  // The drawing device, for logs next to frame timings ("software", "opengl accelerated").
  virtual std::string Describe() const { return "none"; }

  // Sleeps until the window system has an event or `seconds` have passed; backends without
  // a window return at once.
  virtual void WaitForEvent(double /*seconds*/) {}

  // Makes the device copy of `image` now, ahead of its first draw, so that a frame that
  // shows a new picture does not also pay for its upload.
  virtual void Prepare(const Texture& /*image*/) {}
  // The same in three steps, for a large picture that arrives while frames run: Stage makes
  // the device copy's storage (main thread), the upload's Fill converts the picture's pixels
  // into it (any one thread, touching nothing else), and Prepare with the filled upload
  // finishes it (main thread). Null where the backend keeps no device copies; a stage that is
  // never filled, or filled with a picture of another size, falls back to Prepare(image).
  virtual std::shared_ptr<StagedUpload> Stage(int /*width*/, int /*height*/) { return nullptr; }
  virtual void Prepare(const Texture& image, StagedUpload* /*filled*/) { Prepare(image); }

  virtual void SetFullscreen(bool /*on*/) {}
  virtual bool fullscreen() const { return false; }
};

}  // namespace engine
