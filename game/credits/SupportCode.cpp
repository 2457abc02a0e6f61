/*
 * Recognises support codes without carrying them out: the result names the kind of action and
 * carries a short code or a range of numbers where the kind needs one. ParseSupportCode compares
 * with lower-case words and does no cleaning itself, so typed text has to pass through
 * NormaliseSupportCode first.
 */
#include "game/credits/SupportCode.h"

#include <cctype>

#include "game/ads/QuorvinAdSystem.h"
#include "game/app/Globals.h"

namespace game {
namespace {

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// `text` without every occurrence of `word`.
std::string Without(std::string_view text, std::string_view word) {
  // The word must not be empty, or the position would never move on.
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    if (text.substr(at, word.size()) == word) {
      at += word.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

// The part of `text` after the first `word`, for the range codes.
std::string_view After(std::string_view text, std::string_view word) {
  const size_t at = text.find(word);
  return at == std::string_view::npos ? std::string_view() : text.substr(at + word.size());
}

SupportCode Range(SupportCodeKind kind, std::string_view text, std::string_view word) {
  SupportCode c;
  c.kind = kind;
  // A range that does not parse still returns its kind, with hasRange false, so the caller can
  // tell it from an unknown code.
  c.hasRange = ParseCodeRange(After(text, word), c.from, c.to);
  return c;
}

SupportCode Of(SupportCodeKind kind, std::string code = {}) {
  SupportCode c;
  c.kind = kind;
  c.code = std::move(code);
  return c;
}

}  // namespace

std::string NormaliseSupportCode(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (char ch : typed) {
    // The character functions need an unsigned value; a negative char would be undefined. "Reset
    // Boards-1, 5" becomes "resetboards-1,5".
    const auto u = static_cast<unsigned char>(ch);
    if (std::isspace(u)) continue;
    out += static_cast<char>(std::tolower(u));
  }
  return out;
}

bool ParseCodeRange(std::string_view text, int32_t& from, int32_t& to) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  // A text parses when two different fall-backs give the same number.
  const auto parse = [](std::string_view part, int32_t& out) {
    // "12" gives 12 with both fall-backs and passes; "x" gives 0 and then 1 and is refused.
    out = Globals::TryParseInt(part, 0);
    return out == Globals::TryParseInt(part, 1);
  };
  // Both halves are parsed into locals first, so from and to stay untouched unless the whole range
  // is good.
  int32_t a = 0, b = 0;
  if (!parse(text.substr(0, comma), a) || !parse(text.substr(comma + 1), b)) return false;
  from = a;
  to = b;
  return true;
}

SupportCode ParseSupportCode(std::string_view t) {
  using K = SupportCodeKind;
  if (t == "online") return Of(K::Online);
  if (t == "resetcache") return Of(K::ResetCache);
  if (t == "adtest") return Of(K::AdTest);
  // The interstitial test's word is a setting of the build, kept by the ad scheduler.
  if (t == QuorvinAdSystem::CODE_INTERSTITIAL) return Of(K::AdInterstitialTest);
  if (t == "adbanner") return Of(K::AdBanner);
  if (t == "sendsave") return Of(K::SendSave);
  if (t == "loadsave") return Of(K::LoadSave);
  // The length leaves exactly three characters beside the word, which may stand anywhere:
  // "save123" and "12save3" both give "123". The eight-letter "sendsave" and "loadsave" cannot
  // match here.
  if (t.size() == 7 && Contains(t, "save")) return Of(K::UploadSave, Without(t, "save"));
  if (t.size() == 7 && Contains(t, "load")) return Of(K::DownloadSave, Without(t, "load"));
  if (t.size() == 8 && Contains(t, "merge")) return Of(K::MergeSave, Without(t, "merge"));
  if (Contains(t, "device")) return Of(K::Device);
  if (Contains(t, "rate")) return Of(K::Rate);
  // The range forms must be tested before "resetboard", which "resetboards-1,5" also contains; in
  // the other order the range would be lost and the code taken for a plain ResetBoard.
  if (Contains(t, "resetboards-")) return Range(K::ResetBoards, t, "resetboards-");
  if (Contains(t, "resetdailyboards-")) return Range(K::ResetDailyBoards, t, "resetdailyboards-");
  if (Contains(t, "resetboard")) return Of(K::ResetBoard);
  if (Contains(t, "completeboards-")) return Range(K::CompleteBoards, t, "completeboards-");
  if (Contains(t, "completedailyboards-")) {
    return Range(K::CompleteDailyBoards, t, "completedailyboards-");
  }
  return Of(K::None);
}

}  // namespace game
