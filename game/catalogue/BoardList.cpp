/*
 * Turns a choice of board into an opened board. Stepping and direct choice both pass through
 * SelectedBoard, which may stop for a missing tile set or a question, and end in LoadBoard, which
 * sets the current record, marks its row and calls the host. Positions in the whole catalogue and
 * rows of the filtered ListCurrentBoardData are separate numberings. BuildList makes the rows from
 * boardGroupItem, so the group has to be set first.
 */
#include "game/catalogue/BoardList.h"

#include <algorithm>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/catalogue/PlayedBoards.h"
#include "game/settings/Options.h"

namespace game {

Options* BoardList::options() const {
  return groups_.app().globals().options.get();
}

void BoardList::SetCurrentBoard(const std::string& file) {
  // `file` may be text inside the current record, as when RelinkCurrentBoard calls, so it must not
  // be read after CurrentBoardData is replaced.
  const int32_t pos = groups_.FindBoardData(file);
  if (pos >= 0) {
    CurrentBoardData = groups_.ListAllBoardDataItems[static_cast<size_t>(pos)];
    return;
  }
  if (auto daily = groups_.FindDailyBoardData(file)) CurrentBoardData = daily;
}

void BoardList::SelectNextBoard() {
  const auto& all = groups_.ListAllBoardDataItems;
  // -2 means no position and ends the step below; -1 stands just before the first board, so p + 1
  // gives 0 for the tutorial and for a daily board.
  int32_t p = -2;
  if (CurrentBoardData && CurrentBoardData == groups_.TutorialBoardData) {
    p = -1;
  } else if (CurrentBoardData) {
    p = groups_.FindBoardData(CurrentBoardData->BoardFile);
  }
  // This replaces the position even when no board is current. The lowest record's index less one
  // is stored, so the shared p + 1 lands on it: index 899 gives p = 898.
  if (options() && options()->SortOnStars && !all.empty()) {
    const auto first = std::min_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return catalogue::StarsOrderLess(*a, *b);
    });
    p = static_cast<int32_t>(first - all.begin()) - 1;
  }
  if (p == -2 || all.empty()) return;
  int32_t next = p + 1;
  if (next >= static_cast<int32_t>(all.size())) next = 0;
  SelectedBoard(all[static_cast<size_t>(next)]);
  LastScrollbarIndex = next;
}

void BoardList::SelectedBoard(const std::shared_ptr<BoardData>& boardData) {
  if (!boardData) return;
  if (host_ && !host_->IsTilesetLoaded()) {
    const std::string name(Globals::OPTION_DEFAULT_TILESET);
    if (Options* o = options()) o->Tileset = name;
    host_->LoadTileset(name);
    return;
  }
  auto proceed = [this](const std::shared_ptr<BoardData>& record) {
    if (host_) host_->ShowInterstitialIfDue();
    LoadBoard(record);
  };
  if (host_ && host_->IsBoardPlayingWithTimer()) {
    // The reply may come after this call returns, so the record is kept in a member and the
    // BoardList must outlive the question.
    MessageBoxBoardData = boardData;
    host_->AskYesNo("message load board", "Yes", "No", [this, proceed](bool confirmed) {
      if (confirmed && MessageBoxBoardData) proceed(MessageBoxBoardData);
    });
    return;
  }
  proceed(boardData);
}

void BoardList::LoadBoard(const std::shared_ptr<BoardData>& boardData) {
  if (!boardData) return;
  LastScrollbarIndex = IndexInList(boardData.get());
  CurrentBoardData = boardData;
  MarkSelectedBoard();
  if (host_) {
    host_->ShowAndCreateBoard(boardData->BoardFile);
    host_->HidePanelsForBoard();
  }
  if (playedBoards_) playedBoards_->SetPlayedBoard();
}

void BoardList::MarkSelectedBoard() {
  if (!CurrentBoardData || !host_ || !host_->HasBoardItem(*CurrentBoardData)) return;
  const int32_t index = IndexInList(CurrentBoardData.get());
  if (index < 0) return;
  host_->HighlightBoardItem(*CurrentBoardData);
  LastScrollbarIndex = index;
  host_->ScrollBoardList(MarkScrollOffset(index, ListCurrentBoardData.size(), host_->ViewHeight()));
}

float BoardList::MarkScrollOffset(int32_t index, size_t rows, float viewHeight) {
  // Three rows stay above the marked one: index 20 in a long list gives (20 - 3) * 50 = 850.
  if (ContentLength(rows) < viewHeight - LIST_OFFSET || index < 4) return 0;
  return static_cast<float>(index - 3) * ITEM_HEIGHT;
}

void BoardList::BuildList(LIST_TYPE listType) {
  ListType = listType;
  ListCurrentBoardData.clear();
  if (!boardGroupItem) return;
  const auto& all = groups_.ListAllBoardDataItems;
  // FromBoard and ToBoard count from 1 and are both included; the range is cut to the catalogue,
  // and number pos sits at index pos - 1.
  const int32_t last = std::min(boardGroupItem->ToBoard, static_cast<int32_t>(all.size()));
  for (int32_t pos = std::max(boardGroupItem->FromBoard, 1); pos <= last; ++pos) {
    const auto& record = all[static_cast<size_t>(pos - 1)];
    const bool keep = listType == LIST_TYPE::ALL ||
                      (listType == LIST_TYPE::FINISHED && record->Completed) ||
                      (listType == LIST_TYPE::UNFINISHED && !record->Completed);
    if (keep) ListCurrentBoardData.push_back(record);
  }
  if (options() && options()->SortOnStars) catalogue::SortOnStars(ListCurrentBoardData);
}

void BoardList::RelinkCurrentBoard(const std::shared_ptr<BoardData>& oldTutorial) {
  // The listed records are the old ones; the screen lists the new ones at its next showing.
  ListCurrentBoardData.clear();
  if (!CurrentBoardData) return;
  // The tutorial is matched by pointer because SetCurrentBoard looks only among catalogue and
  // daily records.
  if (CurrentBoardData == oldTutorial) {
    CurrentBoardData = groups_.TutorialBoardData;
    return;
  }
  SetCurrentBoard(CurrentBoardData->BoardFile);
}

int32_t BoardList::IndexInList(const BoardData* record) const {
  // Records are compared by pointer, so one from before a rebuild is not found even if its file is
  // listed.
  for (size_t i = 0; i < ListCurrentBoardData.size(); ++i) {
    if (ListCurrentBoardData[i].get() == record) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace game
