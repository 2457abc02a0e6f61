#pragma once
// A clipped window onto a content node that scrolls along one axis, with inertia after a
// drag and a thin scroll bar.
//
// Input code drives it: DragBy while a finger or the mouse drags, EndDrag on release (the
// content keeps gliding and slows down), ScrollBy for the wheel, SetScroll to jump. The
// scroll value runs from 0 (start of the content) to MaxScroll(); content moves up as the
// value grows for a vertical area, left for a horizontal one. Nothing here reads SDL, so
// tests drive it directly.
//
// The bar lives on a child node "ScrollBar" a little nearer than the area, so that it draws
// over the content, which is also a child of the area's node.
#include "engine/render/ClipRect.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollArea;

// Draws the scroll bar of the ScrollArea on its parent node.
class ScrollBar : public Drawable {
 public:
  ScrollArea* area = nullptr;
  void Draw(DrawContext& ctx) override;
};

class ScrollArea : public ClipRect {
 public:
  enum class Direction { Vertical, Horizontal };
  Direction direction = Direction::Vertical;
  // Length of the content along the scroll axis, in local units.
  float contentLength = 0;
  // Per second; the glide's speed falls by this factor's exponent.
  float deceleration = 4;
  bool showScrollBar = true;
  float scrollBarThickness = 4;
  Color scrollBarColor{1, 1, 1, 0.5f};

  // The node that moves; its local position at this call is the position at scroll 0.
  void SetContent(Node* content);
  Node* content() const { return content_.Get(); }

  float VisibleLength() const { return direction == Direction::Vertical ? size.y : size.x; }
  float MaxScroll() const;
  float scroll() const { return scroll_; }
  float velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }

  void SetScroll(float value);  // stops any glide
  void ScrollBy(float delta);   // stops any glide
  void DragBy(float delta);
  void EndDrag();

  void Awake() override;
  void OnDestroy() override;
  void Update(float dt) override;
  // Draws the bar in the area's local units (called by the bar's node).
  void DrawBar(DrawContext& ctx) const;

 private:
  void Apply();

  NodeRef content_;
  NodeRef bar_;
  Vec3 origin_;
  float scroll_ = 0;
  float velocity_ = 0;
  float pendingDrag_ = 0;
  bool dragging_ = false;
};

}  // namespace engine
