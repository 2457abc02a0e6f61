#pragma once
// The support codes that the credits screen accepts: what a typed text asks for, decided
// over the text alone so that the rules and their order can be read and tested as a table.
//
// A text is normalised first (lower case, every blank removed), then the rules are tried in
// their fixed order and the first that applies wins. Several rules look for a word inside the
// text rather than the whole text, so their order matters: "loadsave" is its own code although
// it contains "save", and a seven-character text that contains "save" is an upload code.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

enum class SupportCodeKind {
  None,                 // not a code
  Online,               // fetch and apply the code file
  ResetCache,           // delete the cached backgrounds and tile sets
  AdTest,               // the ad component's integration check
  AdInterstitialTest,   // show a test interstitial at once
  AdBanner,             // show a banner at once
  SendSave,             // mail the save to support
  LoadSave,             // replace the save by the one support placed on the site
  UploadSave,           // upload the save under a code support issued
  DownloadSave,         // replace the save by the one support attached to a code
  MergeSave,            // merge the save support attached to a code
  Device,               // mail the device report
  Rate,                 // the rating message box
  ResetBoards,          // reset a range of standard boards
  ResetDailyBoards,     // reset a range of daily boards
  ResetBoard,           // reset the board in play
  CompleteBoards,       // complete a range of standard boards
  CompleteDailyBoards,  // complete a range of daily boards
};

struct SupportCode {
  SupportCodeKind kind = SupportCodeKind::None;
  // Upload, download and merge: the code with its word removed, sent to the site.
  std::string code;
  // The range codes: whether "from,to" parsed, and the range.
  bool hasRange = false;
  int32_t from = 0;
  int32_t to = 0;
};

// Lower case (ASCII), blanks removed.
std::string NormaliseSupportCode(std::string_view typed);

// The rule a normalised text falls under.
SupportCode ParseSupportCode(std::string_view normalised);

// "from,to" as two whole numbers; false for anything else.
bool ParseCodeRange(std::string_view text, int32_t& from, int32_t& to);

}  // namespace game
