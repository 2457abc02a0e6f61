// Any 32-bit values as board progress records from two saves (the values of "s.b." keys come
// from other devices and the accounts server): decoding and merging never fail, a merge is
// symmetric, and a merge of two records gives a value that decodes with a time that fits, and a
// decoded record saves to a value that decodes to the same stars.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/catalogue/BoardData.h"
#include "game/catalogue/BoardRecordCodec.h"

namespace br = game::board_record;

static void CheckRecord(int32_t value) {
  game::BoardData record{"standard/001", 1};
  record.SetSaveInt(value);
  const auto decoded = br::Decode(value);
  if (value < 0) {
    if (decoded || record.Completed) std::abort();
    return;
  }
  if (!decoded || !record.Completed || record.CompletedTime < 0) std::abort();
  const int32_t saved = record.GetSaveInt();
  const auto again = br::Decode(saved);
  if (!again || again->stars != decoded->stars) std::abort();
  if (again->time > br::kMaxStoredTime || again->time > decoded->time) std::abort();
}

static void CheckMerge(int32_t local, int32_t other) {
  const int32_t merged = br::Merge(local, other);
  if (merged != br::Merge(other, local)) std::abort();
  if (local < 0 || other < 0) {
    // A side without progress gives way whole: the other value passes unchanged.
    if (merged != (local < 0 ? (other < 0 ? br::kNoProgress : other) : local)) std::abort();
    return;
  }
  const auto d = br::Decode(merged);
  if (!d || d->time < 0 || d->time > br::kMaxStoredTime) std::abort();
  if (br::Merge(merged, merged) != merged) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t prev = br::kNoProgress;
  for (size_t at = 0; at + 4 <= size; at += 4) {
    int32_t value;
    std::memcpy(&value, data + at, 4);
    CheckRecord(value);
    CheckMerge(prev, value);
    prev = value;
  }
  return 0;
}
