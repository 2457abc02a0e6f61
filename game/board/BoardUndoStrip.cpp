// The undo strip: the column of matched pairs beside the board, newest at the top. It lays
// out its pairs, scrolls between its rest position and its last pair, glides on after a
// fling and springs back to rest. Its show and hide slide belong to the host's node that
// holds it; the scroll is the strip node's own y inside that node.
#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/QuorvinComponent.h"
#include "game/board/Board.h"

namespace game {

namespace {
// The board's own rest place of the strip's top pair, from the game view's lower-left corner.
constexpr engine::Vec2 kRestFromCorner{56, 76};
constexpr float kColliderZ = -2;
constexpr float kColliderMargin = 50;
constexpr float kBackgroundZ = 0.5f;
constexpr engine::Color kBackgroundTint{1, 1, 1, 0.6f};
constexpr float kSpringSeconds = 1;
constexpr float kFlingStop = 0.1f;
constexpr float kFlingDamping = 5;
constexpr float kVelocityTicks = 50;

// Truncated toward zero, plus one when the fraction is a half or more; negatives truncate.
float SnapToWhole(float y) {
  const float whole = std::trunc(y);
  return y >= 0 && y - whole >= 0.5f ? whole + 1 : whole;
}

}  // namespace

void Board::BuildUndoStrip() {
  engine::Node* area = scene().CreateNode("ColliderUndoList", TransformUndoList);
  area->localPosition = {0, 0, kColliderZ};
  ColliderUndoList = area->AddComponent<engine::BoxCollider>();
  ColliderUndoList->size = {UNDO_SPACE_WIDTH, 0};
  ColliderUndoList->enabled = false;
  engine::Node* back = scene().CreateNode("SpriteUndoBackground", TransformUndoList);
  back->localPosition = {0, 0, kBackgroundZ};
  back->color = kBackgroundTint;
  SpriteUndoBackground =
      back->AddComponent<engine::SlicedSprite>(SpriteCollectionDataMain, "undo-background");
  SetUndoBackgroundSize();
}

void Board::UpdateUndoList() {
  const auto n = static_cast<float>(UndoList.size());
  const float h = TheTileset.UndoListHeight;
  if (ColliderUndoList) {
    ColliderUndoList->size = {UNDO_SPACE_WIDTH, h * n + (n > 0 ? kColliderMargin : 0)};
    ColliderUndoList->center = {0, n > 0 ? -0.5f * h * (n - 1) : 0};
    ColliderUndoList->enabled = n > 0;
  }
  UndoListPositionEndY = n > 1 ? UndoListPositionStartY + h * (n - 1) : UndoListPositionStartY;
  if (!TransformUndoList) return;
  float y = 0;
  for (auto record = UndoList.rbegin(); record != UndoList.rend(); ++record, y -= h) {
    if ((*record)->IsFlying) continue;
    const float scale = TheTileset.UndoScale;
    for (auto [tile, x] : {std::pair{(*record)->TileA, -UNDO_TILE_OFFSET},
                           std::pair{(*record)->TileB, UNDO_TILE_OFFSET}}) {
      if (!tile) continue;
      engine::Node& t = tile->node();
      t.SetParent(TransformUndoList);
      t.localPosition = {x, y, MATCH_FLY_Z};
      t.localScale = {scale, scale, 1};
    }
  }
  // A strip that lost pairs may now stand beyond its new end.
  engine::Vec3& p = TransformUndoList->localPosition;
  if (p.y > UndoListPositionEndY && !TweenUndoSpring) {
    p.y = UndoListPositionEndY;
    SetUndoBackgroundSize();
  }
}

void Board::ShowUndoList() {
  Host().ShowUndoList();
}

void Board::HideUndoList() {
  Host().HideUndoList();
}

void Board::PlaceUndoList() {
  if (!TransformUndoList) return;
  engine::Vec2 rest;
  if (const std::optional<engine::Vec2> given = Host().UndoListRestPosition()) {
    rest = *given;
  } else {
    const engine::Vec2 view = AppOf(*this).gameCamera().ViewSize();
    rest = {-view.x / 2 + kRestFromCorner.x, -view.y / 2 + kRestFromCorner.y};
  }
  CleanSpringUndoList();
  UndoListVelocity = 0;
  IsDraggingUndoList = false;
  UndoListPositionStartY = rest.y;
  engine::Vec3& p = TransformUndoList->localPosition;
  p = {rest.x, rest.y, p.z};
  UpdateUndoList();
  SetUndoBackgroundSize();
}

bool Board::IsUndoListAtStart() const {
  if (!TransformUndoList) return true;
  return std::trunc(TransformUndoList->localPosition.y) == std::trunc(UndoListPositionStartY);
}

void Board::SpringUndoListToStart() {
  SpringUndoListTo(UndoListPositionStartY);
}

void Board::SpringUndoListTo(float toPositionY) {
  CleanSpringUndoList();
  if (!TransformUndoList) return;
  const engine::Vec3 p = TransformUndoList->localPosition;
  engine::TweenConfig spring =
      engine::TweenConfig::MoveLocalTo({p.x, toPositionY, p.z}, engine::Ease::SineOut);
  spring.OnUpdate([this](float) { SetUndoBackgroundSize(); });
  spring.OnComplete([this] { TweenUndoSpring = {}; });
  TweenUndoSpring = services().tweens->Start(TransformUndoList, kSpringSeconds, std::move(spring));
}

void Board::CleanSpringUndoList() {
  if (TweenUndoSpring) services().tweens->Stop(TweenUndoSpring);
  TweenUndoSpring = {};
}

void Board::SetUndoBackgroundSize() {
  if (!SpriteUndoBackground || !TransformUndoList) return;
  const float scrolled = TransformUndoList->localPosition.y - UndoListPositionStartY;
  const float height = std::max(UNDO_BACKGROUND_HEIGHT, scrolled + UNDO_BACKGROUND_HEIGHT);
  SpriteUndoBackground->dimensions = {UNDO_BACKGROUND_WIDTH, height};
  // Its lower edge stays where the strip's rest slot ends, so it grows upwards only.
  engine::Vec3& p = SpriteUndoBackground->node().localPosition;
  p.y = -scrolled - UNDO_BACKGROUND_HEIGHT / 2 + height / 2;
}

void Board::UpdateUndoFling(float dt) {
  if (UndoListVelocity == 0 || !TransformUndoList) return;
  RequestFrame();  // the strip glides on
  engine::Vec3& p = TransformUndoList->localPosition;
  p.y = std::clamp(p.y + UndoListVelocity * dt * kVelocityTicks, UndoListPositionStartY,
                   UndoListPositionEndY);
  if (std::fabs(UndoListVelocity) > kFlingStop) {
    UndoListVelocity *= 1 - std::min(1.0f, kFlingDamping * dt);
  } else {
    UndoListVelocity = 0;
    p.y = SnapToWhole(p.y);
  }
  SetUndoBackgroundSize();
}

}  // namespace game
