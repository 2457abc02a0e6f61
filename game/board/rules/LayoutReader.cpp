/*
 * Turns layout text into anchors plus a list of issues, and turns anchors back into text or into a
 * hash. ReadLayout scans for markers and hands the lines after each one to ReadRow, which appends
 * to the same LayoutRead. Issues are collected without stopping the scan, and ok() later sorts
 * them into refusals and matters of form through IsLayoutError. Some issue fields carry a count or
 * a length in place of a position, so ReadLayout, ReadRow and DescribeLayoutIssue must agree on
 * their use.
 */
#include "game/board/rules/LayoutReader.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/TextFiles.h"

namespace game::rules {
namespace {

constexpr std::string_view kMarker = "Layer";

// The line (as split at CRLF) that holds the first LF without a CR before it, or -1.
int32_t FirstBareLfLine(std::string_view text) {
  int32_t line = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    // The test for i == 0 keeps the look back from reading before the start of the text.
    if (i == 0 || text[i - 1] != '\r') return line;
    ++line;
  }
  return -1;
}

void ReadRow(std::string_view line, int32_t lineNo, int32_t layer, int32_t row, LayoutRead& out) {
  const auto length = static_cast<int32_t>(line.size());
  if (length < NUM_COLUMNS) {
    out.issues.push_back({LayoutIssueKind::ShortRow, lineNo, layer, row, length});
  } else if (length > NUM_COLUMNS) {
    out.issues.push_back({LayoutIssueKind::LongRow, lineNo, layer, row, length});
  }
  // A short row is read as far as it goes, and a long one is cut at the grid's width.
  const int32_t width = std::min(NUM_COLUMNS, length);
  bool strayFound = false;
  for (int32_t column = 0; column < width; ++column) {
    const char c = line[static_cast<size_t>(column)];
    // The flag limits the report to one per row, while the scan goes on and still picks up later
    // tiles: "1x1" gives anchors in columns 0 and 2 and one issue for column 1.
    if (c != '0' && c != '1' && !strayFound) {
      strayFound = true;
      out.issues.push_back({LayoutIssueKind::StrayCharacter, lineNo, layer, row, column, c});
    }
    if (c != '1') continue;
    // The row is tested first, so an anchor outside both limits is reported once, for its row.
    if (row > MAX_ANCHOR_ROW) {
      out.issues.push_back({LayoutIssueKind::AnchorOutsideRows, lineNo, layer, row, column});
    } else if (column > MAX_ANCHOR_COLUMN) {
      out.issues.push_back({LayoutIssueKind::AnchorOutsideColumns, lineNo, layer, row, column});
    }
    // An anchor outside the limits is kept as well; the issue recorded beside it is what makes
    // ok() false.
    out.layout.anchors.push_back({layer, row, column});
  }
}

}  // namespace

LayoutRead ReadLayout(std::string_view text) {
  LayoutRead out;
  // Returning here leaves MissingText as the sole issue, without a NoAnchors that would say the
  // same again.
  if (text.empty()) {
    out.issues.push_back({LayoutIssueKind::MissingText});
    return out;
  }
  if (const int32_t lf = FirstBareLfLine(text); lf >= 0) {
    out.issues.push_back({LayoutIssueKind::LfLineEnds, lf});
  }
  const std::vector<std::string_view> lines = engine::SplitLines(text, NEWLINE);
  const auto last = static_cast<int32_t>(lines.size()) - 1;
  int32_t layer = 0;
  // Line 0 is the header; the last line is never taken for a marker, but it may be a row.
  int32_t i = 1;
  while (i < last) {
    if (!lines[static_cast<size_t>(i)].starts_with(kMarker)) {
      ++i;
      continue;
    }
    // This counts the lines left after the marker, the last one included. With a header, a marker
    // and one row, last is 2 and i is 1, so one row is read and the block is reported as too
    // short.
    const int32_t rowsThere = std::min(NUM_ROWS, last - i);
    if (layer >= NUM_LAYERS) {
      out.issues.push_back({LayoutIssueKind::TooManyLayers, i, layer});
    } else {
      if (rowsThere < NUM_ROWS) {
        out.issues.push_back({LayoutIssueKind::TooFewRowLines, i, layer, rowsThere});
      }
      for (int32_t row = 0; row < rowsThere; ++row) {
        ReadRow(lines[static_cast<size_t>(i + 1 + row)], i + 1 + row, layer, row, out);
      }
      // A layer counts once its marker is read, even if its rows hold no tile.
      out.layout.numLayers = layer + 1;
    }
    // The count also rises for a skipped layer, so each surplus marker is reported under its own
    // number, starting at 9.
    ++layer;
    // The whole block is stepped over, so a line inside it that starts with "Layer" is treated as
    // a row and never as a marker.
    i += 1 + NUM_ROWS;
  }
  const size_t count = out.layout.anchors.size();
  if (count == 0) out.issues.push_back({LayoutIssueKind::NoAnchors});
  // Zero is even, so an empty layout gets NoAnchors alone.
  if (count % 2 != 0) {
    out.issues.push_back(
        {LayoutIssueKind::OddAnchorCount, -1, -1, -1, static_cast<int32_t>(count)});
  }
  return out;
}

bool IsLayoutError(LayoutIssueKind kind) {
  switch (kind) {
    case LayoutIssueKind::LfLineEnds:
    case LayoutIssueKind::LongRow:
    case LayoutIssueKind::StrayCharacter:
      return false;
    // A new kind counts as an error unless it is listed above, so forgetting it here refuses the
    // layout instead of letting it through.
    default:
      return true;
  }
}

bool LayoutRead::ok() const {
  return std::none_of(issues.begin(), issues.end(),
                      [](const LayoutIssue& i) { return IsLayoutError(i.kind); });
}

