/*
 * Packs a board's stars and time into one decimal integer, unpacks it, and joins two such
 * integers. Decode and Merge both pad the number to nine digits first, so that leading zeros lost
 * in the integer regain their positions.
 */
#include "game/catalogue/BoardRecordCodec.h"

#include <algorithm>

namespace game::board_record {
namespace {

// Decimal digits of a non-negative value, padded on the left with '0' to at least 9.
std::string Padded(int32_t value) {
  std::string s = std::to_string(value);
  if (s.size() < 9) s.insert(0, 9 - s.size(), '0');
  return s;
}

int32_t DigitsValue(std::string_view digits) {
  int32_t v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

std::string SaveKey(std::string_view boardFile) {
  std::string key = "s.b.";
  key += boardFile;
  std::replace(key.begin() + 4, key.end(), '/', '-');
  return key;
}

int32_t Encode(bool completed, const Stars& stars, int32_t completedTime) {
  if (!completed && completedTime == -1) return kNoProgress;
  // A completed board with time -1 is stored with time 0. The first two stars and 75 seconds give
  // 10000000 + 1000000 + 75 = 11000075.
  const int32_t time = std::clamp(completedTime, 0, kMaxStoredTime);
  return (stars[2] ? 100000000 : 0) + (stars[1] ? 10000000 : 0) + (stars[0] ? 1000000 : 0) + time;
}

std::optional<Decoded> Decode(int32_t value) {
  if (value < 0) return std::nullopt;
  const std::string s = Padded(value);
  Decoded d;
  d.time = DigitsValue(std::string_view(s).substr(4));
  // The star digits run from the third star to the first: 1000075 pads to 001000075, which sets
  // stars[0] alone.
  d.stars = {s[2] == '1', s[1] == '1', s[0] == '1'};
  return d;
}

int32_t Merge(int32_t local, int32_t other) {
  if (local < 0) local = kNoProgress;
  if (other < 0) other = kNoProgress;
  // -1 is below any stored value, so the larger side is the one with progress, or -1 when both
  // lack it.
  if (local == kNoProgress || other == kNoProgress) return std::max(local, other);
  const std::string l = Padded(local);
  const std::string o = Padded(other);
  const std::string_view lv(l), ov(o);
  const int32_t time =
      std::min(DigitsValue(lv.substr(lv.size() - 5)), DigitsValue(ov.substr(ov.size() - 5)));
  const int32_t ls = DigitsValue(lv.substr(0, 3));
  const int32_t os = DigitsValue(ov.substr(0, 3));
  // 100000090 and 11000075 give star numbers 100 and 11 and times 90 and 75, so the result is
  // 100000075.
  return std::max(ls, os) * 1000000 + time;
}

}  // namespace game::board_record
