// The board's side of the rules: it runs the plain rules over its model and shows what they
// decided (colours, the moves label, the no-more-matches panel, the hint).
#include <string>

#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/rules/Moves.h"
#include "game/board/rules/TileLocks.h"

namespace game {

void Board::UpdateBoard() {
  UpdateUndoList();
  CheckTileLocks();
  CheckMatchesLeft();
  SetMatchesLeftText();
}

void Board::CheckTileLocks() {
  statesBefore_.resize(model.tiles.size());
  for (int32_t index : model.BoardList) {
    statesBefore_[static_cast<size_t>(index)] = model.tile(index).State;
  }
  rules::CheckTileLocks(model, model.BoardList, locks_);
  // Colour as the rule's SetState calls would: every locked tile again, and the tiles that
  // were locked and are free now. Other tiles keep their colour (a hint's cyan stays).
  for (int32_t index : model.BoardList) {
    Tile* t = TileOf(index);
    if (!t) continue;
    const TILE_STATE now = model.tile(index).State;
    if (now == TILE_STATE::LOCKED) {
      t->SetState(TILE_STATE::LOCKED);
    } else if (statesBefore_[static_cast<size_t>(index)] == TILE_STATE::LOCKED &&
               now == TILE_STATE::OPEN) {
      t->SetState(TILE_STATE::OPEN);
    }
  }
}

void Board::CheckMatchesLeft() {
  rules::MatchesLeftResult result = rules::CheckMatchesLeft(model);
  switch (result.outcome) {
    case rules::MatchesLeft::HasMoves:
      if (Host().IsPanelNoMoreMatchesShowing()) Host().HidePanelNoMoreMatches(true);
      return;
    case rules::MatchesLeft::Unsolvable: {
      std::vector<Tile*> left;
      for (int32_t index : result.tilesLeft) {
        if (Tile* t = TileOf(index)) left.push_back(t);
      }
      ResetUnsolvableTiles(left);
      Shuffle(true);
      Host().ShowPopupMessage("message unsolvable", "slider-thumb");
      return;
    }
    case rules::MatchesLeft::Finished:
      // Only a board in play can be finished (an emptied table has no tiles left either).
      if (BoardState == BOARD_STATE::PLAYING) FinishedBoard();
      return;
    case rules::MatchesLeft::ShuffleCanHelp:
      Host().ShowPanelNoMoreMatches();
      return;
  }
}

void Board::SetMatchesLeftText() {
  Host().SetMatchesLeftText(std::to_string(model.NumMatches));
}

rules::Hint Board::Hint() {
  if (model.NumMatches <= 0) {
    Host().ShowPanelNoMoreMatches();
    return {};
  }
  const rules::Hint hint = rules::FindHint(model, locks_);
  if (!hint.found) return hint;
  for (int32_t index : {hint.pair.first, hint.pair.second}) {
    if (Tile* t = TileOf(index)) {
      t->node().color = Tile::ColorHint;
      t->CreateTweenHint();
    }
  }
  HasUsedHint = true;
  NumHintsUsed += 1;
  Host().PlaySoundClip("SoundHint");
  return hint;
}

void Board::ResetTileStates(TILE_STATE theState) {
  for (int32_t index : model.BoardList) {
    if (Tile* t = TileOf(index)) t->SetState(theState);
  }
}

}  // namespace game
