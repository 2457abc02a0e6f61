#pragma once
// Reads a board layout text into the list of tile anchors, and says every way in which the
// text breaks the limits of the grid or departs from the form of a layout file. Reading never
// fails: it keeps whatever lies inside the 9 x 16 x 36 grid and lists the problems beside it,
// so that the board can log them all at once and refuse the layout (an empty or odd board
// must never reach the dealer, since an empty board would count as finished at once).
//
// Two grades of problem: errors break the grid's limits and the board refuses the layout;
// form issues (line ends other than CRLF, rows longer than 36 characters, characters other
// than 0 and 1) read as the grammar says, so the board plays the layout, but a packaged
// layout must have none of them (verify-layouts fails it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/rules/BoardConstants.h"

namespace game::rules {

enum class LayoutIssueKind {
  MissingText,           // no text at all
  TooManyLayers,         // a layer marker beyond the ninth; its rows are skipped
  TooFewRowLines,        // a marker followed by fewer than 16 lines
  ShortRow,              // a row line shorter than 36 characters
  AnchorOutsideRows,     // a "1" in row 15, where the tile would hang off the grid
  AnchorOutsideColumns,  // a "1" in column 35
  OddAnchorCount,        // tiles are dealt in pairs
  NoAnchors,             // nothing to play
  // Form issues: the text still reads.
  LfLineEnds,      // a line ends in LF alone, where the format ends lines in CRLF
  LongRow,         // a row line longer than 36 characters; the rest is not read
  StrayCharacter,  // a row holds a character other than 0 and 1 (the first one of the row)
};

// True for the kinds that break the grid's limits (the board refuses the layout).
bool IsLayoutError(LayoutIssueKind kind);

struct LayoutIssue {
  LayoutIssueKind kind = LayoutIssueKind::MissingText;
  int32_t line = -1;  // line of the text (0 is the header), -1 when it concerns the whole text
  int32_t layer = -1;
  int32_t row = -1;  // for TooFewRowLines: the row lines found
  // Column of an anchor or of a stray character; for ShortRow and LongRow the row's length;
  // for OddAnchorCount the count.
  int32_t column = -1;
  char character = 0;  // for StrayCharacter
};

struct Layout {
  // Anchors in loading order: layer by layer, row by row, column by column.
  std::vector<Anchor> anchors;
  int32_t numLayers = 0;  // layers read (at most NUM_LAYERS)
};

struct LayoutRead {
  Layout layout;
  std::vector<LayoutIssue> issues;
  // No error: the layout can be played.
  bool ok() const;
  // No issue at all: the text is a layout file in its proper form.
  bool clean() const { return issues.empty(); }
};

// Splits at "\r\n", skips the header line, reads up to nine "Layer" blocks of 16 rows.
LayoutRead ReadLayout(std::string_view text);

// One line for the game log, e.g. "line 7: row 5 of layer 0 has 20 characters, needs 36";
// it names the line wherever the issue has one.
std::string DescribeLayoutIssue(const LayoutIssue& issue);

// FNV-1a 64 over the anchors sorted by (layer, row, column), three bytes per anchor. Two
// texts that place the same tiles hash alike whatever their headers or comments say.
uint64_t LayoutHash(const Layout& layout);
std::string LayoutHashHex(const Layout& layout);  // 16 lower-case hex digits

// The text of a layout file for the given anchors: a header, then one "Layer" block per
// layer up to the highest anchor, every row 36 characters, lines joined by "\r\n". Used by
// tools and tests to write layouts that read back to the same anchors.
std::string WriteLayoutText(const std::vector<Anchor>& anchors, std::string_view header);

}  // namespace game::rules
