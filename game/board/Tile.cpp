/*
 * Mirrors one tile of the board's model onto its scene node and wiggles it on request. Cell, face
 * and state go through `data()`, so `board` and `index` must be set before `Setup`, `SetupSprite`
 * or `SetState`; position and colour are then derived from the model's values. Shake and hint play
 * the same sequence from separate members, and each ends in a handler that straightens the node
 * and passes the finished sequence to the board.
 */
#include "game/board/Tile.h"

#include <cassert>

#include "engine/render/Sprite.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/BoardArt.h"
#include "game/board/rules/PlayFormulas.h"
#include "game/settings/Options.h"

namespace game {

namespace {
constexpr float kShakeStep = 0.1f;
constexpr float kShakeAngles[] = {15, -15, 15, -15, 0};

bool DarkenLockedTiles() {
  // With no options object the answer is yes, so locked tiles are darkened.
  const auto& options = Globals::Get().options;
  return !options || options->DarkenLockedTiles;
}
}  // namespace

bool TilePairAnimation::Done() const {
  // A missing tween counts as finished, so a pair without tweens is done at once.
  return (!TweenTileA || TweenTileA->isComplete) && (!TweenTileB || TweenTileB->isComplete);
}

void Tile::Awake() {
  SpriteTile = node().GetComponent<engine::Sprite>();
  TheBoxCollider = node().GetComponent<engine::BoxCollider>();
}

rules::TileData& Tile::data() const {
  assert(board && index != rules::NO_TILE);
  return board->model.tile(index);
}

void Tile::Setup(int32_t theLayer, int32_t theRow, int32_t theColumn) {
  // The cell goes in first because the position is computed from it. This writes the tile's own
  // fields only; the grid of indices is kept by `BoardModel::PlaceTile`.
  data().Setup(theLayer, theRow, theColumn);
  CalculateOriginalPosition();
  node().localPosition = OriginalPosition;
  node().localScale = {1, 1, 1};
}

void Tile::CalculateOriginalPosition() {
  const Tileset& t = board->TheTileset;
  const rules::TileData& d = data();
  OriginalPosition = rules::CalculateOriginalPosition(
      {t.TileWidth, t.TileHeight, t.TileLayerWidth, t.TileLayerHeight}, d.Layer, d.Row, d.Column);
}

void Tile::SetupSprite(bool screenshot) {
  if (SpriteTile) {
    if (screenshot) {
      const auto& main = board->SpriteCollectionDataMain;
      SpriteTile->SetSprite(main, "emptytile");
      const engine::SpriteFrame* frame = main ? main->Find("emptytile") : nullptr;
      SpriteTile->pixelsPerUnit = frame ? TilePixelsPerUnit(static_cast<float>(frame->rect.w),
                                                            board->TheTileset, Globals::Get().Is4x)
                                        : 0;
    } else {
      SpriteTile->SetSprite(board->TileArt(), TileSpriteName(TileType()));
      // Clears the scale that a screenshot may have left on this sprite.
      SpriteTile->pixelsPerUnit = 0;
    }
  }
  if (TheBoxCollider) {
    const Tileset& t = board->TheTileset;
    TheBoxCollider->size = {t.ColliderSize.x, t.ColliderSize.y};
    TheBoxCollider->center = {t.ColliderCenter.x, t.ColliderCenter.y};
  }
}

void Tile::SetState(TILE_STATE theState) {
  data().State = theState;
  engine::Color color = ColorNormal;
  if (theState == TILE_STATE::LOCKED && DarkenLockedTiles()) color = board->TheTileset.ColorDarken;
  if (theState == TILE_STATE::SELECTED) color = ColorSelected;
  node().color = color;
  // The box is enabled for every state, LOCKED included.
  if (TheBoxCollider) TheBoxCollider->enabled = true;
}

void Tile::Reset() {
  // A pooled tile has no entry in the model and `data()` would assert, so only the position is
  // cleared then.
  if (board && index != rules::NO_TILE) data().Reset();
  OriginalPosition = {};
}

void Tile::ResetForShuffle() {
  data().ResetForShuffle();
}

std::unique_ptr<TweenSequence> Tile::CreateShake(std::function<void()> onComplete) {
  auto sequence = std::make_unique<TweenSequence>(&node(), std::move(onComplete));
  // Five turns of 0.1 s take half a second, and the last one goes to angle 0, so the node ends
  // upright.
  for (float angle : kShakeAngles) {
    sequence->Add(kShakeStep, engine::TweenConfig::RotateTo(angle));
  }
  sequence->Play();
  return sequence;
}

void Tile::CreateTweenShake() {
  if (TweenShake) TweenShake->Complete();
  TweenShake = CreateShake([this] { TweenShakeCompleted(); });
}

void Tile::CreateTweenHint() {
  if (TweenHint) TweenHint->Complete();
  TweenHint = CreateShake([this] { TweenHintCompleted(); });
}

void Tile::CleanupTweenShake() {
  if (TweenShake) {
    // Emptying the member first means that a completion handler run by `Complete` finds no
    // sequence and only resets the rotation; `done` then destroys the sequence once `Complete` has
    // returned.
    auto done = std::move(TweenShake);
    done->Complete();
  }
}

void Tile::CleanupTweenHint() {
  if (TweenHint) {
    auto done = std::move(TweenHint);
    done->Complete();
  }
}

void Tile::TweenShakeCompleted() {
  // The sequence calls this from inside itself: let it finish before it goes.
  node().localRotation = 0;
  if (TweenShake && TweenShake->isComplete) {
    TweenShake->onComplete = nullptr;
    // The empty callback exists to own the sequence until the board has run it. A `shared_ptr`
    // keeps the lambda copyable, which a captured `unique_ptr` would not.
    board->Invoke(0, [keep = std::shared_ptr<TweenSequence>(std::move(TweenShake))] {});
  }
}

void Tile::TweenHintCompleted() {
  node().localRotation = 0;
  if (TweenHint && TweenHint->isComplete) {
    TweenHint->onComplete = nullptr;
    board->Invoke(0, [keep = std::shared_ptr<TweenSequence>(std::move(TweenHint))] {});
  }
}

}  // namespace game
