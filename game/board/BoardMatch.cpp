// Taps, matching a pair with its flight to the undo strip, the sparkle, and undo with the
// flights back.
#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/QuorvinComponent.h"
#include "game/board/Board.h"
#include "game/board/BoardView.h"
#include "game/board/rules/MatchedPairs.h"
#include "game/board/rules/PlayFormulas.h"
#include "game/board/rules/TapDecision.h"

namespace game {

namespace {

// A tap becomes a list of tile indices, the rules decide over the model what it means, and the
// outcome is played with tweens. The model changes at once, while the tiles are still on their
// way, so it is ahead of the picture during a flight. Pair animations own their sequences and wait
// in one list for matches and one for undos; finished ones go to the graveyard, because the code
// removing them runs inside a callback of the sequence they own. Taps are dropped while an undo
// flies, whereas a match in flight leaves the board playable and is stopped before an undo begins.
constexpr float kSwingOut = 80;
// Keeps the two tiles at different depths where they come together.
constexpr float kRightDepthOffset = 0.01f;
constexpr float kUndoFlyTime = 1;
constexpr double kSparkleDelay = 0.65;
// Counted from the start of the flight: the second sound begins 0.1 s before the first leg ends
// with the tiles meeting.
constexpr double kSecondMatchSound = Board::MATCH_TIME_PHASE1 - 0.1;
constexpr int kPathSamples = 8;

engine::Vec2 Centre(const engine::Rect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// Points along the parabola through start (t = 0), via (t = 0.5) and end (t = 1), start left
// out: a smooth curve for the path tween, which runs straight between its points.
std::vector<engine::Vec3> CurveThrough(engine::Vec3 start, engine::Vec3 via, engine::Vec3 end) {
  std::vector<engine::Vec3> points;
  for (int i = 1; i <= kPathSamples; ++i) {
    const float t = static_cast<float>(i) / kPathSamples;
    // Weights of the three points, adding up to 1 at every t. At t = 0.5 they are 0, 1, 0, which
    // is `via`; at t = 1 they are 0, 0, 1, which is `end`; at t = 0.25 they are 0.375, 0.75,
    // -0.125. With 8 samples the fourth falls exactly on `via`, so an odd count would miss it.
    const float a = 2 * t * t - 3 * t + 1, b = -4 * t * t + 4 * t, c = 2 * t * t - t;
    points.push_back(start * a + via * b + end * c);
  }
  return points;
}

// Scales the node from its scale at the start of the tween to `to` as the tween progresses.
std::function<void(float)> ScaleAlong(engine::Node& node, float to) {
  // A NodeRef is captured and looked up on each update, so a node destroyed during the tween is
  // skipped.
  const engine::NodeRef ref = node.ref();
  // Read when this function is called, not when the tween starts, so the node must already have
  // its starting scale. From 1 to 0.5, half way gives 0.75.
  const engine::Vec3 from = node.localScale;
  return [ref, from, to](float p) {
    if (engine::Node* n = ref.Get()) {
      n->localScale = {from.x + (to - from.x) * p, from.y + (to - from.y) * p, 1};
    }
  };
}

}  // namespace

void Board::TapAtWorld(engine::Vec2 worldPoint) {
  if (!ListAnimationTileUndo.empty()) return;
  CheckTileHitColliders(worldPoint);
}

void Board::TapAtScreen(engine::Vec2 pixel) {
  TapAtWorld(AppOf(*this).gameCamera().ScreenToWorld(pixel).xy());
}

// Prefers the centre of the collider, the same point CheckTileHitColliders measures distances
// from, and falls back to the node position for a tile without one.
engine::Vec2 Board::TileHitCenterPixel(const Tile& tile) const {
  const engine::Vec2 world = tile.TheBoxCollider ? Centre(tile.TheBoxCollider->WorldRect())
                                                 : tile.node().WorldPosition().xy();
  return AppOf(*this).gameCamera().WorldToScreen(world);
}

void Board::CheckTileHitColliders(engine::Vec2 position) {
  App& app = AppOf(*this);
  // 1. The interface layer first: only the two menu buttons let a tap through.
  bool onMenuButton = false;
  // The two layers have their own cameras, so the point goes through screen pixels to reach
  // interface coordinates.
  const engine::Vec2 pixel = app.gameCamera().WorldToScreen(position);
  const auto ui =
      scene().HitTest(app.interfaceCamera().ScreenToWorld(pixel).xy(), engine::kLayerInterface);
  if (!ui.empty()) {
    // Only the front hit counts: anything there but a menu button swallows the tap before a tile
    // is looked at.
    if (!Host().IsMenuButton(*ui.front().node)) return;
    onMenuButton = true;
  }
  // 2. Tiles under the point, highest key first.
  struct Candidate {
    Tile* tile;
    float key;
  };
  std::vector<Candidate> order;
  for (const engine::Hit& hit : scene().HitTest(position, node().layer)) {
    Tile* t = hit.node->GetComponent<Tile>();
    if (!t || t->board != this) continue;
    const engine::Vec2 c = Centre(hit.collider->WorldRect());
    const float d = (c - position).Length();
    order.push_back({t, rules::TapOrderKey(d, t->data().Layer, t->State() == TILE_STATE::LOCKED)});
  }
  // Stable, so tiles with equal keys keep the order of the hit test.
  std::stable_sort(order.begin(), order.end(),
                   [](const Candidate& a, const Candidate& b) { return a.key > b.key; });
  // 3. What the tap does, decided over the model; pairs in flight are not in the walk.
  std::vector<int32_t> under;
  for (const Candidate& c : order) {
    if (!c.tile->MatchAnimation) under.push_back(c.tile->index);
  }
  ApplyTap(under, onMenuButton);
}

// Acts on one given tile without a hit test, so the conditions that block play are checked here. A
// tile in flight leaves the list empty, but ApplyTap still runs and its menu steps still apply.
void Board::TapTile(Tile& tile) {
  if (IgnoresGestures() || TheView->IsZooming || !ListAnimationTileUndo.empty()) return;
  std::vector<int32_t> under;
  if (!tile.MatchAnimation) under.push_back(tile.index);
  ApplyTap(under, false);
}

// Carries out the decision in a fixed order: undo, match, shake, strip, selection, menus. The
// decision is made once, before the first step changes the model, and the steps on tiles do not
// return early, so a tap that hit a tile also reaches the menu step.
void Board::ApplyTap(const std::vector<int32_t>& under, bool onMenuButton) {
  const bool menuOpen = Host().IsPuzzleMenuShowing() || Host().IsGameMenuShowing();
  const rules::TapDecision d = rules::ResolveTap(
      model, under, SelectedTile ? SelectedTile->index : rules::NO_TILE, menuOpen);
  if (d.undoTo != rules::NO_TILE) {
    StopAllTileMatchAnimations();
    UndoTo(d.undoTo, true);
  }
  if (d.matched()) {
    CreateMatch(TileOf(d.matchA), TileOf(d.matchB));
    // Only the pointer is cleared. UnselectSelectedTile would set the tile back to OPEN and
    // overwrite the MATCHED state CreateMatch has just given it.
    SelectedTile = nullptr;
    UpdateBoard();
    AutoSaveBoard();
  }
  // 4. Only locked tiles under the point: shake them and what holds them.
  if (d.shake != rules::NO_TILE) {
    Tile* locked = TileOf(d.shake);
    for (int32_t blocker : locks_.TilesLocking(d.shake)) {
      if (Tile* b = TileOf(blocker)) b->CreateTweenShake();
    }
    locked->CreateTweenShake();
  }
  // 5. The strip scrolls back to its start.
  if (d.touchedTile && !IsUndoListAtStart()) SpringUndoListToStart();
  // 6. The selection.
  if (d.select != rules::NO_TILE) {
    // The old selection is released before the pointer moves on, otherwise two tiles would be
    // shown as selected.
    if (SelectedTile) SelectedTile->SetState(TILE_STATE::OPEN);
    SelectedTile = TileOf(d.select);
    SelectedTile->SetState(TILE_STATE::SELECTED);
    PlayTileHitSound();
  }
  // 7. Menus.
  if (Host().IsBarPanelOpen() && !Host().IsPanelNoMoreMatchesShowing()) {
    Host().HideBarPanel(0.5f);
    // Closing the bar panel uses up the tap, so the game menu is not toggled by the same touch.
    return;
  }
  if (!onMenuButton && BoardState == BOARD_STATE::NONE && !Host().IsGameMenuShowing() &&
      !Host().IsPanelNoMoreMatchesShowing()) {
    Host().ToggleGameMenu(0.5f);
  }
}

void Board::UnselectSelectedTile() {
  if (!SelectedTile) return;
  SelectedTile->SetState(TILE_STATE::OPEN);
  SelectedTile = nullptr;
}

void Board::PlayTileHitSound() {
  Host().PlaySoundClip(hitSound ? "SoundTileHit1" : "SoundTileHit2");
  hitSound = !hitSound;
}

// Matches the pair in the model first, then hands both tiles to the undo strip and starts their
// animation. Both pointers must be valid. The later steps, such as UpdateUndoList and
// SetMatchedTile, work from a model that already holds the new pair, although the tiles have yet
// to arrive.
void Board::CreateMatch(Tile* a, Tile* b) {
  rules::MatchPair(model, a->index, b->index, static_cast<float>(services().clock.Time()));
  StartedTime = true;
  const bool quick = QuickMatch();
  auto anim = std::make_unique<TilePairAnimation>();
  anim->TileA = a;
  anim->TileB = b;
  const float stripZ = TransformUndoList->WorldPosition().z;
  const engine::Vec2 stripScale = TransformUndoList->WorldScale();
  for (Tile* t : {a, b}) {
    engine::Node& n = t->node();
    // An older tween would go on moving the node against the new sequence.
    services().tweens->StopAll(&n);  // a fly-in or a shake
    t->CleanupTweenShake();
    t->CleanupTweenHint();
    const engine::Vec3 world = n.WorldPosition();
    const engine::Vec2 scale = n.WorldScale();
    n.SetParent(TransformUndoList);
    n.SetWorldPosition({world.x, world.y, stripZ - 1});
    // Moving under the strip would change the size on screen, so the strip's scale is divided out:
    // a tile of world scale 1 under a strip of scale 0.5 gets a local scale of 2.
    n.localScale = {scale.x / stripScale.x, scale.y / stripScale.y, 1};
  }
  if (quick) {
    for (Tile* t : {a, b}) {
      auto sequence =
          std::make_unique<TweenSequence>(&t->node(), [this] { TweenCompletedTileMatch(); });
      // A quick match fades the tiles where they are instead of flying them;
      // TweenCompletedTileMatch gives them back their normal colour.
      sequence->Add(MATCH_TIME_QUICK,
                    engine::TweenConfig::ColorTo({1, 1, 1, 0}, engine::Ease::QuadIn));
      (t == a ? anim->TweenTileA : anim->TweenTileB) = std::move(sequence);
    }
  } else {
    BeginMatchFlight(*anim, a, b);
  }
  // Taken before the move into the list, which leaves `anim` empty.
  TilePairAnimation* flying = anim.get();
  ListAnimationTileMatch.push_back(std::move(anim));
  a->MatchAnimation = b->MatchAnimation = flying;
  a->SetState(TILE_STATE::MATCHED);
  b->SetState(TILE_STATE::MATCHED);
  // Played only once the animation is in the list and both tiles point to it, since the completion
  // callback searches that list.
  flying->TweenTileA->Play();
  flying->TweenTileB->Play();

  UpdateUndoList();
  const std::optional<BoardRecord> current = Host().CurrentBoardData();
  // The record of the current board decides when there is one; the board's file name is only the
  // fallback.
  const bool tutorial = current ? current->IsTutorial : BoardFile == TUTORIAL_BOARD;
  if (!tutorial) Host().SetMatchedTile(model.MatchedPairs);
  if (!Host().IsBarPanelOpen() && !quick) ShowUndoList();
  Host().PlaySoundClip("SoundTileMatch");
  if (!quick) Invoke(kSecondMatchSound, [this] { PlaySoundTileMatch2(); });
  Host().TutorialMatched();
}

// Builds two legs for each tile: a curve outwards and back to the middle of the pair, then a
// flight to the strip. With tiles at x = 100 and 300 and a MatchOffset of 30, the middle is 200;
// the left tile swings out to 20 and lands at 170, the right one goes to 380 and lands at 230.
// CreateMatch must have moved the tiles under the strip and set their scale before this.
void Board::BeginMatchFlight(TilePairAnimation& anim, Tile* a, Tile* b) {
  const engine::Vec3 A = a->node().WorldPosition(), B = b->node().WorldPosition();
  const engine::Vec2 M{(A.x + B.x) / 2, (A.y + B.y) / 2};
  const float o = TheTileset.MatchOffset;
  const float Z = TransformUndoList->WorldPosition().z;
  // With equal x the comparison fails and `b` becomes the left tile, so tiles one above the other
  // still part to opposite sides.
  Tile* left = A.x < B.x ? a : b;
  for (Tile* t : {a, b}) {
    const bool isLeft = t == left;
    const float side = isLeft ? -1.0f : 1.0f;
    const float depth = isLeft ? 0 : kRightDepthOffset;
    engine::Node& n = t->node();
    const engine::Vec3 start = n.WorldPosition();
    const engine::Vec3 out{start.x + side * kSwingOut, M.y, Z - 1 + depth};
    const engine::Vec3 end{M.x + side * o, M.y, Z - 1 + depth};
    auto sequence = std::make_unique<TweenSequence>(&n, [this] { TweenCompletedTileMatch(); });
    engine::TweenConfig leg1 = engine::TweenConfig::MoveTo(end, engine::Ease::QuadIn);
    leg1.Path(CurveThrough(start, out, end)).OnUpdate(ScaleAlong(n, TheTileset.UndoScale));
    sequence->Add(MATCH_TIME_PHASE1, std::move(leg1));
    // Sets the exact meeting point between the legs, so the second one starts from there.
    sequence->AddCustom(TweenItem::Position(end));
    // A local target, as the tiles are children of the strip: they arrive at their place on it
    // even if it moves during the flight.
    sequence->Add(MATCH_TIME_PHASE2,
                  engine::TweenConfig::MoveLocalTo(
                      {side * UNDO_TILE_OFFSET, 0, MATCH_FLY_Z + depth}, engine::Ease::SineInOut));
    (t == a ? anim.TweenTileA : anim.TweenTileB) = std::move(sequence);
  }
  StartRoutine(CreateParticleMatch({M.x, M.y, MATCH_PARTICLE_Z}));
}

// `pos` is taken by value because the routine outlives the caller's temporary once it waits.
engine::Routine Board::CreateParticleMatch(engine::Vec3 pos) {
  co_await engine::WaitSeconds{kSparkleDelay};
  // Finished sparkles go back to the pool first, so that they can be used again by the spawn
  // below.
  ReleaseSparkles(false);
  engine::Node* sparkle = AppOf(*this).pool().Spawn(ParticleMatchTemplate, nullptr);
  if (!sparkle) co_return;
  sparkle->SetWorldPosition(pos);
  sparkles_.push_back(sparkle->ref());
  if (auto* burst = sparkle->GetComponent<engine::ParticleBurst>()) burst->Play();
}

// Returns sparkles to the pool from within the erase predicate, where true means the entry is
// forgotten. Without `all`, a burst that is still playing is kept; a sparkle with no burst
// component is released either way.
void Board::ReleaseSparkles(bool all) {
  engine::ObjectPool& pool = AppOf(*this).pool();
  std::erase_if(sparkles_, [&](const engine::NodeRef& ref) {
    engine::Node* n = ref.Get();
    if (!n) return true;
    auto* burst = n->GetComponent<engine::ParticleBurst>();
    if (!all && burst && burst->playing()) return false;
    // A node that is no longer out of the pool must not be handed back a second time.
    if (pool.IsSpawned(n)) pool.Despawn(n);
    return true;
  });
}

void Board::PlaySoundTileMatch2() {
  Host().PlaySoundClip("SoundTileMatch2");
}

// Both sequences of a pair call this, and any pair may finish first, so the whole list is gone
// through and animations that are not done stay for a later call.
void Board::TweenCompletedTileMatch() {
  const bool quick = QuickMatch();
  for (auto it = ListAnimationTileMatch.begin(); it != ListAnimationTileMatch.end();) {
    if (!(*it)->Done()) {
      ++it;
      continue;
    }
    TilePairAnimation& anim = **it;
    for (Tile* t : {anim.TileA, anim.TileB}) {
      t->MatchAnimation = nullptr;
      if (quick) t->node().color = Tile::ColorNormal;
    }
    // Moved out before the erase, so the list drops an empty pointer and the sequence whose
    // callback is running stays alive.
    graveyard_.push_back(std::move(*it));
    it = ListAnimationTileMatch.erase(it);
  }
  UpdateUndoList();
  // The strip stays up until the last pair in flight has landed.
  if (!quick && !Host().IsBarPanelOpen() && ListAnimationTileMatch.empty() &&
      !Host().IsPanelNoMoreMatchesShowing()) {
    HideUndoList();
  }
}

// Breaks off the flights without undoing the matches: the pairs remain matched in the model and
// the tiles stay wherever they were stopped.
void Board::StopAllTileMatchAnimations() {
  for (auto& anim : ListAnimationTileMatch) {
    for (Tile* t : {anim->TileA, anim->TileB}) {
      services().tweens->StopAll(&t->node());
      t->MatchAnimation = nullptr;
    }
    if (anim->TweenTileA) anim->TweenTileA->Destroy();
    if (anim->TweenTileB) anim->TweenTileB->Destroy();
    graveyard_.push_back(std::move(anim));
  }
  ListAnimationTileMatch.clear();
}

bool Board::IsFlying(const rules::MatchedPair& pair) const {
  // One tile of the pair still in flight is enough, and an index without a tile is passed over.
  for (int32_t index : {pair.first, pair.second}) {
    if (const Tile* t = TileOf(index); t && t->MatchAnimation) return true;
  }
  return false;
}

// Takes pairs off the model one by one until the one holding `tile` is back, and starts a flight
// home for each. The number of pairs is worked out once, before the loop, since every UnmatchPair
// shortens the list it is based on.
void Board::UndoTo(int32_t tile, bool removeTutorial) {
  // A pair still on its way to the strip would have two sequences moving its tiles.
  StopAllTileMatchAnimations();
  UnselectSelectedTile();
  for (size_t left = rules::PairsToUndo(model, tile); left > 0; --left) {
    // Dereferenced without a check, so PairsToUndo must not ask for more pairs than the model
    // holds.
    const rules::MatchedPair pair = *rules::UnmatchPair(model);
    auto anim = std::make_unique<TilePairAnimation>();
    anim->TileA = TileOf(pair.first);
    anim->TileB = TileOf(pair.second);
    for (Tile* t : {anim->TileA, anim->TileB}) {
      if (!t) continue;
      rules::TileData& d = t->data();
      // A tile whose place has changed since the deal returns to its original one. Its position is
      // recalculated before the flight is built, because the flight aims at OriginalPosition.
      if (d.Layer != d.OriginalLayer || d.Row != d.OriginalRow || d.Column != d.OriginalColumn) {
        model.PlaceTile(t->index, d.OriginalLayer, d.OriginalRow, d.OriginalColumn);
        t->CalculateOriginalPosition();
      }
      engine::Node& n = t->node();
      services().tweens->StopAll(&n);
      // The world position is kept so that the flight starts from where the tile is seen now; only
      // its depth is then replaced, and start and target share UNDO_FLY_Z so the depth stays
      // constant on the way.
      n.SetParentKeepWorld(TransformTiles);
      n.localPosition.z = UNDO_FLY_Z;
      engine::TweenConfig back = engine::TweenConfig::MoveLocalTo(
          {t->OriginalPosition.x, t->OriginalPosition.y, UNDO_FLY_Z}, engine::Ease::SineInOut);
      back.OnUpdate(ScaleAlong(n, 1));
      auto sequence = std::make_unique<TweenSequence>(&n, [this] { TweenCompletedTileUndo(); });
      sequence->Add(kUndoFlyTime, std::move(back));
      (t == anim->TileA ? anim->TweenTileA : anim->TweenTileB) = std::move(sequence);
    }
    TilePairAnimation* flying = anim.get();
    ListAnimationTileUndo.push_back(std::move(anim));
    if (flying->TweenTileA) flying->TweenTileA->Play();
    if (flying->TweenTileB) flying->TweenTileB->Play();
  }
  UpdateUndoList();
  if (removeTutorial) Host().TutorialUndoed();
}

// Puts tiles that have landed exactly in place, replacing the flight depth by that of their own
// position and clearing what is left of the strip's scale.
void Board::TweenCompletedTileUndo() {
  for (auto it = ListAnimationTileUndo.begin(); it != ListAnimationTileUndo.end();) {
    if (!(*it)->Done()) {
      ++it;
      continue;
    }
    for (Tile* t : {(*it)->TileA, (*it)->TileB}) {
      // A tile that is missing or no longer belongs to a board is left alone.
      if (!t || !t->board) continue;
      t->SetState(TILE_STATE::OPEN);
      t->node().SetParent(TransformTiles);
      t->node().localPosition = t->OriginalPosition;
      t->node().localScale = {1, 1, 1};
    }
    graveyard_.push_back(std::move(*it));
    it = ListAnimationTileUndo.erase(it);
  }
  // Waits for the last flight, so the board is updated once with all returned tiles in place and
  // not once per pair.
  if (ListAnimationTileUndo.empty()) UpdateBoard();
}

}  // namespace game
