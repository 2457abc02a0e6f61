/*
 * Passes each drawing call on to the SdlCanvas that belongs to the attached renderer. With no
 * renderer attached, drawing calls do nothing and queries answer 0, null or "none". EndFrame
 * stores in drawn_ whether the canvas drew anything, and Present reads it, so EndFrame has to come
 * first in every frame.
 */
#include "engine/render/SdlCanvasBackend.h"

#include <SDL.h>

#include "engine/render/SdlCanvas.h"

namespace engine {

SdlCanvasBackend::SdlCanvasBackend() = default;

// Defined here, where SdlCanvas is a complete type, because unique_ptr needs the whole type to
// delete it.
SdlCanvasBackend::~SdlCanvasBackend() = default;

void SdlCanvasBackend::AttachRenderer(SDL_Renderer* renderer) {
  // The old canvas goes while its own renderer is still the current one.
  canvas_.reset();
  renderer_ = renderer;
  drawn_ = false;
  if (renderer_) canvas_ = std::make_unique<SdlCanvas>(renderer_);
}

void SdlCanvasBackend::DetachRenderer() {
  canvas_.reset();
  renderer_ = nullptr;
  drawn_ = false;
}

int SdlCanvasBackend::MaxTextureSize() const {
  return ok() ? canvas_->MaxTextureSize() : 0;
}

void SdlCanvasBackend::BeginFrame(Color clear) {
  if (ok()) canvas_->Begin(clear);
}

void SdlCanvasBackend::SetClip(const PixelRect* clip) {
  if (ok()) canvas_->SetClip(clip);
}

void SdlCanvasBackend::DrawTriangles(const Texture* image, std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
  if (ok()) canvas_->DrawTriangles(image, vertices, indices);
}

void SdlCanvasBackend::Prepare(const Texture& image) {
  if (ok()) canvas_->Prepare(image);
}

std::shared_ptr<StagedUpload> SdlCanvasBackend::Stage(int width, int height) {
  return ok() ? canvas_->Stage(width, height) : nullptr;
}

void SdlCanvasBackend::Prepare(const Texture& image, StagedUpload* filled) {
  if (ok()) canvas_->Prepare(image, filled);
}

void SdlCanvasBackend::EndFrame() {
  if (!ok()) return;
  drawn_ = canvas_->End();
}

void SdlCanvasBackend::Present() {
  if (ok() && drawn_) SDL_RenderPresent(renderer_);
}

void SdlCanvasBackend::ReleasePixelsAfterUpload(bool release) {
  // The setting is not remembered here: a call made before AttachRenderer has no effect.
  if (ok()) canvas_->ReleasePixelsAfterUpload(release);
}

void SdlCanvasBackend::DeviceReset() {
  if (ok()) canvas_->DeviceReset();
}

size_t SdlCanvasBackend::DrawCalls() const {
  return ok() ? canvas_->DrawCalls() : 0;
}

std::string SdlCanvasBackend::Describe() const {
  return ok() ? canvas_->Describe() : "none";
}

}  // namespace engine
