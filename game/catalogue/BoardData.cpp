/*
 * Moves one board's result between the fields in memory and one packed integer in the save store.
 * Loading reads the integer, merges it with the local one if it comes from another save type, and
 * unpacks it through SetSaveInt. Saving packs the same fields through GetSaveInt.
 */
#include "game/catalogue/BoardData.h"

namespace game {

using SaveType = QuorvinSave::SaveType;

void BoardData::Save(const QuorvinSave& save) const {
  if (Completed) save.SetInt(SaveKey(), GetSaveInt());
}

void BoardData::Load(const QuorvinSave& save, SaveType saveType) {
  const std::string key = SaveKey();
  int32_t v = save.GetInt(key, board_record::kNoProgress, saveType,
                          QuorvinSave::OverwriteWith::CurrentSavetype);
  if (saveType != SaveType::Local) {
    const int32_t local = save.GetInt(key, board_record::kNoProgress, SaveType::Local);
    // Local 111000200 with 1000090 from the other save gives 111000090.
    v = board_record::Merge(local, v);
  }
  SetSaveInt(v);
}

void BoardData::SetSaveInt(int32_t theValue) {
  if (theValue == board_record::kNoProgress) {
    ClearBoard();
    return;
  }
  const auto decoded = board_record::Decode(theValue);
  if (!decoded) return;
  CompletedTime = decoded->time;
  CompletedStars = decoded->stars;
  Completed = true;
}

int32_t BoardData::GetSaveInt() const {
  return board_record::Encode(Completed, CompletedStars, CompletedTime);
}

void BoardData::ClearBoard() {
  CompletedTime = -1;
  CompletedStars = {false, false, false};
  Completed = false;
}

void BoardData::ClearSave(const QuorvinSave& save) const {
  save.DeleteKey(SaveKey());
}

int32_t BoardData::GetNumCompletedStars() const {
  return int32_t{CompletedStars[0]} + int32_t{CompletedStars[1]} + int32_t{CompletedStars[2]};
}

void BoardData::RecordFinish(const board_record::Stars& stars, int32_t seconds) {
  Completed = true;
  // -1 stands for no time yet and is tested first: no real time is below it, so the first finish
  // would otherwise stay untimed.
  if (CompletedTime == -1 || seconds < CompletedTime) CompletedTime = seconds;
  for (size_t i = 0; i < stars.size(); ++i) CompletedStars[i] = CompletedStars[i] || stars[i];
}

}  // namespace game
