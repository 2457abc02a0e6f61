// The board's side of the undo strip (UndoStrip.h): it hands the strip the pairs of its undo
// history and the tile set's slot geometry, and finds the strip's rest position.
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/QuorvinComponent.h"
#include "game/board/Board.h"

namespace game {

namespace {
// The board's own rest place of the strip's top pair, from the game view's lower-left corner.
constexpr engine::Vec2 kRestFromCorner{56, 76};
}  // namespace

void Board::BuildUndoStrip() {
  TheUndoStrip = TransformUndoList->AddComponent<UndoStrip>();
  TheUndoStrip->Build(SpriteCollectionDataMain);
}

void Board::UpdateUndoList() {
  if (!TheUndoStrip) return;
  std::vector<UndoStrip::Slot> slots;
  slots.reserve(model.MatchedPairs.size());
  for (const rules::MatchedPair& pair : model.MatchedPairs) {
    UndoStrip::Slot& slot = slots.emplace_back();
    if (IsFlying(pair)) continue;
    if (Tile* a = TileOf(pair.first)) slot.first = &a->node();
    if (Tile* b = TileOf(pair.second)) slot.second = &b->node();
  }
  TheUndoStrip->Layout(slots, TheTileset.UndoListHeight, TheTileset.UndoScale);
}

void Board::ShowUndoList() {
  Host().ShowUndoList();
}

void Board::HideUndoList() {
  Host().HideUndoList();
}

void Board::PlaceUndoList() {
  if (!TheUndoStrip) return;
  engine::Vec2 rest;
  if (const std::optional<engine::Vec2> given = Host().UndoListRestPosition()) {
    rest = *given;
  } else {
    const engine::Vec2 view = AppOf(*this).gameCamera().ViewSize();
    rest = {-view.x / 2 + kRestFromCorner.x, -view.y / 2 + kRestFromCorner.y};
  }
  TheUndoStrip->PlaceAt(rest);
  UpdateUndoList();
  TheUndoStrip->SetBackgroundSize();
}

bool Board::IsUndoListAtStart() const {
  return !TheUndoStrip || TheUndoStrip->IsAtStart();
}

void Board::SpringUndoListToStart() {
  if (TheUndoStrip) TheUndoStrip->SpringToStart();
}

}  // namespace game
