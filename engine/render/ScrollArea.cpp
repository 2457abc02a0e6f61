/*
 * Keeps a scroll offset within its range and moves the content node by it. Drags change the offset
 * at once and add to pendingDrag_, which Update turns into a speed; after EndDrag, Update spends
 * that speed as a glide. Every change of the offset ends in Apply, which clamps it and places the
 * content. A child node's ScrollBar calls back into DrawBar.
 */
#include "engine/render/ScrollArea.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kStopSpeed = 1.0f;  // local units per second
}

void ScrollArea::SetContent(Node* content) {
  content_ = content ? content->ref() : NodeRef();
  if (content) origin_ = content->localPosition;
  Apply();
}

float ScrollArea::MaxScroll() const {
  return std::max(0.0f, contentLength - VisibleLength());
}

void ScrollArea::Apply() {
  // clamp would let NaN through, so non-finite values become 0 first.
  scroll_ = std::clamp(std::isfinite(scroll_) ? scroll_ : 0.0f, 0.0f, MaxScroll());
  Node* c = content_.Get();
  if (!c) return;
  // Starts from origin_ each time, so offsets never add up; a position set on the content
  // elsewhere is overwritten.
  c->localPosition = origin_;
  if (direction == Direction::Vertical) {
    c->localPosition.y += scroll_;
  } else {
    c->localPosition.x -= scroll_;
  }
}

void ScrollArea::SetScroll(float value) {
  velocity_ = 0;
  scroll_ = value;
  Apply();
}

void ScrollArea::ScrollBy(float delta) {
  SetScroll(scroll_ + delta);
}

void ScrollArea::DragBy(float delta) {
  // The first call of a drag cancels a running glide.
  if (!dragging_) velocity_ = 0;
  dragging_ = true;
  pendingDrag_ += delta;
  scroll_ += delta;
  Apply();
}

void ScrollArea::EndDrag() {
  dragging_ = false;
}

void ScrollArea::Update(float dt) {
  if (Node* bar = bar_.Get()) bar->layer = node().layer;
  // Also guards the division by dt below.
  if (dt <= 0) return;
  if (dragging_) {
    // Smooth the speed over frames so one jittery sample does not decide the glide.
    velocity_ = velocity_ * 0.5f + (pendingDrag_ / dt) * 0.5f;
    pendingDrag_ = 0;
    return;
  }
  pendingDrag_ = 0;
  if (velocity_ == 0) return;
  RequestFrame();  // still gliding
  scroll_ += velocity_ * dt;
  // The exponential makes the slowdown independent of frame rate but never reaches 0, hence
  // kStopSpeed.
  velocity_ *= std::exp(-deceleration * dt);
  if (std::fabs(velocity_) < kStopSpeed || scroll_ <= 0 || scroll_ >= MaxScroll()) velocity_ = 0;
  Apply();
}

void ScrollBar::Draw(DrawContext& ctx) {
  if (area) area->DrawBar(ctx);
}

void ScrollArea::Awake() {
  Node* bar = node().CreateChild("ScrollBar");
  bar->localPosition.z = -0.01f;
  bar->layer = node().layer;
  bar->AddComponent<ScrollBar>()->area = this;
  bar_ = bar->ref();
}

void ScrollArea::OnDestroy() {
  // The bar's node may outlive this component, so its pointer back is cleared.
  if (Node* bar = bar_.Get()) {
    if (auto* b = bar->GetComponent<ScrollBar>()) b->area = nullptr;
  }
}

void ScrollArea::DrawBar(DrawContext& ctx) const {
  const float visible = VisibleLength();
  if (!showScrollBar || contentLength <= visible || visible <= 0) return;
  const Rect r = LocalRect();
  // 50 visible of 200 gives a bar of 12.5; the minimum keeps it visible for long content.
  const float bar = std::max(visible * visible / contentLength, scrollBarThickness * 2);
  const float max = MaxScroll();
  const float t = max > 0 ? scroll_ / max : 0;
  const Color color = scrollBarColor;
  if (direction == Direction::Vertical) {
    const float top = r.y + r.h - t * (r.h - bar);
    ctx.Quad(nullptr, {r.x + r.w - scrollBarThickness, top - bar, scrollBarThickness, bar}, {},
             color);
  } else {
    const float left = r.x + t * (r.w - bar);
    ctx.Quad(nullptr, {left, r.y, bar, scrollBarThickness}, {}, color);
  }
}

}  // namespace engine
