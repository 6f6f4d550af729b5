/*
 * Tells a drawing's format from its first bytes and opens the in-memory file with GDAL, allowing
 * only the DXF, CAD and DGN drivers. The byte checks feed OtherFormat, which decides whether
 * content is looked through as DXF text before GDAL sees it, and StartsAs, whose answer Open uses
 * to word a failed open. GdalReadsAsDxf asks GDAL, without opening, which of the same three
 * drivers claims the file. Open fills the dataset and the format and refuses any DWG version but
 * AC1015.
 */
#include "platform/viewer/reader_format.h"

#include <gdal.h>

#include <algorithm>
#include <cstring>

#include "platform/viewer/reader_refusals.h"

namespace korvalo::viewer::gdal_reader {

// Needs six bytes: "AC", then four digits or dots, so "AC1015" and "AC1.50" match while a bare
// "AC10" does not.
bool DwgVersionFirst(std::string_view content) {
  return content.size() >= 6 && content.compare(0, 2, "AC") == 0 &&
         std::all_of(content.begin() + 2, content.begin() + 6, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool DgnHeaderFirst(std::string_view content) {
  // A byte past the end reads as 0, so short content fails both header layouts without reading
  // beyond it.
  const auto byte = [&](std::size_t i) { return i < content.size() ? static_cast<unsigned char>(content[i]) : 0u; };
  return ((byte(0) == 0x08 || byte(0) == 0xC8) && byte(1) == 0x09 && byte(2) == 0xFE && byte(3) == 0x02) ||
         (byte(0) == 0x08 && byte(1) == 0x05 && byte(2) == 0x17 && byte(3) == 0x00);
}

bool OtherFormat(const std::string& head) {
  // The length is given because the literal holds a NUL; the constructor without it would stop
  // there.
  static const std::string kBinaryDxf("AutoCAD Binary DXF\r\n\x1a\0", 22);
  // rfind at position 0 is a starts-with test.
  const bool binaryDxf = head.rfind(kBinaryDxf, 0) == 0;
  return DwgVersionFirst(head) || DgnHeaderFirst(head) || binaryDxf;
}

DrawingFormat StartsAs(std::string_view content, const std::optional<DxfScan>& scan) {
  // Content already looked through as DXF names no other format.
  if (scan) return DrawingFormat::None;
  if (DwgVersionFirst(content)) return DrawingFormat::Dwg;
  if (DgnHeaderFirst(content)) return DrawingFormat::Dgn;
  return DrawingFormat::None;
}

bool GdalReadsAsDxf(const MemoryFile& file) {
  static const char* const kDrivers[] = {"DXF", "CAD", "DGN", nullptr};
  // The same driver list as Open's, so the answer matches the driver Open would pick.
  GDALDriverH driver = GDALIdentifyDriverEx(file.Name().c_str(), GDAL_OF_VECTOR, kDrivers, nullptr);
  const char* name = driver ? GDALGetDriverShortName(driver) : nullptr;
  return name && std::strcmp(name, "DXF") == 0;
}

std::optional<ReadError> Open(const std::string& path, const MemoryFile& file, GdalSession& session, Dataset& ds,
                              DrawingFormat& format, DrawingFormat startsAs) {
  static const char* const kDrivers[] = {"DXF", "CAD", "DGN", nullptr};
  ds.reset(GDALOpenEx(file.Name().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, kDrivers, nullptr, nullptr));
  if (!ds) {
    // A file that begins as a DWG or DGN drawing and does not open is one
    // damaged (cut off, bytes changed), whatever GDAL's reader says; any
    // other file is damaged when GDAL took it for a drawing and said why
    // it could not read it.
    if (startsAs == DrawingFormat::None && session.messages.error.empty())
      return Fail(kErrBadFileFormat, "Not a DXF, DWG or DGN drawing: " + path);
    return Damaged(startsAs, session.messages.error, false, path);
  }
  const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(ds.get()));
  const std::string_view name = driver ? driver : "";
  // With only three drivers allowed, any other name is taken as DGN.
  format = name == "DXF" ? DrawingFormat::Dxf : name == "CAD" ? DrawingFormat::Dwg : DrawingFormat::Dgn;
  if (format == DrawingFormat::Dwg) {
    const char* version = GDALGetMetadataItem(ds.get(), "$ACADVER", nullptr);
    // A DWG whose version GDAL does not report is accepted.
    if (version && std::strcmp(version, "AC1015") != 0)
      return Fail(kErrBadFileFormat, std::string("Only AutoCAD 2000 DWG drawings (AC1015) can be read; this file is ") +
                                         version + ": " + path);
  }
  return std::nullopt;
}

}  // namespace korvalo::viewer::gdal_reader
