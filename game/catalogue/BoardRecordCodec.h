#pragma once
// The save integer of a board's progress record as pure functions, so that the record, the
// merge of two saves and the fuzz target share one decoder.
//
// The integer reads, padded on the left with zeros to nine digits, S2 S1 S0 D T T T T T: three
// star digits, one unused digit and a five-digit time in seconds; -1 is "no progress". Values
// from another save are outside input: any negative value other than -1 decodes to nothing,
// and the merge treats it as absent rather than failing half-way.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::board_record {

inline constexpr int32_t kNoProgress = -1;
// The largest best time the five time digits can hold (about 27.8 hours).
inline constexpr int32_t kMaxStoredTime = 99999;

using Stars = std::array<bool, 3>;

struct Decoded {
  Stars stars{};
  int32_t time = -1;
};

// The key of a record: "s.b." + the board file with every '/' turned into '-'.
std::string SaveKey(std::string_view boardFile);

// The save integer of these fields. Not completed with no time gives -1; otherwise the time
// is clamped to 0..kMaxStoredTime so that it never spills into the star digits.
int32_t Encode(bool completed, const Stars& stars, int32_t completedTime);

// The fields of a save integer; nullopt for -1 and for any other value that does not decode.
// A value of ten digits is read by position from the left as the format says (digits 1 to 3
// are stars, digits 5 and on the time).
std::optional<Decoded> Decode(int32_t value);

// One value from the local save and one from another: a side with no progress gives way; else
// the lower of the two five-digit times, and the star digits of the side whose three-digit
// star number is larger (taken whole, not star by star).
int32_t Merge(int32_t local, int32_t other);

}  // namespace game::board_record
