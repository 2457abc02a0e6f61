// The board's tiles on the table: pool templates, the tile set, reading layouts, putting a
// dealt model on the table and clearing it.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/board/Board.h"
#include "game/board/BoardArt.h"
#include "game/board/BoardView.h"
#include "game/board/rules/PlayFormulas.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/settings/Options.h"

namespace game {

// Falls back to a host owned by the board, so callers need no null check. The cast is there
// because this const method hands out a host that can be changed.
BoardHost& Board::Host() const {
  return host ? *host : const_cast<NullBoardHost&>(defaultHost_);
}

bool Board::QuickMatch() const {
  const auto& options = Globals::Get().options;
  return options && options->QuickMatch;
}

// The pool belongs to the app and not to the board, so a second board finds the templates already
// there; the Has checks keep it from registering them again.
void Board::RegisterPoolTemplates() {
  engine::ObjectPool& pool = AppOf(*this).pool();
  if (!pool.Has(TileTemplate)) {
    pool.Register(
        TileTemplate,
        [](engine::Scene& scene, engine::Node* parent) {
          engine::Node* n = scene.CreateNode(TileTemplate, parent);
          n->tag = std::string(Globals::TAG_TILE);
          n->AddComponent<engine::Sprite>();
          n->AddComponent<engine::BoxCollider>();
          n->AddComponent<Tile>();
          return n;
        },
        [](engine::Node& n) {
          // A reused node keeps what its last use left on it. Rotation, scale and colour are put
          // back here; a new node property that play changes needs its line here too.
          n.localRotation = 0;
          n.localScale = {1, 1, 1};
          n.color = Tile::ColorNormal;
        });
  }
  if (!pool.Has(ParticleMatchTemplate)) {
    pool.Register(ParticleMatchTemplate, [](engine::Scene& scene, engine::Node* parent) {
      engine::Node* n = scene.CreateNode(ParticleMatchTemplate, parent);
      auto* burst = n->AddComponent<engine::ParticleBurst>();
      burst->playOnStart = false;
      burst->count = 16;
      burst->minSpeed = 40;
      burst->maxSpeed = 110;
      burst->lifetime = 0.6f;
      burst->particleSize = 5;
      burst->color = {1, 0.95f, 0.6f, 1};
      return n;
    });
  }
}

void Board::Awake() {
  RegisterPoolTemplates();
  TransformTiles = scene().CreateNode("TransformTiles", &node());
  // Hangs on the board's parent and not on the board, so the undo list does not move or scale with
  // the board node.
  TransformUndoList = scene().CreateNode("TransformUndoList", node().parent());
  const bool is4x = Globals::Get().Is4x;
  SpriteCollectionDataMain =
      MainSprites(*services().resources, services().renderer->sprites(), is4x);
  BuildUndoStrip();
  // A board that already has a tile set keeps it; zero tiles means that none was chosen yet.
  if (TheTileset.NumTiles == 0) {
    const auto& options = Globals::Get().options;
    const std::string name = options && !options->Tileset.empty()
                                 ? options->Tileset
                                 : std::string(Globals::OPTION_DEFAULT_TILESET);
    // The game:: is needed: inside the class, plain SetTileset would find the member, which only
    // refreshes the tiles.
    Tileset chosen = game::SetTileset(name);
    // A saved name that gives a set without tiles falls back to the default before the check for
    // packaged art.
    if (chosen.NumTiles == 0) chosen = game::SetTileset(Globals::OPTION_DEFAULT_TILESET);
    if (!IsTilesetPackaged(*services().resources, chosen, is4x)) {
      // Only the default set is packaged; a downloaded one arrives through ApplyTileset.
      chosen = game::SetTileset(Globals::OPTION_DEFAULT_TILESET);
    }
    TheTileset = chosen;
    TilesetSprites = nullptr;
    // The art is not read here; TileArt loads it when it is first asked for, and ApplyTileset can
    // still make that load needless.
    tileArtPending_ = true;
  }
  // Takes the board's save step over from any earlier owner. OnDestroy gives it back only if it is
  // still held.
  if (auto manager = Globals::Get().saveManager) manager->SetOwner(SaveStep::Board, &saveOwner_);
  RegisterCommands();
  TheView = node().AddComponent<BoardView>();
}

void Board::OnDestroy() {
  // The app can already be gone when the board goes; then there is nothing to unregister from.
  if (App* app = OwnerAppOf(*this)) {
    app->commands().RemoveAll(this);
    auto manager = app->globals().saveManager;
    // Another board may have registered itself in its own Awake before this one is destroyed.
    // Clearing the owner without this check would take away the newer board's saving.
    if (manager && manager->Owner(SaveStep::Board) == &saveOwner_) {
      manager->SetOwner(SaveStep::Board, nullptr);
    }
  }
}

Tile* Board::TileOf(int32_t index) const {
  // An index out of range gives null, and so does a valid one whose tile was not spawned, because
  // PutOnTable fills the list with null first. Callers must check.
  if (index < 0 || static_cast<size_t>(index) >= tiles.size()) return nullptr;
  return tiles[static_cast<size_t>(index)];
}

Tile* Board::TileAt(int32_t layer, int32_t row, int32_t column) const {
  return TileOf(model.TileAt(layer, row, column));
}

const std::shared_ptr<const engine::SpriteCollection>& Board::TileArt() {
  if (tileArtPending_) {
    // Cleared before the load, so art that fails to load is not tried again on each call.
    tileArtPending_ = false;
    TilesetSprites = LoadTilesetSprites(*services().resources, TheTileset, Globals::Get().Is4x);
    packagedArt_ = TilesetSprites;
    packagedArtId_ = TheTileset.ID;
  }
  return TilesetSprites;
}

std::shared_ptr<const engine::SpriteCollection> Board::PackagedTileArt(const std::string& id) {
  if (id.empty()) return nullptr;
  if (tileArtPending_ && id == TheTileset.ID) return TileArt();
  // packagedArt_ does not keep the art alive. Once its last holder has let go, lock gives null
  // even though the ID still matches.
  return id == packagedArtId_ ? packagedArt_.lock() : nullptr;
}

void Board::ApplyTileset(const Tileset& tileset,
                         std::shared_ptr<const engine::SpriteCollection> art) {
  TheTileset = tileset;
  TilesetSprites = std::move(art);
  // Without this, the next TileArt call would load the packaged art over the art just handed in.
  tileArtPending_ = false;
  SetTileset();
  if (BoardState == BOARD_STATE::PLAYING) UpdateUndoList();
  UpdateTilesetStates();
  if (BoardState == BOARD_STATE::PLAYING) StartBoard(false);
}

void Board::SetTileset() {
  for (int32_t index : model.BoardList) {
    rules::TileData& d = model.tile(index);
    // Folds from the original face, not from the current one, so changing to a set with fewer
    // faces and back again loses nothing.
    d.TileType = rules::FoldFace(d.OriginalTileType, TheTileset.NumTiles);
    if (Tile* t = TileOf(index)) {
      t->SetupSprite(false);
      t->CalculateOriginalPosition();
    }
  }
}

void Board::UpdateTilesetStates() {
  for (int32_t index : model.BoardList) {
    // Sets the state the tile already has, for the sake of what SetState does along the way.
    if (Tile* t = TileOf(index)) t->SetState(t->State());
  }
}

bool Board::LoadBoard(const std::string& fileName, rules::Layout& layout) {
  Globals::Log("Loading board: " + fileName);
  auto text = services().resources->ReadText("boards/" + fileName);
  // A missing file is read as empty text and goes the same way as a bad one, so read.ok() alone
  // decides the result.
  rules::LayoutRead read = rules::ReadLayout(text ? *text : std::string());
  if (!text) Globals::Log("Board layout not found: boards/" + fileName);
  // Issues are logged even when the layout is accepted.
  for (const rules::LayoutIssue& issue : read.issues) {
    Globals::Log("Board layout " + fileName + ": " + rules::DescribeLayoutIssue(issue));
  }
  if (!read.ok()) {
    Globals::Log("Board layout rejected, the table stays as it was: " + fileName);
    return false;
  }
  // Written only on success; after a false return the caller's layout is as it was.
  layout = std::move(read.layout);
  return true;
}

// Needs the model in place and tiles already sized to it, since it writes tiles[index]. If the
// pool gives no node, that entry stays null.
Tile* Board::SpawnTile(int32_t index) {
  engine::Node* n = AppOf(*this).pool().Spawn(TileTemplate, TransformTiles);
  if (!n) return nullptr;
  Tile* t = n->GetComponent<Tile>();
  t->board = this;
  t->index = index;
  const rules::TileData& d = model.tile(index);
  n->set_name(rules::TileNodeName(d.OriginalLayer, d.OriginalRow, d.OriginalColumn));
  n->localRotation = 0;
  t->Setup(d.OriginalLayer, d.OriginalRow, d.OriginalColumn);
  tiles[static_cast<size_t>(index)] = t;
  SpawnedList.push_back(t);
  return t;
}

void Board::PutOnTable(rules::BoardModel dealt, const std::string& fileName) {
  // Must come before the move: ClearBoard empties the model's lists, and would wipe the new deal
  // if it ran afterwards.
  ClearBoard();
  model = std::move(dealt);
  BoardFile = fileName;
  tiles.assign(model.tiles.size(), nullptr);
  for (int32_t index : model.BoardList) {
    // Setup would make the dealt cell the cell of creation again: keep what the deal set.
    const rules::TileData keep = model.tile(index);
    SpawnTile(index);
    model.tile(index) = keep;
  }
}

void Board::SyncTilesToModel(bool screenshot) {
  for (int32_t index : model.BoardList) {
    if (Tile* t = TileOf(index)) {
      t->CalculateOriginalPosition();
      t->SetupSprite(screenshot);
    }
  }
}

void Board::ClearBoard() {
  DealtPairs.clear();
  StopAllTileMatchAnimations();
  // Moved and not destroyed, so the animations outlive this call.
  for (auto& anim : ListAnimationTileUndo) graveyard_.push_back(std::move(anim));
  ListAnimationTileUndo.clear();
  model.NumTilesInBoard = 0;
  model.BoardList.clear();
  model.MatchableList.clear();
  // The grid keeps its size; only its cells are emptied.
  std::fill(model.BoardTiles.begin(), model.BoardTiles.end(), rules::NO_TILE);
  // Done while the tiles still have their board and index, which ClearSpawnedItems takes away.
  for (Tile* t : SpawnedList) {
    t->CleanupTweenShake();
    t->CleanupTweenHint();
    t->Reset();
  }
  ClearSpawnedItems();
  model.MatchedPairs.clear();
  // The tile goes back to the pool and may return as another one, so a kept pointer would select
  // the wrong tile.
  SelectedTile = nullptr;
  model.NumTilesLeft = 0;
  model.NumMatches = 0;
}

void Board::ClearSpawnedItems() {
  engine::ObjectPool& pool = AppOf(*this).pool();
  for (Tile* t : SpawnedList) {
    // Tiles already returned during play are still in SpawnedList and must not be despawned twice.
    if (!pool.IsSpawned(&t->node())) continue;
    // A tween left running would go on moving the node after the pool hands it out again.
    services().tweens->StopAll(&t->node());
    t->MatchAnimation = nullptr;
    t->board = nullptr;
    t->index = rules::NO_TILE;
    pool.Despawn(&t->node());
  }
  // Emptied together, because an index into tiles is also an index into model.tiles.
  SpawnedList.clear();
  tiles.clear();
  model.tiles.clear();
}

}  // namespace game
