#pragma once

// The lines of a DXF that GDAL's errors name, and the entities at them: the
// entities GDAL could not shape in a drawing otherwise read whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/viewer/drawing.h"
#include "platform/viewer/dxf_scan.h"
#include "platform/viewer/reader_session.h"

namespace korvalo::viewer::gdal_reader {

// The DXF entities GDAL's errors at the given lines name, one for each
// entity: its kind and its handle ("" where it has none). An entity is a record of the BLOCKS or ENTITIES
// section with its parts (a POLYLINE's VERTEX records, an INSERT's ATTRIB
// records, their SEQEND); a line within it is its own. A line of a record's
// first pair ("0" and its type) is where the reading of the entity before
// ran on into that record: the entity before is left out, and so is the
// record when it is an entity (GDAL has taken its start); what is no entity
// there (ENDSEC, ENDBLK, EOF) is not counted. Lines outside every entity
// give one of kind "".
struct NamedEntity {
  std::string kind;
  std::string handle;
};
std::vector<NamedEntity> DxfEntitiesAtLines(std::string_view content, std::vector<long> lines);

// A message GDAL gave while it read part `i` of a DXF read in parts, as
// of the whole file: the file's path for the part's memory file, and the
// whole file's line for the part's line it names.
std::string AsOfWholeFile(std::string message, const MemoryFile& file, const std::string& path,
                          const std::vector<DxfScan::Place>& cuts, std::size_t i);

// Counts in `d` the entities GDAL's errors name (Drawing::notShaped, and
// Drawing::CountLeftOut by kind), of a DXF whose every group was read.
void CountNotShaped(std::string_view content, const Messages& messages, Drawing& d);

}  // namespace korvalo::viewer::gdal_reader
