#pragma once
// Turns SDL events into the engine's input events. Separate from the window so that tests
// can feed it hand-made SDL events without a display.
//
// Positions come out in drawable pixels (the renderer's pixel space): on a HiDPI screen the
// window's point coordinates are scaled by drawable size / window size.
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/render/RenderBackend.h"

union SDL_Event;

namespace engine {

struct SdlEventContext {
  Vec2 pointScale{1, 1};  // drawable pixels per window point
  PixelSize drawable;     // for touch positions, which SDL gives as 0..1
  Vec2 mouse;             // last mouse position in drawable pixels, for the wheel
  std::function<std::string()> clipboard;
};

// Appends the events for `e` (none for events the game does not use).
void TranslateSdlEvent(const SDL_Event& e, const SdlEventContext& ctx,
                       std::vector<InputEvent>& out);

}  // namespace engine
