#pragma once

// The format of a drawing file, found from its content, never from its
// name, and the file opened with GDAL's driver of that format.

#include <optional>
#include <string>
#include <string_view>

#include "platform/viewer/drawing.h"
#include "platform/viewer/dxf_scan.h"
#include "platform/viewer/reader.h"
#include "platform/viewer/reader_session.h"

namespace korvalo::viewer::gdal_reader {

// Whether the content starts as a DWG file does: with its version
// ("AC1015" for AutoCAD 2000).
bool DwgVersionFirst(std::string_view content);

// Whether the content starts as a DGN v7 file does: a design file's or a
// cell library's header.
bool DgnHeaderFirst(std::string_view content);

// Whether the file is one GDAL reads as other than DXF text: a DWG (its
// version first), a DGN v7 (a design file or cell library header) or a
// binary DXF. Every other file is looked through as DXF text before GDAL
// sees it, since GDAL takes any file with "SECTION" near its start for a DXF.
bool OtherFormat(const std::string& head);

// The format a file's first bytes name, for a file GDAL does not read as
// DXF text (`scan`: it was looked through as DXF): a DWG or a DGN, else None.
DrawingFormat StartsAs(std::string_view content, const std::optional<DxfScan>& scan);

// Whether GDAL will read the file as DXF. Whatever its first bytes (a
// first line "AC1015" and more is no DWG to GDAL's DXF driver), such a file
// is looked through before GDAL reads it.
bool GdalReadsAsDxf(const MemoryFile& file);

// Opens the file with GDAL. `startsAs`: the format the file's first bytes
// name when GDAL does not read it as DXF (an AutoCAD 2000 drawing, a DGN
// design file), else None.
std::optional<ReadError> Open(const std::string& path, const MemoryFile& file, GdalSession& session, Dataset& ds,
                              DrawingFormat& format, DrawingFormat startsAs);

}  // namespace korvalo::viewer::gdal_reader
