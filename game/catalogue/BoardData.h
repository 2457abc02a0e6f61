#pragma once
// The progress record of one board: which file it is, its number, and the player's best
// result (completed, three stars, best time). Records are owned by the board group list and
// shared by pointer; the list screens, the board play and the goals read and write them.
//
// Only completed records are written to the save (one integer under "s.b." + the file), so
// clearing a record in memory leaves its key until ClearSave runs. A record loaded from
// another save type merges with the local one by BoardRecordCodec's Merge.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/app/GlobalsRef.h"
#include "game/catalogue/BoardRecordCodec.h"
#include "game/persistence/QuorvinSave.h"

namespace game {

class BoardItem;
struct BoardGroup;

class BoardData {
 public:
  BoardData() = default;
  BoardData(std::string boardFile, int32_t boardNumber)
      : BoardFile(std::move(boardFile)), BoardNumber(boardNumber) {}

  // The list item that shows this record now, if any (a screen component).
  ComponentRef<::game::BoardItem> BoardItem;
  // The group that lists this record (catalogue records only).
  std::shared_ptr<const BoardGroup> BoardGroupItem;
  std::string BoardFile;
  int32_t BoardNumber = -1;
  bool Completed = false;
  board_record::Stars CompletedStars{};
  int32_t CompletedTime = -1;
  bool IsDailyExclusive = false;
  bool IsNew = false;

  std::string SaveKey() const { return board_record::SaveKey(BoardFile); }

  // Writes the save integer when completed; otherwise leaves the store untouched.
  void Save(const QuorvinSave& save) const;
  // Reads the record (merging with the local one when `saveType` is not Local).
  void Load(const QuorvinSave& save, QuorvinSave::SaveType saveType);
  // -1 clears the progress; a value that does not decode leaves the record as it is.
  void SetSaveInt(int32_t theValue);
  int32_t GetSaveInt() const;
  void ClearBoard();
  // Deletes the key from all three save maps.
  void ClearSave(const QuorvinSave& save) const;
  int32_t GetNumCompletedStars() const;

  // A finish as the board play records it: stars gained star by star, the lower time kept
  // (a missing time always gives way).
  void RecordFinish(const board_record::Stars& stars, int32_t seconds);
};

}  // namespace game
