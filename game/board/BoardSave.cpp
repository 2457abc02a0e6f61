// The board in progress in the save store under the "s.s." keys: written at every save
// with the board, rebuilt once per run when the first tile set is on screen.
#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/BoardSaveFormat.h"
#include "game/board/rules/MatchedPairs.h"
#include "game/persistence/QuorvinSave.h"

namespace game {

namespace {
using SaveType = QuorvinSave::SaveType;
using OverwriteWith = QuorvinSave::OverwriteWith;
constexpr float kOutOfSight = 5000;
}  // namespace

void Board::Save(const QuorvinSave& save) const {
  save.SetBool("s.s.state", BoardState == BOARD_STATE::PLAYING);
  if (BoardState != BOARD_STATE::PLAYING) return;
  if (const std::optional<BoardRecord> record = Host().CurrentBoardData()) {
    save.SetString("s.s.board", record->BoardFile);
  }
  save.SetFloat("s.s.time", BoardTime);
  save.SetBool("s.s.usedhint", HasUsedHint);
  save.SetBool("s.s.usedshuffle", HasUsedShuffle);
  save.SetInt("s.s.startime", StarTime);
  save.SetInt("s.s.numshufflesused", NumShufflesUsed);
  save.SetInt("s.s.numhintsused", NumHintsUsed);
  save.SetFloat("s.s.boardscale", OriginalBoardScale);
  save.SetFloat("s.s.backgroundscale", OriginalBackgroundScale);
  std::vector<bool> flyingBack(model.tiles.size(), false);
  for (const auto& anim : ListAnimationTileUndo) {
    for (Tile* t : {anim->TileA, anim->TileB}) {
      if (t && t->board == this) flyingBack[static_cast<size_t>(t->index)] = true;
    }
  }
  std::vector<boardsave::SavedTile> saved;
  saved.reserve(model.BoardList.size());
  for (int32_t index : model.BoardList) {
    if (!TileOf(index)) continue;
    const rules::TileData& d = model.tile(index);
    // A pair on its way back is back on the board as far as the save is concerned, and a
    // selected tile is a free one.
    const bool open = flyingBack[static_cast<size_t>(index)] || d.State == TILE_STATE::SELECTED;
    const TILE_STATE state = open ? TILE_STATE::OPEN : d.State;
    saved.push_back(
        {d.OriginalLayer, d.OriginalRow, d.OriginalColumn, d.TileType, d.TileType, state});
  }
  save.SetString("s.s.tiles", boardsave::FormatTiles(saved));
  std::vector<boardsave::SavedUndo> undos;
  undos.reserve(model.MatchedPairs.size());
  for (const rules::MatchedPair& pair : model.MatchedPairs) {
    if (!TileOf(pair.first) || !TileOf(pair.second)) continue;
    const rules::TileData& a = model.tile(pair.first);
    const rules::TileData& b = model.tile(pair.second);
    undos.push_back({{a.OriginalLayer, a.OriginalRow, a.OriginalColumn},
                     {b.OriginalLayer, b.OriginalRow, b.OriginalColumn}});
  }
  save.SetString("s.s.undos", boardsave::FormatUndos(undos));
}

void Board::Load(const QuorvinSave& save, QuorvinSave::SaveType saveType) {
  if (saveType != SaveType::Local) return;
  if (!save.GetBool("s.s.state", false, SaveType::Local, OverwriteWith::Highest)) return;
  const std::string file = save.GetString("s.s.board", "", SaveType::Local);
  if (file == TUTORIAL_BOARD) return;
  // The name came from a file on disk: only a packaged board may come back as the board in
  // play (its records, its restart and its layout all go by this name).
  if (!Host().IsCatalogueBoard(file)) {
    Globals::Log("Saved board not restored (no board of the catalogue is named so): " + file);
    return;
  }
  // The whole save is checked before the table changes: half a board is never built.
  const boardsave::RestorePlan plan =
      boardsave::PlanRestore(save.GetString("s.s.tiles", "", SaveType::Local),
                             save.GetString("s.s.undos", "", SaveType::Local), TheTileset.NumTiles);
  if (!plan.ok) {
    Globals::Log("Saved board not restored (" + plan.error + "): " + file);
    return;
  }
  StopAllRoutines();
  ReleaseSparkles(true);
  BoardState = BOARD_STATE::PLAYING;
  ClearBoard();
  StartedTime = false;
  BoardTime = save.GetFloat("s.s.time", 0, SaveType::Local, OverwriteWith::Lowest);
  LastSetTime = static_cast<int32_t>(BoardTime);
  SetTimeText();
  HasUsedHint = save.GetBool("s.s.usedhint", false, SaveType::Local, OverwriteWith::Highest);
  HasUsedShuffle = save.GetBool("s.s.usedshuffle", false, SaveType::Local, OverwriteWith::Highest);
  StarTime = save.GetInt("s.s.startime", -1, SaveType::Local, OverwriteWith::Highest);
  NumShufflesUsed = save.GetInt("s.s.numshufflesused", 0, SaveType::Local, OverwriteWith::Highest);
  NumHintsUsed = save.GetInt("s.s.numhintsused", 0, SaveType::Local, OverwriteWith::Highest);
  OriginalBoardScale = save.GetFloat("s.s.boardscale", OriginalBoardScale, SaveType::Local,
                                     OverwriteWith::CurrentSavetype);
  OriginalBackgroundScale = save.GetFloat("s.s.backgroundscale", OriginalBackgroundScale,
                                          SaveType::Local, OverwriteWith::CurrentSavetype);
  Host().SetCurrentBoard(file);
  BoardFile = file;
  isGenerating = false;
  failedGenerating = false;

  model.tiles.reserve(plan.tiles.size());
  tiles.reserve(plan.tiles.size());
  for (const boardsave::SavedTile& saved : plan.tiles) {
    const auto index = static_cast<int32_t>(model.tiles.size());
    model.tiles.emplace_back();
    tiles.push_back(nullptr);
    model.PlaceTile(index, saved.Layer, saved.Row, saved.Column);
    Tile* t = SpawnTile(index);
    if (!t) continue;
    model.BoardList.push_back(index);
    model.NumTilesInBoard += 1;
    t->data().TileType = saved.TileType;
    t->data().OriginalTileType = saved.OriginalTileType;
    t->SetupSprite(false);
    t->SetState(saved.State);
  }
  model.NumTilesLeft = model.NumTilesInBoard;
  for (const auto& [a, b] : plan.undos) {
    rules::MatchPair(model, static_cast<int32_t>(a), static_cast<int32_t>(b));
    // Landed in the strip's top slot, as a finished flight leaves a pair; the strip's own
    // layout places it from there.
    for (size_t k : {a, b}) {
      Tile* t = TileOf(static_cast<int32_t>(k));
      const float side = k == a ? -1.0f : 1.0f;
      t->node().SetParent(TransformUndoList);
      t->node().localPosition = {side * UNDO_TILE_OFFSET, 0, MATCH_FLY_Z};
      t->node().localScale = {TheTileset.UndoScale, TheTileset.UndoScale, 1};
    }
  }
  UpdateBoard();
  TransformTiles->localPosition.y = kOutOfSight;
  if (Host().HasRunLateStartStartup()) ShowLoadedBoard(save);
}

void Board::ShowLoadedBoard(const QuorvinSave& save) {
  StartBoard(false);
  // A new deal shows the buttons as it cleans the table; a restored board has to as well, or
  // the player is left on it with no way to a menu.
  if (!Host().IsShowingMainPanel()) ShowButtons();
  OriginalBoardScale = save.GetFloat("s.s.boardscale", OriginalBoardScale, SaveType::Local,
                                     OverwriteWith::CurrentSavetype);
  OriginalBackgroundScale = save.GetFloat("s.s.backgroundscale", OriginalBackgroundScale,
                                          SaveType::Local, OverwriteWith::CurrentSavetype);
}

}  // namespace game
