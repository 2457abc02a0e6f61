/*
 * Builds and drives a vertical list whose rows hang from one content node. Make creates the nodes
 * and components, then hands over to Resize, which does the sizing both for a new list and for a
 * later change of window. The scroll area holds the offset and the content length.
 */
#include "game/catalogue/screens/ScrollList.h"

#include "engine/render/ScrollArea.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/catalogue/screens/ListTouch.h"
#include "game/ui/panels/UiKit.h"

namespace game {

ScrollList ScrollList::Make(engine::Node* parent, std::string name, engine::Vec3 center,
                            engine::Vec2 size, float rowHeight) {
  ScrollList l;
  l.rowHeight = rowHeight;
  l.root = ui::MakeNode(parent, std::move(name), center);
  l.area = l.root->AddComponent<engine::ScrollArea>();
  l.root->AddComponent<engine::BoxCollider>();
  l.content = ui::MakeNode(l.root, "Content", {0, 0, -0.5f});
  l.touch = l.root->AddComponent<ListTouch>();
  l.touch->area = l.area;
  l.Resize(center, size);
  return l;
}

void ScrollList::Resize(engine::Vec3 center, engine::Vec2 size) {
  root->localPosition = center;
  area->size = size;
  if (auto* box = root->GetComponent<engine::BoxCollider>()) box->size = size;
  // The offset is read before the content is placed again and restored afterwards, so a resize
  // keeps the place in the list. With size.y 400 and rowHeight 50 the content sits at y 171, which
  // puts the top of row 0 at 196, 4 units below the window's edge.
  const float keep = area->scroll();
  content->localPosition = {0, size.y / 2 - rowHeight / 2 - 4, -0.5f};
  area->SetContent(content);
  area->SetScroll(keep);
}

engine::Vec3 ScrollList::RowPosition(int row) const {
  return {0, -static_cast<float>(row) * rowHeight, 0};
}

void ScrollList::SetContentLength(float length) {
  area->contentLength = length;
  // Setting the same offset again clamps it to the new length, for a list that has become shorter.
  area->SetScroll(area->scroll());
}

float ScrollList::VisibleLength() const {
  return area->VisibleLength();
}

void ScrollList::ScrollTo(float offset) {
  area->EndDrag();
  area->SetScroll(offset);
}

bool ScrollList::CanScroll() const {
  return area->MaxScroll() > 0;
}

}  // namespace game
