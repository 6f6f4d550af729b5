#pragma once

// DXF entities by kind as GDAL's DXF reader takes them: which kinds it
// reads, tables turned into the inserts of the blocks that hold their drawn
// form, and the entities of every other kind counted, so that a drawing
// shown without them says so. Standard C++ only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/viewer/dxf_scan.h"

namespace korvalo::viewer {

// Whether GDAL's DXF reader reads entities of the kind (a record's type, in
// any letter case), as parts of others too (VERTEX, ATTRIB, SEQEND).
// Entities of every other kind (images, 3D solids, regions, OLE frames, ...)
// it passes over without a word.
bool GdalReadsDxfKind(std::string_view type);

// The line edits (EditedDxf) that turn every table (ACAD_TABLE) naming a
// block into an insert of that block, which GDAL reads: a table's drawn
// form, its lines and texts, is the anonymous block its group 2 names,
// placed at its insertion point (10, 20, 30) and turned by its horizontal
// direction (11, 21), which becomes the insert's rotation (50). The table's
// own data (cells, sizes, margins, from its AcDbTable marker on) become
// comments (999), which GDAL passes over: group 41 there is a margin, not a
// scale, and group 2 a cell's text. Lines are replaced one for one, so every
// line keeps its number. None when the content holds no table.
std::vector<DxfLineEdit> DxfTableEdits(std::string_view content);

// Entities of a kind GDAL does not read, in the ENTITIES section and in
// the blocks inserted there (each counted as often as its block is
// inserted, rows and columns too), by kind in capitals, in order of first
// appearance. Viewports are not counted: they show the drawing, which is
// drawn. A block inserting itself counts nothing (GDAL leaves it out).
struct DxfKindCount {
  std::string kind;
  long count = 0;
};
std::vector<DxfKindCount> DxfUnreadKinds(std::string_view content);

}  // namespace korvalo::viewer
