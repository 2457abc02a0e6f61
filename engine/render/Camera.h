#pragma once
// Cameras map world units to screen pixels. Both are orthographic with y up; the screen
// has its origin at the top left with y down.
//
// GameCamera sees every layer except the interface layer; its view is given by the
// half-height `orthographicSize` in world units and a `position`. InterfaceCamera sees only
// the interface layer: a virtual resolution scaled to the screen, with the interface origin
// at the centre of the screen, either to fit the screen width or by a pixel-perfect factor.
//
// A camera reads the screen size live from the backend it is attached to, so conversions
// stay right between a window resize and the next frame; a detached camera uses the size
// given by SetScreenSize.
#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera {
 public:
  virtual ~Camera() = default;

  void AttachTo(const RenderBackend* backend) { backend_ = backend; }
  void SetScreenSize(PixelSize size) { screen_ = size; }
  PixelSize ScreenSize() const;
  int PixelWidth() const { return ScreenSize().w; }
  int PixelHeight() const { return ScreenSize().h; }

  // Screen pixels per world unit.
  virtual float PixelsPerUnit() const = 0;
  // The world point shown at the centre of the screen.
  virtual Vec2 ViewCenter() const = 0;
  virtual bool RendersLayer(int layer) const = 0;

  // The visible area's width and height in world units.
  Vec2 ViewSize() const;
  // The visible area in world units (minimum corner and size).
  Rect ViewRect() const;
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 WorldToScreen(Vec3 world) const { return WorldToScreen(world.xy()); }
  Vec3 ScreenToWorld(Vec2 pixel, float z = 0) const;

  // Cameras draw in increasing depth; the game camera comes before the interface one.
  int depth = 0;
  bool enabled = true;

 private:
  const RenderBackend* backend_ = nullptr;
  PixelSize screen_{};
};

class GameCamera : public Camera {
 public:
  GameCamera() { depth = 0; }
  float orthographicSize = 5;  // half the view height in world units
  Vec2 position;

  float PixelsPerUnit() const override;
  Vec2 ViewCenter() const override { return position; }
  bool RendersLayer(int layer) const override;
};

class InterfaceCamera : public Camera {
 public:
  enum class ScaleMode {
    FitWidth,      // the virtual width fills the screen width
    PixelPerfect,  // a power-of-two factor (..., 1/2, 1, 2, 4, ...) nearest the fit ratio
  };
  InterfaceCamera() { depth = 1; }

  Vec2 nativeResolution{640, 960};
  ScaleMode scaleMode = ScaleMode::PixelPerfect;
  Vec2 position;

  float PixelsPerUnit() const override;
  Vec2 ViewCenter() const override { return position; }
  bool RendersLayer(int layer) const override;

  // The factor PixelPerfect picks for a screen of `screen` pixels.
  static float PixelPerfectFactor(PixelSize screen, Vec2 native);
};

}  // namespace engine
