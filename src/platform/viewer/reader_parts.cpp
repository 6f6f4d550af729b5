#include "platform/viewer/reader_parts.h"

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <thread>

#include "platform/viewer/dxf_parts.h"
#include "platform/viewer/reader_builder.h"
#include "platform/viewer/reader_error_lines.h"
#include "platform/viewer/reader_format.h"
#include "platform/viewer/reader_limits.h"
#include "platform/viewer/reader_module.h"
#include "platform/viewer/reader_processors.h"
#include "platform/viewer/reader_refusals.h"

namespace korvalo::viewer::gdal_reader {
namespace {

// For the time a drawing is read in parts, freed memory is kept only up to
// kPartThreadKeptFreeBytes in any arena (reader_module.h).
struct PartsKeepLittle {
  PartsKeepLittle() { ::mallopt(M_TRIM_THRESHOLD, kPartThreadKeptFreeBytes); }
  ~PartsKeepLittle() { ::mallopt(M_TRIM_THRESHOLD, kReaderKeptFreeBytes); }
  PartsKeepLittle(const PartsKeepLittle&) = delete;
  PartsKeepLittle& operator=(const PartsKeepLittle&) = delete;
};

// One part of a DXF read in parts, read on a thread of its own.
struct PartRead {
  Drawing drawing;     // holds the layer table when the reading starts
  Messages messages;   // what GDAL said, as of the whole file
  std::optional<ReadError> error;
  std::exception_ptr failure;  // memory ran out
};

void ReadPart(const std::string& path, const std::string& content, const std::vector<DxfScan::Place>& cuts,
              std::size_t i, const std::string& encoding, PartRead& part) {
  try {
    std::string bytes = PartContent(content, cuts, i);
    GdalSession session;
    if (!encoding.empty()) session.Set("DXF_ENCODING", encoding.c_str());
    const MemoryFile file(path, bytes);
    Dataset ds;
    DrawingFormat format = DrawingFormat::None;
    if (auto error = Open(path, file, session, ds, format, DrawingFormat::Dxf)) {
      part.error = std::move(error);
      return;
    }
    if (format != DrawingFormat::Dxf) {
      part.error = Fail(kErrBadFileFormat, "The drawing could not be read whole: " + path);
      return;
    }
    // What GDAL said of the file's header, tables and blocks, which every
    // part reads, is told once, by the first part; an error there does not
    // make the drawing less than whole, as in a file read whole.
    if (i > 0) session.messages = Messages{};
    session.messages.error.clear();
    session.messages.errors = 0;
    Builder builder(DrawingFormat::Dxf, part.drawing);
    builder.Seed();
    if (i > 0) ReserveFor(bytes.size(), part.drawing);
    part.error = ReadFeatures(ds.get(), builder, part.drawing, path);
    Messages& said = session.messages;
    Messages& told = part.messages;
    if (!said.error.empty()) told.error = AsOfWholeFile(said.error, file, path, cuts, i);
    told.errors = said.errors;
    for (const long line : said.errorLines) told.errorLines.push_back(WholeLine(cuts, i, line));
    told.blockRecursion = said.blockRecursion;
  } catch (...) {
    part.failure = std::current_exception();
  }
}

}  // namespace

std::optional<ReadError> ReadInParts(const std::string& path, const std::string& content,
                                     const std::vector<DxfScan::Place>& cuts, const std::string& encoding,
                                     Drawing& d, Messages& messages) {
  const std::size_t count = cuts.size() - 1;
  // Kept to the last: the parts' drawings are freed before it ends.
  const PartsKeepLittle keepLittle;
  std::vector<PartRead> parts(count);
  for (std::size_t i = 1; i < count; ++i) parts[i].drawing.layers = d.layers;
  parts[0].drawing = std::move(d);
  const auto read = [&](std::size_t i) { ReadPart(path, content, cuts, i, encoding, parts[i]); };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < count; ++i) {
    try {
      threads.emplace_back(read, i);
    } catch (...) {
      break;  // no thread to be had: the parts without one are read here after
    }
  }
  read(0);
  for (std::thread& t : threads) t.join();
  for (std::size_t i = threads.size() + 1; i < count; ++i) read(i);
  d = std::move(parts[0].drawing);
  for (const PartRead& part : parts)
    if (part.failure) std::rethrow_exception(part.failure);
  for (PartRead& part : parts)
    if (part.error) return std::move(part.error);
  const auto tableLayers = static_cast<std::size_t>(std::max(0L, d.tableLayers));
  messages.error.clear();
  messages.errors = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      JoinPart(d, std::move(parts[i].drawing), tableLayers);
      parts[i].drawing = Drawing{};
      if (auto error = CheckSize(d, path)) return error;
    }
    Messages& told = parts[i].messages;
    if (messages.error.empty()) messages.error = told.error;
    messages.errors += told.errors;
    for (const long line : told.errorLines)
      if (messages.errorLines.size() < 100'000) messages.errorLines.push_back(line);
    messages.blockRecursion = messages.blockRecursion || told.blockRecursion;
  }
  return std::nullopt;
}

std::vector<DxfScan::Place> CutsToRead(const std::optional<DxfScan>& scan) {
  if (!scan || !scan->text || !scan->edits.empty()) return {};
  if (scan->entityCuts.size() < 2) return {};
  // Every part reads the file's header, tables and blocks again: the parts
  // follow the size of the ENTITIES section, which they share out.
  const std::size_t section = scan->entityCuts.back().at - scan->entityCuts.front().at;
  const std::size_t parts = PartsToRead(section, ProcessorsAtHand());
  if (parts < 2) return {};
  std::vector<DxfScan::Place> cuts = PartCuts(scan->entityCuts, parts);
  return cuts.size() > 2 ? cuts : std::vector<DxfScan::Place>{};
}

}  // namespace korvalo::viewer::gdal_reader
