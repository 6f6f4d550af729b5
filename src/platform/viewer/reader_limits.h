#pragma once

// What a drawing may hold to be shown (kMaxEntities, kMaxPoints): the
// refusal of one that holds more.

#include <optional>
#include <string>

#include "platform/viewer/drawing.h"
#include "platform/viewer/reader.h"

namespace korvalo::viewer::gdal_reader {

// "The drawing is too large to show: " what, ": " and the path.
std::optional<ReadError> TooLarge(const std::string& what, const std::string& path);

// The drawing being read has grown past what can be shown.
std::optional<ReadError> CheckSize(const Drawing& d, const std::string& path);

}  // namespace korvalo::viewer::gdal_reader
