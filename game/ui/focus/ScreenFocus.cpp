/*
 * Holds the keyboard focus over the targets of the current screen. SetItems puts the targets in
 * reading order and carries the focus over a rebuild; Key turns key presses into moves,
 * adjustments or actions; FocusAt changes the focus and scrolls its target into view. `speak_` is
 * raised along the way and used up by TakeSpeech, while UpdateRing draws the frame round the
 * focused target. `ordered_`, `spots_` and `order_` run in parallel, so `focused_` indexes them
 * all.
 */
#include "game/ui/focus/ScreenFocus.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/render/ScrollArea.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

// How far the ring stands out round the target, and the inner line inside the outer band.
constexpr float kRingPad = 6;
constexpr float kInnerInset = 3;
// In front of every panel and of the message box.
constexpr float kRingZ = -90;
// A target scrolled into view keeps this much of the window round it.
constexpr float kRevealMargin = 4;

engine::Rect WorldRectOf(const engine::Node& node, engine::Vec2 center, engine::Vec2 size) {
  const engine::Vec3 c = node.LocalToWorld({center.x, center.y, 0});
  const engine::Vec2 s = node.WorldScale();
  // The absolute values keep the size positive under a mirrored scale. Rotation is not taken into
  // account.
  const float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
  return {c.x - w / 2, c.y - h / 2, w, h};
}

engine::ScrollArea* AreaOf(engine::Node& node) {
  return node.GetComponent<engine::ScrollArea>();
}

}  // namespace

engine::Rect FocusItem::WorldBox() const {
  return node ? WorldRectOf(*node, center, size) : engine::Rect{};
}

void ScreenFocus::SetItems(const void* screen, std::vector<FocusItem> items) {
  // Brings equal layers together, which the grouping below relies on, and puts lower layers first.
  std::stable_sort(items.begin(), items.end(),
                   [](const FocusItem& a, const FocusItem& b) { return a.layer < b.layer; });
  ordered_.clear();
  spots_.clear();
  order_ = {};
  // Rows are numbered from the start again for each layer and shifted by this base. If the first
  // layer ends at row 2, the next begins at 3 or later, so Left and Right do not cross between
  // layers.
  int rowBase = 0;
  for (size_t first = 0; first < items.size();) {
    size_t end = first;
    while (end < items.size() && items[end].layer == items[first].layer) ++end;
    // The scroll windows the targets lie in, each with the window it lies in.
    std::vector<focus::Window> windows;
    std::map<const engine::Node*, int> windowOf;
    std::vector<focus::Spot> spots;
    for (size_t i = first; i < end; ++i) {
      const FocusItem& item = items[i];
      focus::Spot spot{item.WorldBox(), -1};
      int* child = &spot.window;
      for (engine::Node* n = item.node->parent(); n; n = n->parent()) {
        engine::ScrollArea* area = AreaOf(*n);
        if (!area) continue;
        auto found = windowOf.find(n);
        if (found != windowOf.end()) {
          *child = found->second;
          break;
        }
        const int index = static_cast<int>(windows.size());
        windows.push_back({WorldRectOf(*n, area->center, area->size), -1});
        windowOf[n] = index;
        *child = index;
        child = &windows[static_cast<size_t>(index)].parent;
      }
      spots.push_back(spot);
    }
    const focus::Order order = focus::ReadingOrder(spots, windows);
    int lastRow = rowBase;
    for (size_t k = 0; k < order.spots.size(); ++k) {
      // Targets are stored in reading order, so a position in the order is also the index of its
      // target.
      order_.spots.push_back(ordered_.size());
      order_.rows.push_back(rowBase + order.rows[k]);
      lastRow = std::max(lastRow, rowBase + order.rows[k]);
      ordered_.push_back(std::move(items[first + order.spots[k]]));
      spots_.push_back(spots[order.spots[k]]);
    }
    rowBase = lastRow + 1;
    first = end;
  }

  const bool newScreen = screen != screen_;
  screen_ = screen;
  // Without targets the focus is dropped; when the same screen later has some, it starts at the
  // first.
  if (ordered_.empty()) {
    focused_ = npos;
    focusedNode_ = {};
    return;
  }
  if (!newScreen) {
    // The focused target is recognised by its node, so targets added or removed before it change
    // the index but cause no new speech.
    const engine::Node* held = focusedNode_.Get();
    for (size_t i = 0; held && i < ordered_.size(); ++i) {
      if (ordered_[i].node == held) {
        focused_ = i;
        return;
      }
    }
  }
  // A new screen starts at its first target; a target that left hands on to the one now at
  // its place, or to the last one.
  focused_ = newScreen || focused_ == npos ? 0 : std::min(focused_, ordered_.size() - 1);
  focusedNode_ = ordered_[focused_].node->ref();
  speak_ = true;
}

