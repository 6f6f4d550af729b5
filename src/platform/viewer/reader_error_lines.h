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
// entity: its kind and where its record stands. An entity is a record of
// the BLOCKS or ENTITIES section with its parts (a POLYLINE's VERTEX
// records, an INSERT's ATTRIB records, their SEQEND); a line within it is
// its own. A line of a record's first pair ("0" and its type) is where the
// reading of the entity before ran on into that record: the entity before
// is named, and so is the record when it is an entity (GDAL has taken its
// start); what is no entity there (ENDSEC, ENDBLK, EOF) is not named. Lines
// outside every entity give one of kind "".
struct NamedEntity {
  std::string kind;
  // Its bytes, from its "0" line to the next record that is not one of its
  // parts (offsets after a byte order mark); `end` 0 when not found.
  std::size_t at = 0, end = 0;
  bool inEntities = false;  // a record of the ENTITIES section
  // Named for its first pair, which the entity before took: not drawn.
  bool startTaken = false;
};
struct NamedEntities {
  std::vector<NamedEntity> entities;
  // Where the ENTITIES section's records begin (the line after its name);
  // 0 when the lines named end before it.
  std::size_t entitiesAt = 0;
};
NamedEntities DxfEntitiesAtLines(std::string_view content, std::vector<long> lines);

// Which of the entities named GDAL gives when it reads each alone (the
// file's header, tables and blocks, then every entity named followed by a
// marker record): an entity GDAL complained of may still be given whole.
// An entity given without a shape is not drawn. Only entities of the
// ENTITIES section whose start GDAL read as theirs are read so; the others
// are taken as not given.
std::vector<bool> DrawnAlone(const std::string& path, std::string_view content, const NamedEntities& named);

// A message GDAL gave while it read part `i` of a DXF read in parts, as
// of the whole file: the file's path for the part's memory file, and the
// whole file's line for the part's line it names.
std::string AsOfWholeFile(std::string message, const MemoryFile& file, const std::string& path,
                          const std::vector<DxfScan::Place>& cuts, std::size_t i);

// Counts in `d` the entities GDAL's errors name (Drawing::notShaped, and
// Drawing::CountLeftOut by kind), of a DXF whose every group was read.
void CountNotShaped(const std::string& path, std::string_view content, const Messages& messages, Drawing& d);

}  // namespace korvalo::viewer::gdal_reader
