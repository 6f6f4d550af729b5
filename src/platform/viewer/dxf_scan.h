#pragma once

// A quick look through an ASCII DXF file before GDAL reads it: whether the
// file is whole, the version and code page its header names, and how much
// the drawing holds once every block insert is expanded. A few kilobytes of
// blocks inserting blocks can stand for billions of entities; this count
// lets the reader refuse such a drawing before anything is expanded.
// Standard C++ only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvalo::viewer {

// A line of the file to be read as other text, or lines put in where
// `length` is 0 (DxfScan::edits).
struct DxfLineEdit {
  std::size_t at = 0;      // byte offset of the line in the content
  std::size_t length = 0;  // its length, without the line end
  std::string text;        // what stands there instead
};

struct DxfScan {
  // The content reads as group code and value pairs from its start (after a
  // UTF-8 byte order mark, if any).
  bool text = false;
  // Every pair read and the end-of-file mark ("0" "EOF") reached.
  bool whole = false;
  // Where the pairs stopped reading when the file is not whole: the 1-based
  // line, 0 when the content simply ended early; the end mark's line when
  // no ENTITIES section comes before it (no drawing reads without one) or
  // it stands in a section not ended.
  long damagedLine = 0;
  std::string version;   // $ACADVER ("AC1032"), "" when not given
  std::string codepage;  // $DWGCODEPAGE ("ANSI_1252"), "" when not given
  // The drawing's entities and points once every block insert (with its
  // rows and columns) is expanded; at most kScanCeiling. Points are
  // estimated: the vertices written, or a curve's run of points. Inserts of
  // a block into itself count nothing (the reader leaves them out).
  double entities = 0;
  double points = 0;
  // Lines of entities that GDAL would read wrong, each rewritten into what
  // GDAL reads right (EditedDxf):
  // - a coordinate that is not a number (written "abc", or left empty),
  //   which GDAL would read as 0: written "nan", so that the entity is left
  //   out and counted as one whose coordinates are no numbers;
  // - a spline given by fit points only, which GDAL cannot shape: its fit
  //   points made the control points of a spline of degree 1, which is the
  //   polyline through them;
  // - an INSERT's count of columns or rows of 0 or less, at which GDAL stops
  //   reading the section: written "1", as drawing programs read it;
  // - a value line longer than GDAL reads (about a megabyte; past it GDAL
  //   stops reading the section): cut to a million bytes;
  // - a POLYLINE's vertices, or the attributes of an INSERT, not ended by
  //   their SEQEND, which GDAL reads on through every entity after them: a
  //   SEQEND record put in (two lines, the only edit that adds lines; a
  //   line number GDAL reports is one of the edited content) before the
  //   first record that is not one of them, where drawing programs end them;
  // - a last line ended by CR alone: ended by CR LF (a line end put in after
  //   the file's last byte, no line added), as no reader of GDAL's comes
  //   back from a file ending in a lone CR that it reads past.
  std::vector<DxfLineEdit> edits;
  // A place in the content: the byte offset of a line and its 1-based
  // number.
  struct Place {
    std::size_t at = 0;
    long line = 0;
  };
  // Where the drawing's ENTITIES section may be cut into parts read apart:
  // the code line of its first record, of records that begin an entity of
  // their own (never a vertex, an attribute or a sequence end, nor a record
  // inside a run of them), a few dozen about evenly apart, and last the
  // code line of the section's end mark ("0" "ENDSEC"). Empty unless the
  // file is whole with exactly one ENTITIES section holding records.
  std::vector<Place> entityCuts;
  // Entities of kinds GDAL does not read (GdalReadsDxfKind: images, 3D
  // solids, OLE frames, ...) once every block insert is expanded, by kind in
  // capitals, in order of first appearance in the file; kinds whose every
  // entity lies in blocks never inserted count 0. Viewports are not
  // counted: they show the drawing, which is drawn.
  struct KindCount {
    std::string kind;
    double count = 0;
  };
  std::vector<KindCount> unread;
};

// Counts stop growing here: far beyond any drawing that can be shown.
inline constexpr double kScanCeiling = 1e18;

DxfScan ScanDxf(std::string_view content);

// The content with the scan's edits made.
std::string EditedDxf(std::string_view content, const std::vector<DxfLineEdit>& edits);

// The encoding GDAL should read the file's texts and names in: "UTF-8" for
// the files of AutoCAD 2007 and later (AC1021 on), which are UTF-8 whatever
// code page their header names; for older files the Windows code page their
// header names ("ANSI_1252" gives "CP1252"); "" to let GDAL choose when the
// header names no Windows code page.
std::string DxfTextEncoding(const DxfScan& scan);

}  // namespace korvalo::viewer
