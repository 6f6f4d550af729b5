#include "platform/viewer/reader.h"

#include <cpl_conv.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <exception>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "platform/viewer/dgn_check.h"
#include "platform/viewer/dxf_kinds.h"
#include "platform/viewer/dxf_pairs.h"
#include "platform/viewer/dxf_parts.h"
#include "platform/viewer/dxf_scan.h"
#include "platform/viewer/layer_table.h"
#include "platform/viewer/memory_backing.h"
#include "platform/viewer/reader_module.h"
#include "platform/viewer/style.h"

namespace korvalo::viewer {
namespace {

// GDAL's messages of one read: errors become the description, warnings
// are kept with the drawing.
struct Messages {
  std::string error;
  long errors = 0;
  std::vector<std::string> warnings;
  bool blockRecursion = false;  // GDAL left blocks out
  std::vector<long> errorLines;  // the DXF lines GDAL's errors name
};

// The line a DXF reader's error names ("... error at line 78 of ..."), 0
// when it names none.
long ErrorLine(std::string_view text) {
  constexpr std::string_view kAt = "error at line ";
  const std::size_t at = text.find(kAt);
  if (at == std::string_view::npos) return 0;
  long line = 0;
  const char* first = text.data() + at + kAt.size();
  std::from_chars(first, text.data() + text.size(), line);
  return line;
}

void CPL_STDCALL CollectMessage(CPLErr level, CPLErrorNum, const char* text) {
  auto* messages = static_cast<Messages*>(CPLGetErrorHandlerUserData());
  if (!messages || !text) return;
  if (level == CE_Failure || level == CE_Fatal) {
    if (messages->error.empty()) messages->error = text;
    ++messages->errors;
    if (const long line = ErrorLine(text); line > 0 && messages->errorLines.size() < 100'000)
      messages->errorLines.push_back(line);
  } else if (level == CE_Warning) {
    if (std::string_view(text).find("block recursion") != std::string_view::npos) messages->blockRecursion = true;
    if (messages->warnings.size() < 100) messages->warnings.emplace_back(text);
  }
}

// Options and the message handler for the time of one read, on this thread.
class GdalSession {
 public:
  GdalSession() {
    // Only the drivers of the formats we read, and only once a drawing is
    // read: registering every driver of GDAL costs time and memory the
    // program does not need.
    static std::once_flag registered;
    std::call_once(registered, [] {
      RegisterOGRDXF();
      RegisterOGRCAD();
      RegisterOGRDGN();
    });
    CPLPushErrorHandlerEx(CollectMessage, &messages);
    Set("DXF_TRANSLATE_ESCAPE_SEQUENCES", "FALSE");
    Set("DXF_MERGE_BLOCK_GEOMETRIES", "FALSE");
    Set("DXF_INLINE_BLOCKS", "TRUE");
  }
  ~GdalSession() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      CPLSetThreadLocalConfigOption(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    CPLPopErrorHandler();
  }
  GdalSession(const GdalSession&) = delete;
  GdalSession& operator=(const GdalSession&) = delete;
  Messages messages;

  // An option for this read only; the one before comes back at the end.
  void Set(const char* key, const char* value) {
    const char* old = CPLGetThreadLocalConfigOption(key, nullptr);
    saved_.emplace_back(key, old ? std::optional<std::string>(old) : std::nullopt);
    CPLSetThreadLocalConfigOption(key, value);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct DatasetCloser {
  void operator()(void* ds) const { GDALClose(ds); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

std::optional<ReadError> Fail(int number, std::string description) {
  return ReadError{number, std::move(description)};
}

// Backs a reserved array with memory a stretch ahead of its filling, one
// call a stretch (BackWithMemory). Only the reserved room is asked for, and
// at most a stretch past what is filled: room never used is never touched.
class FillAhead {
 public:
  template <class T>
  void Reach(const std::vector<T>& v, std::size_t count) {
    const char* const data = reinterpret_cast<const char*>(v.data());
    if (data != begin_) {
      // Reserved anew (or moved): what is in it is backed already.
      begin_ = data;
      end_ = data + v.capacity() * sizeof(T);
      ready_ = data + v.size() * sizeof(T);
    }
    // Past the room reserved nothing is backed (the vector grows on its
    // own; with no room reserved there is no array to point into).
    if (count > v.capacity()) return;
    const char* const need = data + count * sizeof(T);
    if (need <= ready_) return;
    constexpr std::size_t kStretch = std::size_t{4} << 20;
    const char* const to = static_cast<std::size_t>(end_ - need) > kStretch ? need + kStretch : end_;
    BackWithMemory(ready_, static_cast<std::size_t>(to - ready_));
    ready_ = to;
  }

 private:
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  const char* ready_ = nullptr;  // backed up to here
};

// The arrays of points and entities being filled.
struct Ahead {
  FillAhead xs, ys, entities;
  // One geometry's points as GDAL gives them, before they are kept: read
  // here (a room used again and again), they are written to the arrays
  // once, not first cleared there.
  std::vector<double> x, y;
};

// Whether the content starts as a DWG file does: with its version
// ("AC1015" for AutoCAD 2000).
bool DwgVersionFirst(std::string_view content) {
  return content.size() >= 6 && content.compare(0, 2, "AC") == 0 &&
         std::all_of(content.begin() + 2, content.begin() + 6, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// Whether the content starts as a DGN v7 file does: a design file's or a
// cell library's header.
bool DgnHeaderFirst(std::string_view content) {
  const auto byte = [&](std::size_t i) { return i < content.size() ? static_cast<unsigned char>(content[i]) : 0u; };
  return ((byte(0) == 0x08 || byte(0) == 0xC8) && byte(1) == 0x09 && byte(2) == 0xFE && byte(3) == 0x02) ||
         (byte(0) == 0x08 && byte(1) == 0x05 && byte(2) == 0x17 && byte(3) == 0x00);
}

// An open file, closed with the object.
struct FileCloser {
  int fd = -1;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// What stands at a path that is there but is no file to read a drawing
// from: a folder, a pipe, a device (a link to /dev/zero), a socket.
std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no file";
}

// The whole file, read once: the format check, our reader of the DXF layer
// table and GDAL all read these bytes, so the layers and the entities come
// from the same state of the file. An error when it cannot be read. What is
// opened is looked at before anything is read from it, without waiting (a
// pipe with no writer, a device that never ends): only a file is read.
std::optional<ReadError> ReadFile(const std::string& path, std::string& content) {
  if (path.empty()) return Fail(kErrFileNotFound, "File not found: " + path);
  FileCloser file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return Fail(kErrFileNotFound, "File not found: " + path);
    if (errno == EISDIR) return Fail(kErrBadFileFormat, "This is not a drawing file but a folder: " + path);
    return Fail(kErrFileNotFound, "The file cannot be opened (" + std::string(std::strerror(errno)) + "): " + path);
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return Fail(kErrFileNotFound, "The file cannot be opened: " + path);
  if (!S_ISREG(st.st_mode))
    return Fail(kErrBadFileFormat, "This is not a drawing file but " + NotAFile(st.st_mode) + ": " + path);
  const auto size = static_cast<std::size_t>(st.st_size);
  content.clear();
  if (size > 0) {
    content.reserve(size);
    PrepareToFill(content.data(), size);
    content.resize(size);
  }
  // Reads into the room up to its end or the file's, whichever comes first;
  // false when the file cannot be read.
  const auto readInto = [&](char* room, std::size_t length, std::size_t& got) {
    got = 0;
    while (got < length) {
      const ssize_t n = ::read(file.fd, room + got, length - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  std::size_t got = 0;
  bool ok = readInto(content.data(), content.size(), got);
  content.resize(got);
  // A file that grew since its size was taken is read to its end.
  char more[65536];
  for (std::size_t added = 1; ok && added > 0;) {
    ok = readInto(more, sizeof more, added);
    content.append(more, added);
  }
  if (!ok) return Fail(kErrFileNotFound, "The file cannot be read (" + std::string(std::strerror(errno)) + "): " + path);
  if (content.empty()) return Fail(kErrBadFileFormat, "The file is empty: " + path);
  const std::string_view head(content.data(), std::min<std::size_t>(content.size(), 6));
  if (DwgVersionFirst(head) && head != "AC1015")
    return Fail(kErrBadFileFormat, "Only AutoCAD 2000 DWG drawings (AC1015) can be read; this file is " +
                                       std::string(head) + ": " + path);
  if (IsDgnV8(content))
    return Fail(kErrBadFileFormat, "Only DGN v7 drawings can be read; this file is a DGN v8 drawing: " + path);
  return std::nullopt;
}

// Whether the file is one GDAL reads as other than DXF text: a DWG (its
// version first), a DGN v7 (a design file or cell library header) or a
// binary DXF. Every other file is looked through as DXF text before GDAL
// sees it, since GDAL takes any file with "SECTION" near its start for a DXF.
bool OtherFormat(const std::string& head) {
  static const std::string kBinaryDxf("AutoCAD Binary DXF\r\n\x1a\0", 22);
  const bool binaryDxf = head.rfind(kBinaryDxf, 0) == 0;
  return DwgVersionFirst(head) || DgnHeaderFirst(head) || binaryDxf;
}

// The format a file's first bytes name, for a file GDAL does not read as
// DXF text (`scan`: it was looked through as DXF): a DWG or a DGN, else None.
DrawingFormat StartsAs(std::string_view content, const std::optional<DxfScan>& scan) {
  if (scan) return DrawingFormat::None;
  if (DwgVersionFirst(content)) return DrawingFormat::Dwg;
  if (DgnHeaderFirst(content)) return DrawingFormat::Dgn;
  return DrawingFormat::None;
}

// The bytes read as a file of GDAL's in-memory file system, named like the
// file on disk, for as long as the object lives. The bytes are not copied.
class MemoryFile {
 public:
  MemoryFile(const std::string& path, std::string& content) {
    static std::atomic<unsigned long> next{0};
    name_ = "/vsimem/korvalo-drawing-" + std::to_string(++next) + "/" +
            std::filesystem::path(path).filename().string();
    VSILFILE* file = VSIFileFromMemBuffer(name_.c_str(), reinterpret_cast<GByte*>(content.data()),
                                          static_cast<vsi_l_offset>(content.size()), FALSE);
    if (file) VSIFCloseL(file);
  }
  ~MemoryFile() { VSIUnlink(name_.c_str()); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& Name() const { return name_; }
  // GDAL's message with the file's own path in place of the memory file's.
  std::string Told(std::string message, const std::string& path) const {
    for (std::size_t at = message.find(name_); at != std::string::npos; at = message.find(name_, at + path.size()))
      message.replace(at, name_.size(), path);
    return message;
  }

 private:
  std::string name_;
};

// A refusal of a file GDAL found damaged, in the user's words: the line
// where GDAL names one ("... error at line 18 of FILE" says "damaged at
// line 18"), else the format's own words. GDAL's wording (its source files,
// its internal checks such as "(psDGN->dimension != 3)") is never shown: it
// means nothing to the user. `opened`: GDAL opened the file and failed
// while reading its entities, so that part of it was read.
std::optional<ReadError> Damaged(DrawingFormat format, std::string_view message, bool opened,
                                 const std::string& path) {
  const std::string_view state = opened ? "is damaged and could not be read whole" : "is damaged and cannot be read";
  switch (format) {
    case DrawingFormat::Dwg:
      return Fail(kErrBadFileFormat, "The AutoCAD 2000 drawing (DWG) " + std::string(state) + ": " + path);
    case DrawingFormat::Dgn:
      return Fail(kErrBadFileFormat, "The DGN drawing " + std::string(state) + ": " + path);
    case DrawingFormat::Dxf:
    case DrawingFormat::None:
      break;
  }
  if (const long line = ErrorLine(message); line > 0)
    return Fail(kErrBadFileFormat, std::string(opened ? "The drawing could not be read whole" : "The drawing could not be read") +
                                       " (damaged at line " + std::to_string(line) + "): " + path);
  return Fail(kErrBadFileFormat, "The drawing " + std::string(state) + ": " + path);
}

// Whether GDAL will read the file as DXF. Whatever its first bytes (a
// first line "AC1015" and more is no DWG to GDAL's DXF driver), such a file
// is looked through before GDAL reads it.
bool GdalReadsAsDxf(const MemoryFile& file) {
  static const char* const kDrivers[] = {"DXF", "CAD", "DGN", nullptr};
  GDALDriverH driver = GDALIdentifyDriverEx(file.Name().c_str(), GDAL_OF_VECTOR, kDrivers, nullptr);
  const char* name = driver ? GDALGetDriverShortName(driver) : nullptr;
  return name && std::strcmp(name, "DXF") == 0;
}

// Opens the file with GDAL. `startsAs`: the format the file's first bytes
// name when GDAL does not read it as DXF (an AutoCAD 2000 drawing, a DGN
// design file), else None.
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
  format = name == "DXF" ? DrawingFormat::Dxf : name == "CAD" ? DrawingFormat::Dwg : DrawingFormat::Dgn;
  if (format == DrawingFormat::Dwg) {
    const char* version = GDALGetMetadataItem(ds.get(), "$ACADVER", nullptr);
    if (version && std::strcmp(version, "AC1015") != 0)
      return Fail(kErrBadFileFormat, std::string("Only AutoCAD 2000 DWG drawings (AC1015) can be read; this file is ") +
                                         version + ": " + path);
  }
  return std::nullopt;
}

// A field of the features of a layer: its index (-1 when the layer has no
// such field) and whether GDAL keeps it as a string.
struct FieldRef {
  int index = -1;
  bool string = false;
};

// A field's text as the feature holds it: read it before the next field is
// read as text (a field that is not a string is made text in one buffer).
// A string field is read where the feature keeps it.
std::string_view FieldView(OGRFeatureH f, FieldRef field) {
  // GDAL gives "" for a field not set.
  if (field.index < 0) return {};
  if (field.string) {
    const OGRField* raw = OGR_F_GetRawFieldRef(f, field.index);
    if (!raw || OGR_RawField_IsUnset(raw) || OGR_RawField_IsNull(raw) || !raw->String) return {};
    return raw->String;
  }
  const char* s = OGR_F_GetFieldAsString(f, field.index);
  return s ? std::string_view(s) : std::string_view();
}

// The kind a DXF entity's subclass markers give, none when they leave it to
// the entity's shape (no markers, as in R12 files, or markers of kinds such
// as leaders and dimensions exploded into lines).
std::optional<EntityKind> KindOfSubclasses(std::string_view subclasses) {
  auto has = [&](const char* s) { return subclasses.find(s) != std::string_view::npos; };
  if (subclasses.empty()) return std::nullopt;
  if (has("AcDbMText")) return EntityKind::MText;
  if (has("AcDbText") || has("AcDbAttribute")) return EntityKind::Text;
  if (has("AcDbArc")) return EntityKind::Arc;
  if (has("AcDbCircle")) return EntityKind::Circle;
  if (has("AcDbLine")) return EntityKind::Line;
  if (has("Polyline") || has("AcDbPolyFaceMesh") || has("AcDbTrace") || has("AcDbFace")) return EntityKind::Polyline;
  if (has("AcDbPoint")) return EntityKind::Point;
  if (has("AcDbSpline") || has("AcDbEllipse") || has("AcDbHatch")) return EntityKind::Other;
  return std::nullopt;
}

EntityKind DxfKind(std::optional<EntityKind> bySubclasses, OGRwkbGeometryType type, std::size_t points,
                   bool hasText) {
  if (bySubclasses) return *bySubclasses;
  // R12 files carry no subclass markers: the kind comes from the shape.
  const auto flat = wkbFlatten(type);
  if (flat == wkbPoint) return hasText ? EntityKind::Text : EntityKind::Point;
  if (flat == wkbLineString && points == 2) return EntityKind::Line;
  if (flat == wkbLineString || flat == wkbPolygon || flat == wkbMultiLineString || flat == wkbMultiPolygon)
    return EntityKind::Polyline;
  return EntityKind::Other;
}

// The kind of a DXF entity as the file names it, from its subclass markers
// ("AcDbEntity:AcDbCircle:AcDbArc" is an ARC); "" without markers (R12).
std::string DxfKindName(std::string_view subclasses) {
  const std::size_t colon = subclasses.rfind(':');
  std::string_view last = colon == std::string_view::npos ? subclasses : subclasses.substr(colon + 1);
  if (last.rfind("AcDb", 0) == 0) last.remove_prefix(4);
  if (last.empty() || last == "Entity") return {};
  std::string name(last);
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name;
}

// The kind of an entity as the user knows it, where the file names none.
std::string ShownKindName(EntityKind kind) { return kind == EntityKind::MText ? "MTEXT" : KindName(kind); }

// The DXF entities GDAL's errors at the given lines name, one for each
// entity: its kind and its handle ("" where it has none). An entity is a record of the BLOCKS or ENTITIES
// section with its parts (a POLYLINE's VERTEX records, an INSERT's ATTRIB
// records, their SEQEND); a line within it is its own. A line of a record's
// first pair ("0" and its type) is where the reading of the entity before
// ran on into that record: the entity before is left out, and so is the
// record when it is an entity (GDAL has taken its start); what is no entity
// there (ENDSEC, ENDBLK, EOF) is not counted. Lines outside every entity
// give one of kind "".
struct NamedEntity {
  std::string kind;
  std::string handle;
};
std::vector<NamedEntity> DxfEntitiesAtLines(std::string_view content, std::vector<long> lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  DxfPairs pairs(DxfPairs::AfterByteOrderMark(content));
  int code = 0;
  std::string_view value;
  struct Record {
    long line = 0;  // of its "0" group; 0 for none
    std::string kind;
    std::string handle;  // its first group 5
  };
  Record entity;  // the entity being read
  std::vector<Record> named;
  std::set<long> namedLines;  // of the entities named; 0 for lines outside
  const auto name = [&] {
    if (namedLines.insert(entity.line).second) named.push_back(entity);
  };
  bool sectionName = false, entitySection = false;
  std::size_t next = 0;
  while (next < lines.size() && pairs.Next(code, value)) {
    // The pair's code stands on the line before the last one read.
    const long codeLine = pairs.LinesRead() - 1;
    for (; next < lines.size() && lines[next] < codeLine; ++next) name();
    const std::string_view word = DxfPairs::Trim(value);
    if (sectionName) {
      sectionName = false;
      entitySection = DxfPairs::SameWord(word, "BLOCKS") || DxfPairs::SameWord(word, "ENTITIES");
      continue;
    }
    if (code == 5 && entity.line != 0 && entity.handle.empty()) {
      // Named before its handle was read: the entity named is this one.
      entity.handle = std::string(word);
      if (!named.empty() && named.back().line == entity.line) named.back().handle = entity.handle;
    }
    if (code != 0) continue;
    const bool ranInto = next < lines.size() && lines[next] <= codeLine + 1;
    while (next < lines.size() && lines[next] <= codeLine + 1) ++next;
    constexpr std::string_view kNoEntity[] = {"ENDSEC", "ENDBLK", "EOF", "VERTEX", "ATTRIB", "SEQEND"};
    const bool section = DxfPairs::SameWord(word, "SECTION");
    if (section || DxfPairs::SameWord(word, "BLOCK") || !entitySection ||
        std::any_of(std::begin(kNoEntity), std::end(kNoEntity),
                    [&](std::string_view k) { return DxfPairs::SameWord(word, k); })) {
      if (ranInto) name();
      if (section || DxfPairs::SameWord(word, "BLOCK")) entity = {};
      sectionName = section;
      continue;
    }
    if (ranInto && entity.line != 0) name();
    entity.line = codeLine;
    entity.kind = std::string(word);
    entity.handle.clear();
    for (char& c : entity.kind) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (ranInto) name();
  }
  for (; next < lines.size(); ++next) name();
  std::vector<NamedEntity> entities;
  for (Record& r : named) entities.push_back({std::move(r.kind), std::move(r.handle)});
  return entities;
}

EntityKind DwgKind(std::string_view type) {
  static const std::map<std::string, EntityKind, std::less<>> kinds = {
      {"CADLine", EntityKind::Line},         {"CADLWPolyline", EntityKind::Polyline},
      {"CADPolyline2D", EntityKind::Polyline}, {"CADPolyline3D", EntityKind::Polyline},
      {"CADPolylinePFace", EntityKind::Polyline}, {"CADArc", EntityKind::Arc},
      {"CADCircle", EntityKind::Circle},     {"CADText", EntityKind::Text},
      {"CADAttrib", EntityKind::Text},       {"CADAttdef", EntityKind::Text},
      {"CADMText", EntityKind::MText},       {"CADPoint", EntityKind::Point},
      {"CADSolid", EntityKind::Polyline},    {"CADFace3D", EntityKind::Polyline}};
  const auto it = kinds.find(type);
  return it == kinds.end() ? EntityKind::Other : it->second;
}

EntityKind DgnKind(int type) {
  switch (type) {
    case 3: return EntityKind::Line;
    case 4: case 6: case 11: case 12: case 14: return EntityKind::Polyline;
    case 15: return EntityKind::Circle;
    case 16: return EntityKind::Arc;
    case 17: return EntityKind::Text;
    default: return EntityKind::Other;
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Whether a coordinate can be shown.
bool Showable(double v) { return std::fabs(v) <= kFarthestCoordinate; }
bool Showable(const Bounds& b) {
  return b.empty || (Showable(b.xmin) && Showable(b.xmax) && Showable(b.ymin) && Showable(b.ymax));
}

// Appends the points of a linear geometry; parts are parted by a NaN point.
// A point that cannot be shown (not a number, or too far out) makes the
// whole entity one to leave out: `unshowable` is set.
void AppendPoints(OGRGeometryH g, Drawing& d, Entity& e, bool& unshowable, Ahead& ahead) {
  const auto flat = wkbFlatten(OGR_G_GetGeometryType(g));
  const int parts = (flat == wkbLineString || flat == wkbPoint) ? 0 : OGR_G_GetGeometryCount(g);
  if (parts > 0) {
    for (int i = 0; i < parts; ++i) {
      if (e.pointCount > 0) {
        d.xs.push_back(kNaN);
        d.ys.push_back(kNaN);
        ++e.pointCount;
      }
      AppendPoints(OGR_G_GetGeometryRef(g, i), d, e, unshowable, ahead);
    }
    return;
  }
  const int n = OGR_G_GetPointCount(g);
  if (n <= 0) return;
  // All the points in one call. A point that cannot be shown leaves the
  // whole entity out.
  const auto count = static_cast<std::size_t>(n);
  if (ahead.x.size() < count) {
    ahead.x.resize(count);
    ahead.y.resize(count);
  }
  const double* const xs = ahead.x.data();
  const double* const ys = ahead.y.data();
  OGR_G_GetPoints(g, ahead.x.data(), sizeof(double), ahead.y.data(), sizeof(double), nullptr, 0);
  // The points' box and whether every point can be shown, in one loop
  // without branches.
  Bounds box;
  box.xmin = box.xmax = xs[0];
  box.ymin = box.ymax = ys[0];
  box.empty = false;
  bool showable = true;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = xs[i], y = ys[i];
    showable &= Showable(x) & Showable(y);
    box.xmin = std::min(box.xmin, x);
    box.xmax = std::max(box.xmax, x);
    box.ymin = std::min(box.ymin, y);
    box.ymax = std::max(box.ymax, y);
  }
  if (!showable) {
    unshowable = true;
    return;
  }
  const std::size_t end = d.xs.size() + count;
  ahead.xs.Reach(d.xs, end);
  ahead.ys.Reach(d.ys, end);
  d.xs.insert(d.xs.end(), xs, xs + count);
  d.ys.insert(d.ys.end(), ys, ys + count);
  e.box.Add(box);
  e.pointCount += static_cast<std::uint32_t>(n);
}

class Builder {
 public:
  Builder(DrawingFormat format, Drawing& d) : format_(format), d_(d) {}

  void Feature(OGRFeatureH f, OGRFeatureDefnH defn, const std::string& ogrLayer) {
    Entity e;
    e.firstPoint = static_cast<std::uint32_t>(d_.xs.size());
    const std::size_t firstText = d_.texts.size();
    bool unshowable = false;
    OGRGeometryH g = OGR_F_GetGeometryRef(f);
    OGRwkbGeometryType type = wkbUnknown;
    if (g) {
      type = OGR_G_GetGeometryType(g);
      if (OGR_G_HasCurveGeometry(g, FALSE)) {
        OGRGeometryH linear = OGR_G_GetLinearGeometry(g, 0, nullptr);
        if (linear) {
          AppendPoints(linear, d_, e, unshowable, ahead_);
          OGR_G_DestroyGeometry(linear);
        }
      } else {
        AppendPoints(g, d_, e, unshowable, ahead_);
      }
    }
    const Style style = StyleOf(OGR_F_GetStyleString(f));
    e.rgb = style.rgb;
    e.filled = style.brush;
    const Fields& fields = FieldsOf(defn);
    std::string text;
    std::string kindName;  // the kind as the file names it, where it does
    int ownIndex = -1;
    switch (format_) {
      case DrawingFormat::Dxf: {
        text = FieldView(f, fields.text);
        d_.KeepHandle(e, FieldView(f, fields.handle));
        const SubclassFacts facts = FactsOf(FieldView(f, fields.subclasses));
        kindName = facts.kindName;
        // An entity left out has no points kept: its kind comes from its shape.
        const auto points =
            unshowable && g ? static_cast<std::size_t>(std::max(0, OGR_G_GetPointCount(g))) : std::size_t{e.pointCount};
        e.kind = DxfKind(facts.kind, type, points, !text.empty());
        // A hatch's text is its pattern; only the SOLID pattern fills.
        if (facts.hatch) {
          e.filled = e.filled && text == "SOLID";
          text.clear();
        }
        break;
      }
      case DrawingFormat::Dwg: {
        text = FieldView(f, fields.text);
        const std::string_view cadType = FieldView(f, fields.cadType);
        e.kind = DwgKind(cadType);
        e.filled = cadType == "CADSolid";
        break;
      }
      case DrawingFormat::Dgn: {
        text = FieldView(f, fields.text);
        e.kind = DgnKind(OGR_F_GetFieldAsInteger(f, fields.type));
        // A line string of two points is a line to the surveyor.
        if (e.kind == EntityKind::Polyline && e.pointCount == 2) e.kind = EntityKind::Line;
        if (e.kind == EntityKind::Other && !text.empty()) e.kind = EntityKind::Text;
        ownIndex = OGR_F_GetFieldAsInteger(f, fields.colourIndex);
        break;
      }
      case DrawingFormat::None:
        break;
    }
    if (!e.IsText()) e.filled = e.filled && e.pointCount > 2;
    if (unshowable) {
      LeaveOut(e, firstText, kindName);
      return;
    }
    // The layer of a DXF entity is its Layer field, of a DWG entity the
    // layer GDAL reads it from, of a DGN element its level.
    switch (format_) {
      case DrawingFormat::Dxf: e.layer = RawLayerIndex(FieldView(f, fields.layer)); break;
      case DrawingFormat::Dwg: e.layer = RawLayerIndex(ogrLayer); break;
      case DrawingFormat::Dgn: e.layer = RawLayerIndex(std::to_string(OGR_F_GetFieldAsInteger(f, fields.level))); break;
      case DrawingFormat::None: e.layer = RawLayerIndex({}); break;
    }
    if (e.IsText()) {
      e.text = static_cast<std::uint32_t>(d_.texts.size());
      d_.texts.push_back(Utf8OrWindows1252(text));
      if (e.pointCount > 0) {
        e.x = d_.xs[e.firstPoint];
        e.y = d_.ys[e.firstPoint];
      }
      e.height = style.size > 0 ? style.size : 1.0;
      e.angle = style.angle;
      e.anchor = style.anchor;
      MeasureText(d_, e);
      e.box = TextBounds(d_, e);
      if (!Showable(e.height) || !Showable(e.box)) {
        LeaveOut(e, firstText, kindName);
        return;
      }
    }
    if (ownIndex >= 0) {
      e.colour = ownIndex;
    } else if (style.transparent && style.rgb == 0) {
      // On a layer that is off GDAL gives no colour: the layer's it is.
      const Layer& layer = d_.layers[static_cast<std::size_t>(e.layer)];
      e.rgb = ColourOfIndex(layer.colour);
      e.colour = kColourByLayer;
    } else {
      const int index = IndexOfColour(e.rgb);
      const Layer& layer = d_.layers[static_cast<std::size_t>(e.layer)];
      e.colour = (index == 0 || index == layer.colour) ? kColourByLayer : index;
    }
    d_.extents.Add(e.box);
    ahead_.entities.Reach(d_.entities, d_.entities.size() + 1);
    d_.entities.push_back(std::move(e));
  }

  // DWG: GDAL gives no layer colours, and an entity drawn in its layer's
  // colour comes in that colour: a layer's colour is the one most of its
  // entities are drawn in (the first of equals), and those entities are then
  // drawn by layer.
  void DwgLayerColours() {
    std::vector<std::map<int, std::pair<long, std::size_t>>> uses(d_.layers.size());
    for (std::size_t i = 0; i < d_.entities.size(); ++i) {
      const Entity& e = d_.entities[i];
      const int index = IndexOfColour(e.rgb);
      if (index == 0) continue;
      auto& use = uses[static_cast<std::size_t>(e.layer)][index];
      if (use.first++ == 0) use.second = i;
    }
    for (std::size_t l = 0; l < d_.layers.size(); ++l) {
      int best = 0;
      std::pair<long, std::size_t> most{0, 0};
      for (const auto& [index, use] : uses[l])
        if (use.first > most.first || (use.first == most.first && use.second < most.second)) {
          most = use;
          best = index;
        }
      if (best != 0) d_.layers[l].colour = best;
    }
    for (Entity& e : d_.entities) {
      const int index = IndexOfColour(e.rgb);
      e.colour = (index == 0 || index == d_.layers[static_cast<std::size_t>(e.layer)].colour) ? kColourByLayer : index;
    }
  }

  // Takes the layers already in the drawing (the DXF layer table).
  void Seed() {
    for (std::size_t i = 0; i < d_.layers.size(); ++i) byName_.emplace(d_.layers[i].name, static_cast<int>(i));
  }

  // The layer of a name as the file spells it, read as UTF-8 or else as
  // Windows-1252; the name is looked at once.
  int RawLayerIndex(std::string_view raw) {
    const auto it = byRawName_.find(raw);
    if (it != byRawName_.end()) return it->second;
    const int index = LayerIndex(Utf8OrWindows1252(raw));
    byRawName_.emplace(std::string(raw), index);
    return index;
  }

  int LayerIndex(const std::string& name) {
    const auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    Layer layer;
    layer.name = name;
    d_.layers.push_back(layer);
    const int index = static_cast<int>(d_.layers.size()) - 1;
    byName_.emplace(name, index);
    return index;
  }

 private:
  // Drops what the entity put into the drawing and counts it.
  void LeaveOut(const Entity& e, std::size_t firstText, const std::string& kindName) {
    d_.xs.resize(e.firstPoint);
    d_.ys.resize(e.firstPoint);
    d_.texts.resize(firstText);
    if (e.handleSize > 0) d_.handles.resize(e.handleAt);
    ++d_.leftOut;
    d_.CountLeftOut(kindName.empty() ? ShownKindName(e.kind) : kindName);
  }

  // The indexes of the fields read, for the layer being read.
  struct Fields {
    OGRFeatureDefnH defn = nullptr;
    FieldRef layer, text, handle, subclasses;    // DXF
    FieldRef cadType;                            // DWG
    int level = -1, type = -1, colourIndex = -1;  // DGN
  };
  const Fields& FieldsOf(OGRFeatureDefnH defn) {
    if (fields_.defn == defn) return fields_;
    Fields& f = fields_;
    f.defn = defn;
    auto index = [&](const char* name) { return OGR_FD_GetFieldIndex(defn, name); };
    auto ref = [&](const char* name) {
      FieldRef r{index(name), false};
      if (r.index >= 0) r.string = OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, r.index)) == OFTString;
      return r;
    };
    f.layer = ref("Layer");
    f.text = ref(format_ == DrawingFormat::Dwg ? "text" : "Text");
    f.handle = ref("EntityHandle");
    f.subclasses = ref("SubClasses");
    f.cadType = ref("cadgeom_type");
    f.level = index("Level");
    f.type = index("Type");
    f.colourIndex = index("ColorIndex");
    return f;
  }

  // What a DXF entity's subclass markers tell, worked out once for each
  // run of markers the drawing uses (a few kinds, thousands of entities).
  struct SubclassFacts {
    std::optional<EntityKind> kind;  // none: by its shape
    std::string kindName;            // DxfKindName
    bool hatch = false;
  };
  SubclassFacts FactsOf(std::string_view subclasses) {
    return Kept(facts_, subclasses, [&] {
      return SubclassFacts{KindOfSubclasses(subclasses), DxfKindName(subclasses),
                           subclasses.find("AcDbHatch") != std::string_view::npos};
    });
  }

  // A feature's style, worked out once for each style without a label
  // (a label's style holds its text, and texts differ).
  Style StyleOf(const char* text) {
    const std::string_view s = text ? text : "";
    if (s.size() > 96 || s.find("LABEL") != std::string_view::npos) return ParseStyle(text);
    return Kept(styles_, s, [&] { return ParseStyle(text); });
  }

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  DrawingFormat format_;
  Drawing& d_;
  std::map<std::string, int, std::less<>> byName_;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> byRawName_;
  template <class Value>
  using KeptMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;
  // What was worked out for a key, worked out now when it was not. A
  // hostile file's every entity could bring a key of its own: only the
  // first few thousand are kept.
  template <class Value, class Make>
  static Value Kept(KeptMap<Value>& kept, std::string_view key, Make make) {
    if (const auto it = kept.find(key); it != kept.end()) return it->second;
    Value value = make();
    if (kept.size() < 4096) kept.emplace(std::string(key), value);
    return value;
  }
  KeptMap<SubclassFacts> facts_;
  KeptMap<Style> styles_;
  Ahead ahead_;
  Fields fields_;
};

// Room for the entities and points a file of that size usually holds, taken
// before the reading: growing the arrays as they fill moves every entity
// and point several times and touches fresh memory each time. Room not used
// is never touched, so it costs no memory in use.
void ReserveFor(std::size_t bytes, Drawing& d) {
  const DrawingRoom room = RoomFor(bytes);
  d.entities.reserve(room.entities);
  d.xs.reserve(room.points);
  d.ys.reserve(room.points);
  AskForLargePages(d.entities.data(), d.entities.capacity() * sizeof(Entity));
  AskForLargePages(d.xs.data(), d.xs.capacity() * sizeof(double));
  AskForLargePages(d.ys.data(), d.ys.capacity() * sizeof(double));
}

std::optional<ReadError> TooLarge(const std::string& what, const std::string& path) {
  return Fail(kErrTooLarge, "The drawing is too large to show: " + what + ": " + path);
}

// A DXF that expands past what can be shown, is cut off or damaged. What it
// expands to is told first: a bomb is a bomb whatever else is wrong with it.
std::optional<ReadError> CheckDxfScan(const DxfScan& scan, const std::string& path) {
  if (scan.entities > static_cast<double>(kMaxEntities))
    return TooLarge("with its blocks expanded it holds more than " + GroupedNumber(kMaxEntities) + " entities", path);
  if (scan.points > static_cast<double>(kMaxPoints))
    return TooLarge("with its blocks expanded it holds more than " + GroupedNumber(kMaxPoints) + " points", path);
  if (!scan.text) return Fail(kErrBadFileFormat, "Not a DXF, DWG or DGN drawing: " + path);
  if (scan.damagedLine > 0)
    return Fail(kErrBadFileFormat, "The drawing could not be read whole (damaged at line " +
                                       std::to_string(scan.damagedLine) + "): " + path);
  if (!scan.whole)
    return Fail(kErrBadFileFormat, "The drawing could not be read whole (it ends before its end mark): " + path);
  return std::nullopt;
}

// The drawing being read has grown past what can be shown.
std::optional<ReadError> CheckSize(const Drawing& d, const std::string& path) {
  if (d.entities.size() > static_cast<std::size_t>(kMaxEntities))
    return TooLarge("it holds more than " + GroupedNumber(kMaxEntities) + " entities", path);
  if (d.xs.size() > static_cast<std::size_t>(kMaxPoints))
    return TooLarge("it holds more than " + GroupedNumber(kMaxPoints) + " points", path);
  return std::nullopt;
}

// Layer names of a DXF read in the encoding GDAL reads its texts and names
// in, so that a layer of the table and the same layer named by an entity are
// one; none when GDAL chooses.
NameDecoder DxfNameDecoder(const std::string& encoding) {
  if (encoding.empty()) return {};
  return [encoding](std::string_view raw) {
    char* recoded = CPLRecode(std::string(raw).c_str(), encoding.c_str(), CPL_ENC_UTF8);
    std::string name = Utf8OrWindows1252(recoded ? recoded : "");
    CPLFree(recoded);
    return name;
  };
}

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

void ApplyDxfTable(const std::vector<DxfLayerRecord>& table, std::vector<Layer>& layers) {
  for (const auto& r : table) {
    Layer l;
    l.name = r.name;
    l.colour = r.colour == 0 ? 7 : std::min(std::abs(r.colour), 255);
    l.state = (r.flags & 1) ? kLayerFrozen : (r.colour < 0 ? kLayerOff : kLayerShown);
    layers.push_back(l);
  }
}

// Reads the file into `content` and looks an ASCII DXF through first (its
// encoding, whether it is whole and what its blocks expand to); coordinates
// that are not numbers and fit-point splines are then rewritten (line for
// line), so that GDAL reads the edited bytes, whatever it is asked for.
std::optional<ReadError> ReadAndLookThrough(const std::string& path, std::string& content, GdalSession& session,
                                            std::optional<DxfScan>& scan, std::string& encoding) {
  if (auto error = ReadFile(path, content)) return error;
  {
    const MemoryFile probe(path, content);
    if (auto error = LookThrough(path, content, probe, session, scan, encoding)) return error;
  }
  if (scan && !scan->edits.empty()) content = EditedDxf(content, scan->edits);
  if (!scan && DgnHeaderFirst(content))
    if (const auto why = DgnNotWhole(content))
      return Fail(kErrBadFileFormat, "The DGN drawing could not be read whole, since " + *why + ": " + path);
  return std::nullopt;
}

// Reads every feature of the dataset into the builder's drawing.
std::optional<ReadError> ReadFeatures(GDALDatasetH ds, Builder& builder, const Drawing& d, const std::string& path) {
  const int layerCount = GDALDatasetGetLayerCount(ds);
  for (int i = 0; i < layerCount; ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(ds, i);
    const std::string name = OGR_L_GetName(layer);
    if (d.format == DrawingFormat::Dwg) builder.LayerIndex(Utf8OrWindows1252(name));
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
      builder.Feature(f, defn, name);
      OGR_F_Destroy(f);
      if (auto error = CheckSize(d, path)) return error;
    }
  }
  return std::nullopt;
}

// A DXF's layer table, which comes first in the drawing's layers, so that
// layer indexes follow table order.
void TakeDxfLayerTable(const std::string& content, const std::string& encoding, Drawing& d) {
  if (const auto table = ReadDxfLayerTable(content, DxfNameDecoder(encoding))) {
    ApplyDxfTable(*table, d.layers);
    d.tableLayers = static_cast<long>(d.layers.size());
  }
}

// A message GDAL gave while it read part `i` of a DXF read in parts, as
// of the whole file: the file's path for the part's memory file, and the
// whole file's line for the part's line it names.
std::string AsOfWholeFile(std::string message, const MemoryFile& file, const std::string& path,
                          const std::vector<DxfScan::Place>& cuts, std::size_t i) {
  message = file.Told(std::move(message), path);
  constexpr std::string_view kAt = "error at line ";
  const std::size_t at = message.find(kAt);
  const long line = ErrorLine(message);
  if (at == std::string::npos || line <= 0) return message;
  const std::size_t first = at + kAt.size();
  std::size_t last = first;
  while (last < message.size() && message[last] >= '0' && message[last] <= '9') ++last;
  message.replace(first, last - first, std::to_string(WholeLine(cuts, i, line)));
  return message;
}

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
    for (std::string& warning : said.warnings)
      told.warnings.push_back(AsOfWholeFile(std::move(warning), file, path, cuts, i));
    told.blockRecursion = said.blockRecursion;
  } catch (...) {
    part.failure = std::current_exception();
  }
}

// Reads a large DXF in parts at once (dxf_parts.h) into `d`, which holds
// the layer table and the room for the whole drawing; what GDAL said is
// added to `messages` in the order of the file.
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
    for (std::string& warning : told.warnings)
      if (messages.warnings.size() < 100) messages.warnings.push_back(std::move(warning));
    messages.blockRecursion = messages.blockRecursion || told.blockRecursion;
  }
  return std::nullopt;
}

// The processors this process may run on.
unsigned ProcessorsAtHand() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// The cuts of a DXF to be read in parts; none to read it whole (a small
// file, one edited before reading, a machine of one processor).
std::vector<DxfScan::Place> CutsToRead(const std::string& content, const std::optional<DxfScan>& scan) {
  if (!scan || !scan->text || !scan->edits.empty()) return {};
  const std::size_t parts = PartsToRead(content.size(), ProcessorsAtHand());
  if (parts < 2) return {};
  std::vector<DxfScan::Place> cuts = PartCuts(scan->entityCuts, parts);
  return cuts.size() > 2 ? cuts : std::vector<DxfScan::Place>{};
}

}  // namespace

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
    if (d.format == DrawingFormat::Dwg) builder.DwgLayerColours();
  }
  const bool dxfText = d.format == DrawingFormat::Dxf && scan && scan->text;
  if (d.format == DrawingFormat::Dgn) {
    // Levels used, ascending by number.
    std::vector<int> order(d.layers.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return std::stoi(d.layers[static_cast<std::size_t>(a)].name) < std::stoi(d.layers[static_cast<std::size_t>(b)].name);
    });
    std::vector<int> newIndex(order.size());
    std::vector<Layer> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
      newIndex[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
      sorted.push_back(d.layers[static_cast<std::size_t>(order[i])]);
    }
    d.layers = std::move(sorted);
    for (auto& e : d.entities) e.layer = newIndex[static_cast<std::size_t>(e.layer)];
  }
  // A file cut off or damaged half way gives the entities before the damage
  // and an error: a part of the drawing must not pass for all of it. A DXF
  // whose every group was read is whole: GDAL's error there is about one
  // entity it could not shape (a spline of fit points only), which is left
  // out as GDAL leaves it.
  if (!session.messages.error.empty()) {
    if (!dxfText) return Damaged(d.format, session.messages.error, true, path);
    session.messages.warnings.insert(session.messages.warnings.begin(),
                                     std::to_string(session.messages.errors) +
                                         " entities could not be shaped and were left out (" +
                                         file.Told(session.messages.error, path) + ")");
    // Told to the user by kind, where GDAL's message names the line. An
    // entity GDAL complained of but gave whole (a hatch declaring more
    // boundaries than it has, its boundary drawn) was not left out.
    const std::vector<NamedEntity> named = DxfEntitiesAtLines(content, session.messages.errorLines);
    std::map<std::string_view, bool> drawn;  // the named handles: whether given whole
    for (const NamedEntity& e : named)
      if (!e.handle.empty()) drawn.emplace(e.handle, false);
    if (!drawn.empty())
      for (const Entity& e : d.entities)
        if (e.pointCount > 0)
          if (const auto it = drawn.find(d.HandleOf(e)); it != drawn.end()) it->second = true;
    long notShaped = 0;
    for (const NamedEntity& e : named) {
      if (!e.handle.empty() && drawn.at(e.handle)) continue;
      d.CountLeftOut(e.kind.empty() ? std::string("OTHER") : e.kind);
      ++notShaped;
    }
    // An error that names no line tells no entity: one was left out.
    if (session.messages.errorLines.empty()) notShaped = std::max(notShaped, 1L);
    d.notShaped = notShaped;
  }
  // Entities of kinds GDAL does not read (images, 3D solids, ...) are
  // told by kind.
  if (dxfText)
    for (const DxfKindCount& unread : DxfUnreadKinds(content)) {
      d.CountLeftOut(unread.kind, unread.count);
      d.notShaped += unread.count;
    }
  d.blocksLeftOut = session.messages.blockRecursion;
  for (std::string& warning : session.messages.warnings) d.warnings.push_back(file.Told(std::move(warning), path));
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
