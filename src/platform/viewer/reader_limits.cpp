/*
 * Refuses a drawing whose entity or point count is past kMaxEntities or kMaxPoints, giving a
 * too-large error that names what was exceeded and the path.
 */
#include "platform/viewer/reader_limits.h"

#include "platform/viewer/reader_refusals.h"

namespace korvalo::viewer::gdal_reader {

std::optional<ReadError> TooLarge(const std::string& what, const std::string& path) {
  return Fail(kErrTooLarge, "The drawing is too large to show: " + what + ": " + path);
}

std::optional<ReadError> CheckSize(const Drawing& d, const std::string& path) {
  if (d.entities.size() > static_cast<std::size_t>(kMaxEntities))
    return TooLarge("it holds more than " + GroupedNumber(kMaxEntities) + " entities", path);
  // Points are counted by the length of xs.
  if (d.xs.size() > static_cast<std::size_t>(kMaxPoints))
    return TooLarge("it holds more than " + GroupedNumber(kMaxPoints) + " points", path);
  // At or below both limits nothing is refused.
  return std::nullopt;
}

}  // namespace korvalo::viewer::gdal_reader
