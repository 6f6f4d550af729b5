/*
 * Decides which DXF record kinds the reader takes, by matching a record's type in any letter case
 * against a fixed list, and works out line edits that turn ACAD_TABLE records in the ENTITIES or
 * BLOCKS section into INSERT records. The table data behind each such record becomes 999 comments,
 * and its direction vector becomes a rotation angle. The content is read as pairs by DxfPairs in
 * GDAL code mode, so a damaged code line does not stop the pass. Each edit holds a byte offset
 * into the content as given (before any byte order mark is skipped) and the length of the line it
 * replaces. Kinds the scan counted as unread are added to the drawing's left-out counts.
 */
#include "platform/viewer/dxf_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/viewer/dxf_pairs.h"

namespace korvalo::viewer {
namespace {

// The kinds GDAL's DXF reader reads (the tests hold this list against the
// library's own word), with the records read as parts of them.
constexpr std::string_view kReadKinds[] = {
    "POINT",  "LINE",   "TEXT",      "MTEXT",   "ATTDEF", "LWPOLYLINE", "POLYLINE", "ELLIPSE",
    "ARC",    "SPLINE", "HELIX",     "CIRCLE",  "INSERT", "DIMENSION",  "HATCH",    "SOLID",
    "TRACE",  "3DFACE", "LEADER",    "MLEADER", "MULTILEADER", "MLINE", "VERTEX",   "ATTRIB",
    "SEQEND"};

// The whole trimmed text must be a finite number: "12.5" is ok, "12.5x", "" and "1e400" (infinite)
// are not; v is returned either way.
double Number(std::string_view value, bool& ok) {
  const std::string text(DxfPairs::Trim(value));
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  ok = !text.empty() && end == text.c_str() + text.size() && std::isfinite(v);
  return v;
}

}  // namespace

// Blanks and tabs around the type are trimmed first, so " line " matches "LINE".
bool GdalReadsDxfKind(std::string_view type) {
  type = DxfPairs::Trim(type);
  return std::any_of(std::begin(kReadKinds), std::end(kReadKinds),
                     [&](std::string_view k) { return DxfPairs::SameWord(type, k); });
}

std::vector<DxfLineEdit> DxfTableEdits(std::string_view content) {
  std::vector<DxfLineEdit> edits;
  // Only the capital and lower-case spellings are looked for before any parsing, so content
  // without either spelling returns no edits at once.
  if (content.find("ACAD_TABLE") == std::string_view::npos && content.find("acad_table") == std::string_view::npos)
    return edits;
  const char* const base = content.data();
  // Offsets are measured from the content as given, so the three bytes of a byte order mark count
  // in them.
  const auto at = [&](std::string_view line) { return static_cast<std::size_t>(line.data() - base); };
  DxfPairs pairs(DxfPairs::AfterByteOrderMark(content));
  pairs.ReadCodesAsGdal();
  // The table being read.
  struct Table {
    bool open = false;
    std::string_view type;     // its type's value line
    bool named = false;        // a group 2 before its table data
    bool data = false;         // past its AcDbTable marker
    std::vector<std::string_view> dataCodes;  // code lines of its table data
    std::string_view directionCode, directionValue;
    double dx = 1, dy = 0;
    bool direction = false;
  } table;
  // Only a table that had a group 2 before its AcDbTable marker is edited: its type line becomes
  // INSERT and every table-data code line becomes 999, except the first group 11, which becomes 50
  // with the direction's angle in degrees as its value. For example, direction (0, 1) gives
  // atan2(1, 0) = 90, and a lone 11 of -1 with no 21 gives 180.
  const auto finish = [&] {
    if (!table.open || !table.named) return;
    edits.push_back({at(table.type), table.type.size(), "INSERT"});
    for (const std::string_view code : table.dataCodes) {
      if (table.direction && code.data() == table.directionCode.data()) {
        char angle[40];
        // %.17g keeps every digit of the double, so the angle reads back unchanged.
        std::snprintf(angle, sizeof angle, "%.17g", std::atan2(table.dy, table.dx) * 180.0 / 3.14159265358979323846);
        edits.push_back({at(code), code.size(), "50"});
        edits.push_back({at(table.directionValue), table.directionValue.size(), angle});
      } else {
        edits.push_back({at(code), code.size(), "999"});
      }
    }
  };
  // sectionName is set by a "0 SECTION" pair so that the next group 2 names the section; drawn is
  // cleared at every SECTION and ENDSEC, so tables elsewhere (such as OBJECTS) are never opened.
  bool sectionName = false, drawn = false;  // drawn: in the ENTITIES or BLOCKS section
  int code = 0;
  std::string_view value;
  while (pairs.Next(code, value)) {
    if (sectionName && code == 2) {
      const std::string_view name = DxfPairs::Trim(value);
      drawn = DxfPairs::SameWord(name, "ENTITIES") || DxfPairs::SameWord(name, "BLOCKS");
      sectionName = false;
      continue;
    }
    // Every group 0 starts a new record, so the table before it is finished and the state reset
    // before the new record is looked at.
    if (code == 0) {
      finish();
      table = Table{};
      const std::string_view word = DxfPairs::Trim(value);
      sectionName = DxfPairs::SameWord(word, "SECTION");
      if (sectionName || DxfPairs::SameWord(word, "ENDSEC")) drawn = false;
      if (drawn && DxfPairs::SameWord(word, "ACAD_TABLE")) {
        table.open = true;
        table.type = value;
      }
      continue;
    }
    if (!table.open) continue;
    if (!table.data) {
      // The AcDbTable marker's own code line is the first table-data line, so it is commented too.
      if (code == 100 && DxfPairs::SameWord(DxfPairs::Trim(value), "ACDBTABLE")) {
        table.data = true;
        table.dataCodes.push_back(pairs.CodeLine());
      }
      if (code == 2) table.named = true;
      continue;
    }
    table.dataCodes.push_back(pairs.CodeLine());
    // Only the first group 11 of the table data is taken as the direction; its parse result sets
    // the direction flag, and a later 11 is commented like any other line.
    if (code == 11 && table.directionCode.empty()) {
      table.directionCode = pairs.CodeLine();
      table.directionValue = value;
      table.dx = Number(value, table.direction);
    } else if (code == 21 && table.direction) {
      bool ok = false;
      table.dy = Number(value, ok);
      table.direction = ok;
    }
  }
  // A table still open at the end of the content, with no group 0 after it, is finished here.
  finish();
  return edits;
}

void LeaveOutUnreadKinds(const DxfScan& scan, Drawing& d) {
  for (const DxfScan::KindCount& unread : scan.unread) {
    // Each kind's count is capped at kScanCeiling, and counts below 1 add nothing; the rest goes
    // both to the kind's left-out count and to notShaped.
    const auto count = static_cast<long>(std::min(unread.count, kScanCeiling));
    if (count < 1) continue;
    d.CountLeftOut(unread.kind, count);
    d.notShaped += count;
  }
}

}  // namespace korvalo::viewer
