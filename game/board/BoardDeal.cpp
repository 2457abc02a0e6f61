// Dealing, the shuffle and the row layout of the board in play, with the fall-backs of a
// deal that runs out of draws.
#include <algorithm>

#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectPool.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/board/Board.h"
#include "game/board/rules/Dealer.h"
#include "game/board/rules/DealingRandom.h"
#include "game/settings/Options.h"

namespace game {

void Board::SeedDealing(uint64_t appSeed) {
  dealingAppSeed_ = appSeed;
  dealing_ = rules::DealingRandom(appSeed);
}

uint64_t Board::DealingAppSeed() {
  DealingStream();
  return dealingAppSeed_;
}

engine::Random& Board::DealingStream() {
  if (!dealing_) SeedDealing(AppOf(*this).seed());
  return *dealing_;
}

engine::Routine Board::GenerateBoard(bool screenshot) {
  isGenerating = true;
  rules::DealContext context;
  context.failedGenerating = failedGenerating;
  context.boardFile = BoardFile;
  context.tileset = Host().TilesetOption();
  // No layout here: a reload replaces the tiles on the table, which is CreateBoard's work.
  rules::DealResult result = rules::DealBoard(model, context, TheTileset.NumTiles, DealingStream());
  if (result.playable) {
    // A deal saved by the row layout counts as the forced shuffle that re-deals the row.
    if (result.fallback == rules::DealFallback::RowLayout) NumShufflesUsed += 1;
    FinishDeal(result, screenshot);
  } else {
    for (const std::string& line : result.log) Globals::Log(line);
    const std::optional<BoardRecord> record = Host().CurrentBoardData();
    if (!failedGenerating && record) {
      failedGenerating = true;
      // A reload that fails has reported the error itself.
      if (!CreateBoard(record->BoardFile, false)) DealFailedForGood(std::string());
    } else {
      DealFailedForGood(record ? rules::UnsolvableErrorText(record->BoardFile, context.tileset)
                               : std::string());
    }
  }
  co_await engine::NextFrame{};
}

void Board::FinishDeal(const rules::DealResult& result, bool screenshot) {
  DealtPairs = result.pairs;
  SyncTilesToModel(screenshot);
  ResetTileStates(TILE_STATE::OPEN);
  UpdateBoard();
  StartBoard(screenshot);
  failedGenerating = false;
  for (const std::string& line : result.log) Globals::Log(line);
  if (result.fallback == rules::DealFallback::RowLayout) {
    Host().ShowPopupMessage("message unsolvable", "slider-thumb");
  }
}

void Board::DealFailedForGood(const std::string& errorReport) {
  // Tiles without faces can never be matched: no such board stays in play.
  if (!errorReport.empty()) Host().CrashLog(errorReport);
  Globals::Log("Board could not be dealt, the table is cleared: " + BoardFile);
  ClearBoard();
  UpdateUndoList();
  BoardFile.clear();
  BoardState = BOARD_STATE::NONE;
  isGenerating = false;
  failedGenerating = false;
}

bool Board::ResetUnsolvableTiles(const std::vector<Tile*>& tilesLeft) {
  std::vector<int32_t> indices;
  indices.reserve(tilesLeft.size());
  for (Tile* t : tilesLeft) indices.push_back(t->index);
  if (!rules::ResetUnsolvableTiles(model, indices)) {
    Globals::Log("ResetUnsolvableTiles failed.");
    return false;
  }
  for (Tile* t : tilesLeft) t->CalculateOriginalPosition();
  return true;
}

bool Board::Shuffle(bool force) {
  if (model.BoardList.empty()) return false;
  if (!force &&
      (isGenerating || !ListAnimationTileUndo.empty() || !ListAnimationTileMatch.empty())) {
    return false;
  }
  UnselectSelectedTile();
  // A forced shuffle can come while the last pair still flies: land it first, so that no
  // tile goes back to the pool with a sequence still moving it.
  StopAllTileMatchAnimations();
  std::vector<rules::TilePair> pairs;
  pairs.reserve(model.MatchedPairs.size());
  for (const rules::MatchedPair& p : model.MatchedPairs) pairs.push_back({p.first, p.second});
  engine::ObjectPool& pool = AppOf(*this).pool();
  for (auto p = model.MatchedPairs.rbegin(); p != model.MatchedPairs.rend(); ++p) {
    Tile* a = TileOf(p->first);
    Tile* b = TileOf(p->second);
    if (!a || !b) continue;
    for (Tile* t : {a, b}) {
      services().tweens->StopAll(&t->node());
      t->CleanupTweenShake();
      t->CleanupTweenHint();
      tiles[static_cast<size_t>(t->index)] = nullptr;
      SpawnedList.erase(std::remove(SpawnedList.begin(), SpawnedList.end(), t), SpawnedList.end());
      t->OriginalPosition = {};
      t->board = nullptr;
      t->index = rules::NO_TILE;
      pool.Despawn(&t->node());
    }
  }
  rules::DropMatchedTiles(model, pairs);
  model.MatchedPairs.clear();
  UpdateUndoList();
  ResetScale = true;
  StopAllRoutines();
  StartRoutine(GenerateBoard(false));
  if (!force) HasUsedShuffle = true;
  NumShufflesUsed += 1;
  return true;
}

void Board::FinishedGenerating() {
  isGenerating = false;
  const auto& options = Globals::Get().options;
  if (!options) return;
  if (!options->HasChangedBackgroundTileset && !options->ShownReminderChangeBackground &&
      Host().NumCompletedBoards() > 3) {
    options->ShownReminderChangeBackground = true;
    Host().ShowMessageBoxYesNo("MESSAGE REMINDER BACKGROUND", "Yes", "No", [this](bool confirmed) {
      MessageBoxBackgroundChangeReply(confirmed);
    });
  }
}

void Board::MessageBoxBackgroundChangeReply(bool confirmed) {
  if (confirmed) Host().OpenOptionsScreen();
}

}  // namespace game
