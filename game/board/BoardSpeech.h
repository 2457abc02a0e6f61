#pragma once
// What the board says to a player who cannot see it: the name of every face of every tile
// set, and the sentences about a tile, the board and the play, composed from text IDs so that
// each exists in all fifteen languages.
//
// Face names are built from parts where the faces are built from parts (a classic suit and a
// rank, a card's rank and suit, a flag's layout and emblem, a colour and a shape), and are
// whole texts where each face is its own picture (food, animals, pictograms).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/rules/BoardModel.h"
#include "game/board/rules/TileLocks.h"

namespace game {

// A face name as text IDs: `id` with "#" taken from `hashId` (or `hashLiteral` when the
// part is no text, like a letter) and "%" from `percentId`.
struct FaceText {
  std::string id;
  std::string hashId;
  std::string hashLiteral;
  std::string percentId;
};

// The name of face `tileType` (1-based) of the tile set `tileset` ("classic" is "classic1").
// An unknown set or face number is named by its number.
FaceText FaceTextOf(std::string_view tileset, int32_t tileType);
// The same, composed in the current language.
std::string FaceName(std::string_view tileset, int32_t tileType);

// Every text ID the board's spoken feedback may ask for, face names of every set included.
std::vector<std::string> SpokenTextIds();

// "Bamboo three, free" / "Red dragon, blocked" / "Bamboo three, selected".
std::string TileSentence(const rules::BoardModel& board, int32_t tile, const std::string& face);
// Why a tap on a locked tile was refused: covered from above, or held on both sides, as the
// last lock check `locks` found.
std::string RefusalSentence(const rules::BoardModel& board, const rules::LockTable& locks,
                            int32_t tile, const std::string& face);
// "Tiles left: 40. Free pairs: 3." and the free faces in reading order.
std::string DescriptionSentence(const rules::BoardModel& board, std::string_view tileset);
// "Board cleared in 2 minutes and 5 seconds. Stars: 2 of 3."
std::string FinishSentence(int32_t seconds, int32_t stars);

}  // namespace game
