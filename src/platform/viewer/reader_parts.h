#pragma once

// A large DXF read in parts at once (dxf_parts.h), each part by GDAL on a
// thread of its own, and the parts joined in the order of the file.

#include <optional>
#include <string>
#include <vector>

#include "platform/viewer/drawing.h"
#include "platform/viewer/dxf_scan.h"
#include "platform/viewer/reader.h"
#include "platform/viewer/reader_session.h"

namespace korvalo::viewer::gdal_reader {

// Reads a large DXF in parts at once (dxf_parts.h) into `d`, which holds
// the layer table and the room for the whole drawing; what GDAL said is
// added to `messages` in the order of the file.
std::optional<ReadError> ReadInParts(const std::string& path, const std::string& content,
                                     const std::vector<DxfScan::Place>& cuts, const std::string& encoding,
                                     Drawing& d, Messages& messages);

// The cuts of a DXF to be read in parts; none to read it whole (a small
// file, one edited before reading, a machine of one processor).
std::vector<DxfScan::Place> CutsToRead(const std::optional<DxfScan>& scan);

}  // namespace korvalo::viewer::gdal_reader
