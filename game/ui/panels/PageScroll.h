#pragma once
// Drags and wheel steps for a page in a scroll area (the help page, the credits page): taken
// only while the page is shown and the pointer is over the area. A drag that starts outside the
// area is not the page's, even when it moves over it later.
namespace engine {
class InterfaceCamera;
class ScrollArea;
struct Gesture;
}  // namespace engine

namespace game {

class PageScroll {
 public:
  // One gesture of the recogniser. `shown`: the page is on screen; `camera`: the interface
  // camera that maps the gesture's pixels (null: nothing is taken).
  void OnGesture(engine::ScrollArea* area, bool shown, const engine::InterfaceCamera* camera,
                 const engine::Gesture& gesture, float wheelStep);

 private:
  bool dragging_ = false;
};

}  // namespace game
