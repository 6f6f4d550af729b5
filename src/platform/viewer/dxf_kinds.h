#pragma once

// DXF entities by kind as GDAL's DXF reader takes them: which kinds it
// reads (the look-through counts the others, DxfScan::unread, so that a
// drawing shown without them says so), and tables turned into the inserts
// of the blocks that hold their drawn form. Standard C++ only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/viewer/drawing.h"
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

// Tells the drawing's entities of kinds GDAL does not read (the scan's
// count) as left out, by kind: they could not be drawn.
void LeaveOutUnreadKinds(const DxfScan& scan, Drawing& d);

}  // namespace korvalo::viewer
