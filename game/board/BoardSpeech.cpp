/*
 * Turns tile faces and board states into text IDs, and those into finished sentences through
 * SpokenText. FaceTextOf maps a set name and a 1-based face number to a FaceText, and FaceName
 * hands that to Compose, which looks up the parts first and then the text that holds them. The
 * tile sentences take a face name that is already composed, while DescriptionSentence calls
 * FaceName itself for each free tile. SpokenTextIds runs the same FaceTextOf mapping, so its list
 * of face texts follows the tables below.
 */
#include "game/board/BoardSpeech.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/audio/Narrator.h"
#include "game/board/rules/Focus.h"

namespace game {
namespace {

constexpr int32_t kPictureFaces = 42;  // food, animals, pictograms: one text per face
constexpr std::array<const char*, 3> kClassicSuits = {"face dots", "face bamboo",
                                                      "face characters"};
// In order of face number, since FaceTextOf reads entry t - 28: face 32 is entry 4, the red
// dragon, and face 42 is entry 14, winter.
constexpr std::array<const char*, 15> kClassicHonours = {
    "face east wind",  "face south wind",    "face west wind",     "face north wind",
    "face red dragon", "face green dragon",  "face white dragon",  "face plum",
    "face orchid",     "face chrysanthemum", "face bamboo flower", "face spring",
    "face summer",     "face autumn",        "face winter"};
constexpr std::array<const char*, 4> kCardSuits = {"suit spades", "suit hearts", "suit diamonds",
                                                   "suit clubs"};
// Seven layouts times the six emblems below make the 42 flag faces; changing either length means
// changing FlagFace and the range in FaceTextOf.
constexpr std::array<const char*, 7> kFlagLayouts = {
    "flag hbands", "flag vbands",   "flag nordic", "flag diagonal",
    "flag canton", "flag bicolour", "flag hoist"};
// The first emblem is none: the flag is named by its layout alone.
constexpr std::array<const char*, 6> kFlagEmblems = {
    "", "emblem star", "emblem disc", "emblem ring", "emblem diamond", "emblem plus"};
constexpr std::array<const char*, 6> kColours = {"colour red",   "colour orange", "colour yellow",
                                                 "colour green", "colour blue",   "colour purple"};
constexpr std::array<const char*, 7> kShapes = {"shape circle",  "shape square", "shape triangle",
                                                "shape diamond", "shape star",   "shape hexagon",
                                                "shape heart"};
// SpokenTextIds copies this list as it is. A new sentence has to be added here by hand, or the
// test that looks for each text in every language will not ask for it.
constexpr std::array<const char*, 20> kSentences = {"speech free",
                                                    "speech blocked",
                                                    "speech focus selected",
                                                    "speech selected",
                                                    "speech match",
                                                    "speech refused covered",
                                                    "speech refused sides",
                                                    "speech hint",
                                                    "speech no matches",
                                                    "speech shuffled",
                                                    "speech undo",
                                                    "speech nothing to undo",
                                                    "speech describe",
                                                    "speech free faces",
                                                    "speech no free tiles",
                                                    "speech finished",
                                                    "speech minutes seconds",
                                                    "speech seconds",
                                                    "speech board start",
                                                    "speech yes no keys"};

// Not padded, unlike Numbered: 3 gives "number 3", while Numbered gives "face food 03".
std::string NumberId(int32_t n) {
  return "number " + std::to_string(n);
}

std::string Numbered(const char* prefix, int32_t n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %02d", prefix, n);
  return buf;
}

bool IsClassic(std::string_view set) {
  // The length is checked before set[7] is read, which keeps the index in range for shorter names.
  // "classic" and "classic1" to "classic6" pass; "classic7" does not.
  return set == "classic" ||
         (set.size() == 8 && set.starts_with("classic") && set[7] >= '1' && set[7] <= '6');
}

// The text ID prefix of the sets that name each face with a text of its own.
const char* PicturePrefix(std::string_view set) {
  if (set == "food") return "face food";
  if (set == "images2") return "face animal";
  if (set == "images") return "face picture";
  return nullptr;
}

FaceText CardFace(int32_t t) {
  // Thirteen ranks to a suit, counted from 1. Face 25 gives 24 % 13 + 1 = 12, a queen, and 24 / 13
  // = 1, hearts. The caller must have checked that t is 1 to 52, or the suit index leaves the
  // table.
  const int32_t rank = (t - 1) % 13 + 1;
  FaceText f{"face card", NumberId(rank), "", kCardSuits[static_cast<size_t>((t - 1) / 13)]};
  // Four ranks have a word of their own, which replaces the number set above; ranks 2 to 10 keep
  // it.
  if (rank == 1) f.hashId = "card ace";
  if (rank == 11) f.hashId = "card jack";
  if (rank == 12) f.hashId = "card queen";
  if (rank == 13) f.hashId = "card king";
  return f;
}

FaceText FlagFace(int32_t t) {
  // The emblem runs fastest. Face 13 gives layout 12 / 6 = 2 and emblem 12 % 6 = 0, a plain Nordic
  // cross; face 14 has the same layout with emblem 1, the star. Valid for t from 1 to 42 only.
  const auto layout = static_cast<size_t>((t - 1) / 6), emblem = static_cast<size_t>((t - 1) % 6);
  // A plain flag uses a different sentence, because it has no emblem to put in the "%" place.
  if (emblem == 0) return {"face flag", kFlagLayouts[layout], "", ""};
  return {"face flag emblem", kFlagLayouts[layout], "", kFlagEmblems[emblem]};
}

std::string Compose(const FaceText& f) {
  // A text ID wins over the literal. When both are empty the "#" part is simply empty, as for
  // whole-picture names.
  const std::string hash = f.hashId.empty() ? f.hashLiteral : SpokenText(f.hashId);
  return SpokenText(f.id, hash, f.percentId.empty() ? std::string() : SpokenText(f.percentId));
}

}  // namespace

FaceText FaceTextOf(std::string_view set, int32_t t) {
  // Carries the raw number as a literal, so an unknown face is still told apart from others: "Tile
  // 43".
  const FaceText unknown{"face unknown", "", std::to_string(t), ""};
  if (IsClassic(set)) {
    if (t >= 1 && t <= 27) {
      // Nine ranks to a suit: face 12 gives 11 / 9 = 1, bamboo, and 11 % 9 + 1 = 3.
      return {kClassicSuits[static_cast<size_t>((t - 1) / 9)], NumberId((t - 1) % 9 + 1), "", ""};
    }
    if (t >= 28 && t <= 42) return {kClassicHonours[static_cast<size_t>(t - 28)], "", "", ""};
    return unknown;
  }
  if (const char* prefix = PicturePrefix(set)) {
    return t >= 1 && t <= kPictureFaces ? FaceText{Numbered(prefix, t), "", "", ""} : unknown;
  }
  if (set == "alphabet") {
    // The letter goes in as a literal because it has no text of its own: face 3 is 'A' + 2, "C".
    if (t >= 1 && t <= 26)
      return {"face letter", "", std::string(1, static_cast<char>('A' + t - 1)), ""};
    // Digits follow the 26 letters, from one to nine: face 35 is 35 - 26 = 9. There is no zero.
    if (t >= 27 && t <= 35) return {"face digit", NumberId(t - 26), "", ""};
    return unknown;
  }
  if (set == "cards") return t >= 1 && t <= 52 ? CardFace(t) : unknown;
  if (set == "flags") return t >= 1 && t <= 42 ? FlagFace(t) : unknown;
  if (set == "colors") {
    if (t < 1 || t > 42) return unknown;
    // The shape runs fastest: face 42 gives shape 41 % 7 = 6, the heart, and colour 41 / 7 = 5,
    // purple.
    return {"face shape", kShapes[static_cast<size_t>((t - 1) % 7)], "",
            kColours[static_cast<size_t>((t - 1) / 7)]};
  }
  return unknown;
}

std::string FaceName(std::string_view tileset, int32_t tileType) {
  return Compose(FaceTextOf(tileset, tileType));
}

std::vector<std::string> SpokenTextIds() {
  std::vector<std::string> ids(kSentences.begin(), kSentences.end());
  ids.push_back("face unknown");
  // One classic set stands for them all, since FaceTextOf gives each of them the same names.
  for (const char* set :
       {"classic1", "food", "images", "images2", "alphabet", "cards", "flags", "colors"}) {
    // 52 is the size of the largest set, the cards. Smaller sets answer "face unknown" past their
    // end, and those are skipped; that ID was added once above.
    for (int32_t t = 1; t <= 52; ++t) {
      const FaceText f = FaceTextOf(set, t);
      if (f.id == "face unknown") continue;
      // hashLiteral is left out because it is spoken as it stands and never looked up.
      for (const std::string* id : {&f.id, &f.hashId, &f.percentId}) {
        if (!id->empty()) ids.push_back(*id);
      }
    }
  }
  // Number IDs come up in several sets and suit IDs on many faces. unique drops only neighbours
  // that are equal, so the sort must come first.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::string TileSentence(const rules::BoardModel& board, int32_t tile, const std::string& face) {
  const rules::TILE_STATE state = board.tile(tile).State;
  // Selection is asked first, so a selected tile is called selected whether or not it is free.
  if (state == rules::TILE_STATE::SELECTED) return SpokenText("speech focus selected", face);
  return SpokenText(rules::IsTileFree(board, tile) ? "speech free" : "speech blocked", face);
}

std::string RefusalSentence(const rules::BoardModel& board, const rules::LockTable& locks,
                            int32_t tile, const std::string& face) {
  const rules::TileData& t = board.tile(tile);
  bool covered = false;
  for (int32_t blocker : locks.TilesLocking(tile)) {
    // One blocker on a higher layer is enough to call the tile covered, even if others hold its
    // sides. With no higher blocker the sides sentence is used.
    if (board.tile(blocker).Layer > t.Layer) covered = true;
  }
  return SpokenText(covered ? "speech refused covered" : "speech refused sides", face);
}

std::string DescriptionSentence(const rules::BoardModel& board, std::string_view tileset) {
  std::string sentence = SpokenText("speech describe", std::to_string(board.NumTilesLeft),
                                    std::to_string(board.NumMatches));
  std::string faces;
  for (int32_t tile : rules::FreeTilesInReadingOrder(board)) {
    // A face is named once for each free tile that shows it, so a listener can hear which faces
    // occur twice.
    if (!faces.empty()) faces += ", ";
    faces += FaceName(tileset, board.tile(tile).TileType);
  }
  sentence += ' ';
  sentence +=
      faces.empty() ? SpokenText("speech no free tiles") : SpokenText("speech free faces", faces);
  return sentence;
}

std::string FinishSentence(int32_t seconds, int32_t stars) {
  // 125 seconds become 2 and 5, and 60 become 1 and 0. Hours are not split off: 3725 seconds are
  // 62 minutes and 5 seconds.
  const int32_t m = seconds / 60, s = seconds % 60;
  const std::string time =
      m > 0 ? SpokenText("speech minutes seconds", std::to_string(m), std::to_string(s))
            : SpokenText("speech seconds", std::to_string(s));
  return SpokenText("speech finished", time, std::to_string(stars));
}

}  // namespace game