std::string DescribeLayoutIssue(const LayoutIssue& issue) {
  // Each return of the buffer copies it into the string result, so the local array does not
  // outlive the call.
  char buf[160];
  switch (issue.kind) {
    case LayoutIssueKind::MissingText:
      return "layout text is missing or empty";
    case LayoutIssueKind::TooManyLayers:
      std::snprintf(buf, sizeof buf, "line %d: layer %d is beyond the %d layers of the grid",
                    issue.line, issue.layer, NUM_LAYERS);
      return buf;
    // The row field holds the number of row lines found here, not a row index.
    case LayoutIssueKind::TooFewRowLines:
      std::snprintf(buf, sizeof buf, "line %d: layer %d has %d row lines, needs %d", issue.line,
                    issue.layer, issue.row, NUM_ROWS);
      return buf;
    case LayoutIssueKind::ShortRow:
      std::snprintf(buf, sizeof buf, "line %d: row %d of layer %d has %d characters, needs %d",
                    issue.line, issue.row, issue.layer, issue.column, NUM_COLUMNS);
      return buf;
    case LayoutIssueKind::AnchorOutsideRows:
    case LayoutIssueKind::AnchorOutsideColumns:
      std::snprintf(buf, sizeof buf,
                    "line %d: tile at layer %d, row %d, column %d lies outside rows 0-%d and "
                    "columns 0-%d",
                    issue.line, issue.layer, issue.row, issue.column, MAX_ANCHOR_ROW,
                    MAX_ANCHOR_COLUMN);
      return buf;
    case LayoutIssueKind::OddAnchorCount:
      std::snprintf(buf, sizeof buf, "layout has %d tiles, an odd number", issue.column);
      return buf;
    case LayoutIssueKind::NoAnchors:
      return "layout has no tiles";
    case LayoutIssueKind::LfLineEnds:
      std::snprintf(buf, sizeof buf,
                    "line %d: the line ends in LF alone; the lines of a layout end in CRLF",
                    issue.line);
      return buf;
    case LayoutIssueKind::LongRow:
      std::snprintf(buf, sizeof buf,
                    "line %d: row %d of layer %d has %d characters, only the first %d are read",
                    issue.line, issue.row, issue.layer, issue.column, NUM_COLUMNS);
      return buf;
    case LayoutIssueKind::StrayCharacter: {
      // Going through unsigned char keeps a byte of 0x80 or more at two hex digits, where a
      // negative char would be sign-extended. A space is shown as 0x20, since it would be hard to
      // see between quotes.
      const auto u = static_cast<unsigned char>(issue.character);
      char shown[8];
      if (u >= 0x21 && u < 0x7F) {
        std::snprintf(shown, sizeof shown, "'%c'", issue.character);
      } else {
        std::snprintf(shown, sizeof shown, "0x%02x", u);
      }
      std::snprintf(buf, sizeof buf,
                    "line %d: row %d of layer %d has %s at column %d; a row holds only 0 and 1",
                    issue.line, issue.row, issue.layer, shown, issue.column);
      return buf;
    }
  }
  return "unknown layout issue";
}

uint64_t LayoutHash(const Layout& layout) {
  // FNV-1a 64 over "L,R,C;" of each anchor in (layer, row, column) order: the form the
  // manifest of published layouts defines in its first line.
  std::vector<Anchor> sorted = layout.anchors;
  // Sorting a copy makes the hash independent of anchor order and leaves the caller's layout as it
  // was. Repeated anchors are not merged, so they change the result.
  std::sort(sorted.begin(), sorted.end());
  uint64_t h = 14695981039346656037ull;
  for (const Anchor& a : sorted) {
    // The separators keep neighbouring numbers apart: row 1, column 12 and row 11, column 2 would
    // otherwise both give "112".
    const std::string part = std::to_string(a.layer) + "," + std::to_string(a.row) + "," +
                             std::to_string(a.column) + ";";
    for (char c : part) {
      h ^= static_cast<uint8_t>(c);
      h *= 1099511628211ull;
    }
  }
  return h;
}

std::string LayoutHashHex(const Layout& layout) {
  // Sixteen digits and the terminator. The format pads with zeros, so a small hash keeps its full
  // width.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(LayoutHash(layout)));
  return buf;
}

std::string WriteLayoutText(const std::vector<Anchor>& anchors, std::string_view header) {
  int32_t layers = 0;
  // The highest anchor sets the number of blocks. Empty layers below it are still written, because
  // the reader numbers layers by counting markers and ignores the number printed after the word.
  for (const Anchor& a : anchors) layers = std::max(layers, a.layer + 1);
  std::vector<std::string> grid(static_cast<size_t>(layers * NUM_ROWS),
                                std::string(static_cast<size_t>(NUM_COLUMNS), '0'));
  for (const Anchor& a : anchors) {
    if (!IsInGrid(a.layer, a.row, a.column)) continue;
    // Rows of all layers lie in one list, so layer 1, row 2 is entry 18. Setting a cell twice has
    // no further effect, so repeated anchors read back as one.
    grid[static_cast<size_t>(a.layer * NUM_ROWS + a.row)][static_cast<size_t>(a.column)] = '1';
  }
  std::string text(header);
  for (int32_t layer = 0; layer < layers; ++layer) {
    // The line end goes before each line, so the header must come without one. A later line of the
    // header that starts with "Layer" would be read as a marker.
    text += NEWLINE;
    text += "Layer ";
    text += std::to_string(layer + 1);
    for (int32_t row = 0; row < NUM_ROWS; ++row) {
      text += NEWLINE;
      text += grid[static_cast<size_t>(layer * NUM_ROWS + row)];
    }
  }
  text += NEWLINE;
  return text;
}

}  // namespace game::rules