const FocusItem* ScreenFocus::Focused() const {
  return focused_ < ordered_.size() ? &ordered_[focused_] : nullptr;
}

void ScreenFocus::FocusAt(size_t index) {
  if (index >= ordered_.size()) return;
  // Focusing the same target again, as a move at an edge does, says nothing but still scrolls it
  // back into view.
  if (index != focused_) {
    focused_ = index;
    focusedNode_ = ordered_[index].node->ref();
    speak_ = true;
    if (ordered_[index].takesText && ordered_[index].activate) ordered_[index].activate();
  }
  Reveal(ordered_[focused_]);
}

// Gives false and leaves the focus as it was when the node is not among the targets.
bool ScreenFocus::FocusNode(const engine::Node* node) {
  for (size_t i = 0; i < ordered_.size(); ++i) {
    if (ordered_[i].node == node) {
      FocusAt(i);
      return true;
    }
  }
  return false;
}

// True means the key was used up here. Releases, and all keys while there are no targets, are left
// to the caller.
bool ScreenFocus::Key(const engine::KeyEvent& key) {
  if (!key.pressed || ordered_.empty()) return false;
  if (focused_ >= ordered_.size()) focused_ = 0;
  FocusItem& item = ordered_[focused_];
  auto move = [this](focus::Move m) {
    const bool wasInUse = keyboardInUse_;
    keyboardInUse_ = true;
    // The first key after the pointer shows where the focus is before it moves it.
    if (!wasInUse && !RingShown()) {
      speak_ = true;
      Reveal(ordered_[focused_]);
      return true;
    }
    FocusAt(focus::MoveFocus(spots_, order_, focused_, m));
    return true;
  };
  using K = engine::Key;
  switch (key.key) {
    case K::Tab:
      return move(key.mods.shift ? focus::Move::Previous : focus::Move::Next);
    case K::Up:
      return move(focus::Move::Up);
    case K::Down:
      return move(focus::Move::Down);
    case K::Left:
    case K::Right: {
      if (item.takesText) return false;
      const int step = key.key == K::Left ? -1 : 1;
      // The target has the first claim on Left and Right, as a slider needs; the focus moves only
      // if the target declines.
      if (item.adjust && item.adjust(step)) {
        keyboardInUse_ = true;
        speak_ = true;
        return true;
      }
      return move(step < 0 ? focus::Move::Left : focus::Move::Right);
    }
    case K::Space:
      if (item.takesText) return false;
      [[fallthrough]];
    case K::Return:
    case K::KeypadEnter: {
      keyboardInUse_ = true;
      if (item.takesText) {
        // Enter in a field goes on to the next target, as forms do.
        FocusAt(focus::MoveFocus(spots_, order_, focused_, focus::Move::Next));
        return true;
      }
      // Only a flag is set here. The text is made in TakeSpeech, so it describes the state the
      // action left behind.
      speak_ = true;
      // The action may rebuild the screen (and with it these targets): run a copy.
      const std::function<void()> act = item.activate;
      if (act) act();
      return true;
    }
    default:
      return false;
  }
}

// Hands out the pending speech once: a second call without a new event gives an empty string.
std::string ScreenFocus::TakeSpeech() {
  if (!speak_) return {};
  speak_ = false;
  const FocusItem* item = Focused();
  return item && item->spoken ? item->spoken() : std::string();
}

