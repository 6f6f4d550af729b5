#pragma once

// The refusals of a drawing, in the user's words: what is wrong with the
// file and, where it is known, the line of a DXF where it is. GDAL's own
// wording (its source files, its internal checks) is never shown.

#include <optional>
#include <string>
#include <string_view>

#include "platform/viewer/drawing.h"
#include "platform/viewer/dxf_scan.h"
#include "platform/viewer/reader.h"

namespace korvalo::viewer::gdal_reader {

std::optional<ReadError> Fail(int number, std::string description);

// A refusal of a file GDAL found damaged, in the user's words: the line
// where GDAL names one ("... error at line 18 of FILE" says "damaged at
// line 18"), else the format's own words. GDAL's wording (its source files,
// its internal checks such as "(psDGN->dimension != 3)") is never shown: it
// means nothing to the user. `opened`: GDAL opened the file and failed
// while reading its entities, so that part of it was read.
std::optional<ReadError> Damaged(DrawingFormat format, std::string_view message, bool opened,
                                 const std::string& path);

// A DXF that expands past what can be shown, is cut off or damaged. What it
// expands to is told first: a bomb is a bomb whatever else is wrong with it.
std::optional<ReadError> CheckDxfScan(const DxfScan& scan, const std::string& path);

}  // namespace korvalo::viewer::gdal_reader
