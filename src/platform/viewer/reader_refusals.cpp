/*
 * Builds the user-facing ReadError refusals. Fail pairs an error number with its text. Damaged
 * phrases a GDAL failure by format and by whether reading got past opening, citing a DXF line when
 * ErrorLine finds one in GDAL's message. CheckDxfScan tests a scan's expanded counts before its
 * text and damage flags, so the first failed test decides the message.
 */
#include "platform/viewer/reader_refusals.h"

#include "platform/viewer/reader_limits.h"
#include "platform/viewer/reader_session.h"

namespace korvalo::viewer::gdal_reader {

std::optional<ReadError> Fail(int number, std::string description) {
  return ReadError{number, std::move(description)};
}

std::optional<ReadError> Damaged(DrawingFormat format, std::string_view message, bool opened,
                                 const std::string& path) {
  // `opened` picks between "could not be read whole" and "cannot be read".
  const std::string_view state = opened ? "is damaged and could not be read whole" : "is damaged and cannot be read";
  // DWG and DGN refusals never use the message, so they never cite a line.
  switch (format) {
    case DrawingFormat::Dwg:
      return Fail(kErrBadFileFormat, "The AutoCAD 2000 drawing (DWG) " + std::string(state) + ": " + path);
    case DrawingFormat::Dgn:
      return Fail(kErrBadFileFormat, "The DGN drawing " + std::string(state) + ": " + path);
    case DrawingFormat::Dxf:
    case DrawingFormat::None:
      break;
  }
  // Only a positive line is cited; 0 or less falls through to the generic DXF wording.
  if (const long line = ErrorLine(message); line > 0)
    return Fail(kErrBadFileFormat, std::string(opened ? "The drawing could not be read whole" : "The drawing could not be read") +
                                       " (damaged at line " + std::to_string(line) + "): " + path);
  return Fail(kErrBadFileFormat, "The drawing " + std::string(state) + ": " + path);
}

std::optional<ReadError> CheckDxfScan(const DxfScan& scan, const std::string& path) {
  // The scan's counts are compared as doubles against the limits.
  if (scan.entities > static_cast<double>(kMaxEntities))
    return TooLarge("with its blocks expanded it holds more than " + GroupedNumber(kMaxEntities) + " entities", path);
  if (scan.points > static_cast<double>(kMaxPoints))
    return TooLarge("with its blocks expanded it holds more than " + GroupedNumber(kMaxPoints) + " points", path);
  // Tested after the size checks, so an expanded count past a limit is reported even for a scan
  // that found no text.
  if (!scan.text) return Fail(kErrBadFileFormat, "Not a DXF, DWG or DGN drawing: " + path);
  // A damaged line is reported before a missing end mark.
  if (scan.damagedLine > 0)
    return Fail(kErrBadFileFormat, "The drawing could not be read whole (damaged at line " +
                                       std::to_string(scan.damagedLine) + "): " + path);
  if (!scan.whole)
    return Fail(kErrBadFileFormat, "The drawing could not be read whole (it ends before its end mark): " + path);
  return std::nullopt;
}

}  // namespace korvalo::viewer::gdal_reader
