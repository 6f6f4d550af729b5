#include "platform/viewer/reader.h"

#include <malloc.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/viewer/dgn_check.h"
#include "platform/viewer/dxf_kinds.h"
#include "platform/viewer/dxf_scan.h"
#include "platform/viewer/layer_table.h"
#include "platform/viewer/reader_builder.h"
#include "platform/viewer/reader_error_lines.h"
#include "platform/viewer/reader_file.h"
#include "platform/viewer/reader_format.h"
#include "platform/viewer/reader_layers.h"
#include "platform/viewer/reader_module.h"
#include "platform/viewer/reader_parts.h"
#include "platform/viewer/reader_refusals.h"
#include "platform/viewer/reader_session.h"

// The read of one drawing: the file read and looked through, opened with
// GDAL, its entities built (whole, or in parts at once for a large DXF), and
// what GDAL said turned into a refusal or the drawing's notice. Each concern
// has its file beside this one (reader_session, reader_file, reader_format,
// reader_refusals, reader_limits, reader_error_lines, reader_kinds,
// reader_builder, reader_layers, reader_parts, reader_processors).

namespace korvalo::viewer {
namespace gdal_reader {
namespace {

// Looks through a file GDAL will read as DXF, and any file that is not
// plainly another format, before GDAL reads it: what it expands to, whether
// it is whole, its encoding (set for the session and given back). A binary DXF is refused:
// GDAL here reads none.
std::optional<ReadError> LookThrough(const std::string& path, std::string& content, const MemoryFile& file,
                                     GdalSession& session, std::optional<DxfScan>& scan,
                                     std::string& encoding) {
  const std::string head = content.substr(0, 32);
  if (OtherFormat(head) && !GdalReadsAsDxf(file)) return std::nullopt;
  static const std::string kBinaryDxf("AutoCAD Binary DXF", 18);
  if (head.rfind(kBinaryDxf, 0) == 0)
    return Fail(kErrBadFileFormat, "Binary DXF drawings cannot be read; save the drawing as a DXF text file: " + path);
  // Tables become inserts of their drawn form before anything else is
  // looked at: what they expand to is counted, and the file is cut into
  // parts as GDAL will read it. (The probe's memory file is not read again.)
  if (const auto tables = DxfTableEdits(content); !tables.empty()) content = EditedDxf(content, tables);
  scan = ScanDxf(content);
  // Checked before GDAL sees the file: GDAL's DXF reader does not come
  // back from some files that end early (a last line ended by CR alone).
  if (auto error = CheckDxfScan(*scan, path)) return error;
  encoding = DxfTextEncoding(*scan);
  if (!encoding.empty()) session.Set("DXF_ENCODING", encoding.c_str());
  return std::nullopt;
}

// Reads the file into `content` and looks an ASCII DXF through first (its
// encoding, whether it is whole and what its blocks expand to); coordinates
// that are not numbers and fit-point splines are then rewritten (line for
// line), so that GDAL reads the edited bytes, whatever it is asked for.
std::optional<ReadError> ReadAndLookThrough(const std::string& path, std::string& content, GdalSession& session,
                                            std::optional<DxfScan>& scan, std::string& encoding) {
  if (auto error = ReadFile(path, content)) return error;
  if (IsDgnV8(content))
    return Fail(kErrBadFileFormat, "Only DGN v7 drawings can be read; this file is a DGN v8 drawing: " + path);
  {
    const MemoryFile probe(path, content);
    if (auto error = LookThrough(path, content, probe, session, scan, encoding)) return error;
  }
  if (scan && !scan->edits.empty()) content = EditedDxf(content, scan->edits);
  if (StartsAs(content, scan) == DrawingFormat::Dgn)
    if (const auto why = DgnNotWhole(content))
      return Fail(kErrBadFileFormat, "The DGN drawing could not be read whole, since " + *why + ": " + path);
  return std::nullopt;
}

}  // namespace
}  // namespace gdal_reader

using namespace gdal_reader;

std::optional<ReadError> ReadDrawing(const std::string& path, Drawing& out) {
  std::string content;
  GdalSession session;
  std::optional<DxfScan> scan;
  std::string encoding;
  if (auto error = ReadAndLookThrough(path, content, session, scan, encoding)) return error;
  const MemoryFile file(path, content);
  Dataset ds;
  Drawing d;
  // The arrays handed in are filled again: room a read before backed with
  // memory is used without asking the system for it anew.
  TakeRoom(out, d);
  std::vector<DxfScan::Place> cuts = CutsToRead(content, scan);
  for (;;) {
    if (!cuts.empty()) {
      d.format = DrawingFormat::Dxf;
    } else if (auto error = Open(path, file, session, ds, d.format, StartsAs(content, scan))) {
      return error;
    }
    // From here on an error means the drawing was not read whole.
    session.messages.error.clear();
    session.messages.errors = 0;
    ReserveFor(content.size(), d);
    if (d.format == DrawingFormat::Dxf) TakeDxfLayerTable(content, encoding, d);
    if (cuts.empty()) break;
    try {
      if (auto error = ReadInParts(path, content, cuts, encoding, d, session.messages)) return error;
      break;
    } catch (const std::bad_alloc&) {
      // The parts together took more memory than the reader has: the
      // drawing is read whole, as it would have been on one processor.
      cuts.clear();
      d = Drawing{};
      ::malloc_trim(0);
    }
  }
  if (cuts.empty()) {
    Builder builder(d.format, d);
    builder.Seed();
    if (auto error = ReadFeatures(ds.get(), builder, d, path)) return error;
    if (d.format == DrawingFormat::Dwg) DwgLayerColours(d);
  }
  const bool dxfText = d.format == DrawingFormat::Dxf && scan && scan->text;
  if (d.format == DrawingFormat::Dgn) SortDgnLevels(d);
  // A file cut off or damaged half way gives the entities before the damage
  // and an error: a part of the drawing must not pass for all of it. A DXF
  // whose every group was read is whole: GDAL's error there is about one
  // entity it could not shape (a spline of fit points only), which is left
  // out as GDAL leaves it.
  if (!session.messages.error.empty()) {
    if (!dxfText) return Damaged(d.format, session.messages.error, true, path);
    CountNotShaped(path, content, session.messages, d);
  }
  // Entities of kinds GDAL does not read (images, 3D solids, ...) are
  // told by kind.
  if (dxfText) LeaveOutUnreadKinds(*scan, d);
  d.blocksLeftOut = session.messages.blockRecursion;
  out = std::move(d);
  return std::nullopt;
}

std::optional<ReadError> ReadLayers(const std::string& path, std::vector<Layer>& out) {
  {
    // An ASCII DXF with a readable table needs no full read.
    std::string content;
    GdalSession session;
    std::optional<DxfScan> scan;
    std::string encoding;
    if (auto error = ReadAndLookThrough(path, content, session, scan, encoding)) return error;
    const MemoryFile file(path, content);
    Dataset ds;
    DrawingFormat format = DrawingFormat::None;
    if (auto error = Open(path, file, session, ds, format, StartsAs(content, scan))) return error;
    if (format == DrawingFormat::Dxf) {
      if (const auto table = ReadDxfLayerTable(content, DxfNameDecoder(encoding))) {
        out.clear();
        ApplyDxfTable(*table, out);
        return std::nullopt;
      }
    }
  }
  Drawing d;
  if (auto error = ReadDrawing(path, d)) return error;
  out = std::move(d.layers);
  return std::nullopt;
}

}  // namespace korvalo::viewer

// The module's entry point (reader_module.h).
extern "C" __attribute__((visibility("default"))) const korvalo::viewer::ReaderFunctions* korvalo_drawing_reader() {
  static const korvalo::viewer::ReaderFunctions functions{.readDrawing = &korvalo::viewer::ReadDrawing,
                                                          .readLayers = &korvalo::viewer::ReadLayers};
  return &functions;
}
