#pragma once

// A drawing file read into memory, once: the format check, our reader of
// the DXF layer table and GDAL all read these bytes.

#include <optional>
#include <string>

#include "platform/viewer/reader.h"

namespace korvalo::viewer::gdal_reader {

// The whole file, read once: the format check, our reader of the DXF layer
// table and GDAL all read these bytes, so the layers and the entities come
// from the same state of the file. An error when it cannot be read. What is
// opened is looked at before anything is read from it, without waiting (a
// pipe with no writer, a device that never ends): only a file is read.
std::optional<ReadError> ReadFile(const std::string& path, std::string& content);

}  // namespace korvalo::viewer::gdal_reader
