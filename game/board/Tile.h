#pragma once
// A tile on the table: the component on each pooled tile node, with its face sprite, its hit
// box and the running shake or hint wiggle. The rule-bearing fields of a tile (cells, faces,
// state, lock lists) live in the board's plain model (`rules::TileData`, reached through
// `data()`), so that the rules run over plain data and the component only mirrors them on
// screen; the fields that concern the scene (sprite, box, flight, tweens, position) are here.
// Whether a tile is matched, and with which, is the model's undo history.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/app/TweenSequence.h"
#include "game/board/rules/BoardModel.h"

namespace engine {
class BoxCollider;
class Sprite;
}  // namespace engine

namespace game {

class Board;
class Tile;

// A pair on its way to the undo strip or back to the board.
struct TilePairAnimation {
  std::unique_ptr<TweenSequence> TweenTileA;
  std::unique_ptr<TweenSequence> TweenTileB;
  Tile* TileA = nullptr;
  Tile* TileB = nullptr;
  bool Done() const;
};

class Tile : public engine::Component {
 public:
  using TILE_STATE = rules::TILE_STATE;
  static constexpr engine::Color ColorNormal{1, 1, 1, 1};
  static constexpr engine::Color ColorSelected{0, 1, 0, 1};
  static constexpr engine::Color ColorHint{0, 1, 1, 1};

  engine::Sprite* SpriteTile = nullptr;
  engine::BoxCollider* TheBoxCollider = nullptr;
  TilePairAnimation* MatchAnimation = nullptr;
  std::unique_ptr<TweenSequence> TweenShake;
  std::unique_ptr<TweenSequence> TweenHint;
  engine::Vec3 OriginalPosition;

  // The board this tile is on and its index in the board's model; null / -1 when pooled.
  Board* board = nullptr;
  int32_t index = rules::NO_TILE;

  void Awake() override;

  rules::TileData& data() const;
  TILE_STATE State() const { return data().State; }
  int32_t TileType() const { return data().TileType; }

  // Puts the tile on a cell (its cell of creation too), computes and takes its place, scale 1.
  void Setup(int32_t theLayer, int32_t theRow, int32_t theColumn);
  void CalculateOriginalPosition();
  // The face sprite ("emptytile" for a screenshot) and the hit box of the tile set.
  void SetupSprite(bool screenshot);
  // The state and its colour; also enables the hit box.
  void SetState(TILE_STATE theState);
  bool IsMatchable() const { return data().IsMatchable(); }
  void Reset();
  void ResetForShuffle();

  void CreateTweenShake();
  void CreateTweenHint();
  void CleanupTweenShake();
  void CleanupTweenHint();
  void TweenShakeCompleted();
  void TweenHintCompleted();

 private:
  std::unique_ptr<TweenSequence> CreateShake(std::function<void()> onComplete);
};

}  // namespace game