// Scrolls the areas round the target from the innermost outwards, by no more than needed to bring
// it and its margin inside.
void ScreenFocus::Reveal(const FocusItem& item) {
  for (engine::Node* n = item.node ? item.node->parent() : nullptr; n; n = n->parent()) {
    engine::ScrollArea* area = AreaOf(*n);
    if (!area) continue;
    // Measured again for each area, since scrolling an inner one may have moved the target.
    const engine::Rect box = item.WorldBox();
    const engine::Rect window = WorldRectOf(*n, area->center, area->size);
    const engine::Vec2 scale = n->WorldScale();
    float delta = 0;
    if (area->direction == engine::ScrollArea::Direction::Vertical) {
      const float top = box.y + box.h + kRevealMargin, windowTop = window.y + window.h;
      const float bottom = box.y - kRevealMargin;
      // A target taller than the window cannot fit, so its top edge is aligned. Otherwise the
      // scroll changes only for an edge that sticks out: with the window's lower edge at 0 and the
      // target's at -30, delta is 0 - (-34) = 34.
      if (top > windowTop || box.h > window.h) {
        delta = -(top - windowTop);
      } else if (bottom < window.y) {
        delta = window.y - bottom;
      }
      // Converts world units to the area's own: at scale 2, 34 becomes 17. The lower limit avoids
      // a division by zero.
      delta /= std::max(std::fabs(scale.y), 1e-6f);
    } else {
      const float right = box.x + box.w + kRevealMargin, windowRight = window.x + window.w;
      const float left = box.x - kRevealMargin;
      // The same across: a target too wide for the window is aligned at its left edge.
      if (left < window.x || box.w > window.w) {
        delta = -(window.x - left);
      } else if (right > windowRight) {
        delta = right - windowRight;
      }
      delta /= std::max(std::fabs(scale.x), 1e-6f);
    }
    if (delta != 0) {
      area->EndDrag();
      // Near the ends of the content the clamp wins over the margin.
      area->SetScroll(std::clamp(area->scroll() + delta, 0.0f, area->MaxScroll()));
    }
  }
}

void ScreenFocus::BuildRing(engine::Node* parent,
                            std::shared_ptr<const engine::SpriteCollection> atlas) {
  // An existing ring is kept. Once its node is gone the reference is empty, and the ring can be
  // built again under another parent.
  if (ringOuter_.Get() || !parent) return;
  auto make = [&](const char* name, const char* frame, engine::Color color) {
    engine::Node* n = parent->scene().CreateNode(name, parent);
    n->layer = parent->layer;
    n->color = color;
    // The open middle lets the target show through the frame.
    n->AddComponent<engine::SlicedSprite>(atlas, frame)->fillCenter = false;
    n->SetActive(false);
    return n->ref();
  };
  ringOuter_ = make("ScreenFocusRing", "selection-frame", RingOuterColor);
  ringInner_ = make("ScreenFocusRingInner", "tile-outline", RingInnerColor);
}

// Places both frames afresh from the target's present box, so the ring follows a target that
// scrolls or moves.
void ScreenFocus::UpdateRing(bool showRing) {
  engine::Node* outer = ringOuter_.Get();
  engine::Node* inner = ringInner_.Get();
  if (!outer || !inner) return;
  const FocusItem* item = Focused();
  // A target inside a deactivated panel gets no ring even while it holds the focus.
  const bool show = showRing && item && item->node && item->node->ActiveInHierarchy();
  outer->SetActive(show);
  inner->SetActive(show);
  if (!show) return;
  const engine::Rect box = item->WorldBox();
  engine::Node* parent = outer->parent();
  const engine::Vec2 scale = parent ? parent->WorldScale() : engine::Vec2{1, 1};
  const engine::Vec3 world{box.x + box.w / 2, box.y + box.h / 2, 0};
  engine::Vec3 local = parent ? parent->WorldToLocal(world) : world;
  local.z = kRingZ;
  const float sx = std::max(std::fabs(scale.x), 1e-6f), sy = std::max(std::fabs(scale.y), 1e-6f);
  // The box is converted to the parent's units before padding, so the band keeps its width there.
  // A box of 100 by 40 under scale 2 gives 62 by 32 for the outer frame and 56 by 26 for the
  // inner.
  for (auto [node, pad] : {std::pair{outer, kRingPad}, std::pair{inner, kRingPad - kInnerInset}}) {
    node->localPosition = local;
    node->GetComponent<engine::SlicedSprite>()->dimensions = {box.w / sx + 2 * pad,
                                                              box.h / sy + 2 * pad};
  }
}

// Asks the node itself, since the ring can be hidden while the keyboard is in use.
bool ScreenFocus::RingShown() const {
  const engine::Node* outer = ringOuter_.Get();
  return outer && outer->ActiveInHierarchy();
}

}  // namespace game
