/*
 * Converts between world units and screen pixels for both cameras. The shared conversions rest on
 * three values: the screen size, the pixels per unit and the view centre; each camera supplies the
 * last two. A scale of 0 means there is no usable view, and the methods that divide by it test for
 * that first.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {

PixelSize Camera::ScreenSize() const {
  return backend_ ? backend_->ScreenSize() : screen_;
}

Vec2 Camera::ViewSize() const {
  const float ppu = PixelsPerUnit();
  if (ppu <= 0) return {};
  const PixelSize s = ScreenSize();
  return {static_cast<float>(s.w) / ppu, static_cast<float>(s.h) / ppu};
}

Rect Camera::ViewRect() const {
  const Vec2 size = ViewSize();
  const Vec2 c = ViewCenter();
  return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
  const float ppu = PixelsPerUnit();
  const PixelSize s = ScreenSize();
  const Vec2 c = ViewCenter();
  // The y term is subtracted because world y grows upwards and pixel y downwards.
  return {(world.x - c.x) * ppu + static_cast<float>(s.w) / 2,
          static_cast<float>(s.h) / 2 - (world.y - c.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 pixel, float z) const {
  const float ppu = PixelsPerUnit();
  // Without a scale, each pixel maps to the view centre instead of dividing by zero.
  if (ppu <= 0) return {ViewCenter().x, ViewCenter().y, z};
  const PixelSize s = ScreenSize();
  const Vec2 c = ViewCenter();
  return {(pixel.x - static_cast<float>(s.w) / 2) / ppu + c.x,
          (static_cast<float>(s.h) / 2 - pixel.y) / ppu + c.y, z};
}

float GameCamera::PixelsPerUnit() const {
  if (orthographicSize <= 0) return 0;
  // The view is twice orthographicSize high: 720 pixels at 7.5 give 720 / 15 = 48. The width plays
  // no part, so a wider screen shows more world.
  return static_cast<float>(ScreenSize().h) / (2 * orthographicSize);
}

bool GameCamera::RendersLayer(int layer) const {
  return layer != kLayerInterface;
}

float InterfaceCamera::PixelPerfectFactor(PixelSize screen, Vec2 native) {
  if (native.x <= 0 || native.y <= 0 || screen.w <= 0 || screen.h <= 0) return 1;
  const float fit =
      std::min(static_cast<float>(screen.w) / native.x, static_cast<float>(screen.h) / native.y);
  // Nearest in ratio, not in difference: 1.4x picks 1, 1.5x picks 2.
  const float e = std::round(std::log2(fit));
  // The exponent bounds keep the factor between 1/16 and 64. For a fit of 0.75, log2 is about
  // -0.42, which rounds to 0 and gives 1.
  return std::exp2(std::clamp(e, -4.0f, 6.0f));
}

float InterfaceCamera::PixelsPerUnit() const {
  const PixelSize s = ScreenSize();
  if (scaleMode == ScaleMode::FitWidth) {
    return nativeResolution.x > 0 ? static_cast<float>(s.w) / nativeResolution.x : 0;
  }
  return PixelPerfectFactor(s, nativeResolution);
}

bool InterfaceCamera::RendersLayer(int layer) const {
  return layer == kLayerInterface;
}

}  // namespace engine
