#include "platform/viewer/reader_error_lines.h"

#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/viewer/dxf_pairs.h"
#include "platform/viewer/dxf_parts.h"
#include "platform/viewer/reader_format.h"

namespace korvalo::viewer::gdal_reader {

NamedEntities DxfEntitiesAtLines(std::string_view content, std::vector<long> lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  const std::string_view body = DxfPairs::AfterByteOrderMark(content);
  DxfPairs pairs(body);
  int code = 0;
  std::string_view value;
  NamedEntity entity;  // the entity being read
  long entityLine = 0;  // the line of its "0" group; 0 for none
  NamedEntities found;
  std::set<long> namedLines;  // of the entities named; 0 for lines outside
  bool lastOpen = false;      // the last entity named is the one being read, its end not reached
  const auto name = [&] {
    if (!namedLines.insert(entityLine).second) return;
    found.entities.push_back(entity);
    lastOpen = entityLine != 0;
  };
  enum class In { Other, Blocks, Entities } section = In::Other;
  bool sectionName = false;
  std::size_t next = 0;
  while ((next < lines.size() || lastOpen) && pairs.Next(code, value)) {
    // The pair's code stands on the line before the last one read.
    const long codeLine = pairs.LinesRead() - 1;
    const auto codeAt = static_cast<std::size_t>(pairs.CodeLine().data() - body.data());
    for (; next < lines.size() && lines[next] < codeLine; ++next) name();
    const std::string_view word = DxfPairs::Trim(value);
    if (sectionName) {
      sectionName = false;
      section = DxfPairs::SameWord(word, "BLOCKS")     ? In::Blocks
                : DxfPairs::SameWord(word, "ENTITIES") ? In::Entities
                                                       : In::Other;
      if (section == In::Entities && found.entitiesAt == 0)
        found.entitiesAt = static_cast<std::size_t>(value.data() + value.size() - body.data());
      continue;
    }
    if (code != 0) continue;
    const bool ranInto = next < lines.size() && lines[next] <= codeLine + 1;
    while (next < lines.size() && lines[next] <= codeLine + 1) ++next;
    constexpr std::string_view kParts[] = {"VERTEX", "ATTRIB", "SEQEND"};
    const bool part = std::any_of(std::begin(kParts), std::end(kParts),
                                  [&](std::string_view k) { return DxfPairs::SameWord(word, k); });
    // Any record but a part of the entity ends it.
    if (!part && lastOpen) {
      found.entities.back().end = codeAt;
      lastOpen = false;
    }
    constexpr std::string_view kNoEntity[] = {"ENDSEC", "ENDBLK", "EOF"};
    const bool sectionStart = DxfPairs::SameWord(word, "SECTION");
    if (sectionStart || DxfPairs::SameWord(word, "BLOCK") || section == In::Other || part ||
        std::any_of(std::begin(kNoEntity), std::end(kNoEntity),
                    [&](std::string_view k) { return DxfPairs::SameWord(word, k); })) {
      if (ranInto) name();
      if (sectionStart || DxfPairs::SameWord(word, "BLOCK")) {
        entity = {};
        entityLine = 0;
      }
      sectionName = sectionStart;
      continue;
    }
    if (ranInto && entityLine != 0) name();
    entityLine = codeLine;
    entity.kind = std::string(word);
    for (char& c : entity.kind) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    entity.at = codeAt;
    entity.end = 0;
    entity.inEntities = section == In::Entities;
    entity.startTaken = ranInto;
    if (ranInto) name();
    entity.startTaken = false;
  }
  for (; next < lines.size(); ++next) name();
  return found;
}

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

std::vector<bool> DrawnAlone(const std::string& path, std::string_view content, const NamedEntities& named) {
  const std::string_view body = DxfPairs::AfterByteOrderMark(content);
  std::vector<bool> drawn(named.entities.size(), false);
  // The marker: a point on a layer of its own, which GDAL gives as one
  // feature whatever came before it.
  static const std::string kMarkerLayer = "korvalo-reader-marker";
  static const std::string kMarker = "0\nPOINT\n8\n" + kMarkerLayer + "\n10\n0\n20\n0\n30\n0\n";
  std::string alone(body.substr(0, named.entitiesAt));
  alone += '\n';
  std::vector<std::size_t> read;  // the named entities read alone, in order
  for (std::size_t i = 0; i < named.entities.size(); ++i) {
    const NamedEntity& e = named.entities[i];
    if (!e.inEntities || e.startTaken || e.end <= e.at || e.end > body.size() || named.entitiesAt == 0) continue;
    alone.append(body.substr(e.at, e.end - e.at));
    alone += kMarker;
    read.push_back(i);
  }
  if (read.empty()) return drawn;
  alone += "0\nENDSEC\n0\nEOF\n";
  GdalSession session;  // its own messages: nothing of this read is told
  const MemoryFile file(path, alone);
  Dataset ds;
  DrawingFormat format = DrawingFormat::None;
  if (Open(path, file, session, ds, format, DrawingFormat::Dxf) || format != DrawingFormat::Dxf) return drawn;
  std::vector<bool> given(read.size(), false);
  std::size_t markers = 0;
  for (int l = 0; l < GDALDatasetGetLayerCount(ds.get()); ++l) {
    OGRLayerH layer = GDALDatasetGetLayer(ds.get(), l);
    const int field = OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(layer), "Layer");
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
      const bool marker = field >= 0 && kMarkerLayer == OGR_F_GetFieldAsString(f, field);
      if (marker) {
        ++markers;
      } else if (markers < given.size()) {
        // Given with no shape (a hatch without a boundary) is not drawn.
        const OGRGeometryH g = OGR_F_GetGeometryRef(f);
        given[markers] = given[markers] || (g && !OGR_G_IsEmpty(g));
      }
      OGR_F_Destroy(f);
    }
  }
  // An entity that read on through its marker leaves the drawn ones unknown:
  // none is taken as drawn.
  if (markers != read.size()) return drawn;
  for (std::size_t k = 0; k < read.size(); ++k) drawn[read[k]] = given[k];
  return drawn;
}

void CountNotShaped(const std::string& path, std::string_view content, const Messages& messages, Drawing& d) {
  // Told to the user by kind, where GDAL's message names the line. An
  // entity GDAL complained of but gave whole (a hatch declaring more
  // boundaries than it has, its boundary drawn) was not left out: each
  // entity named is read again alone, whatever its handle.
  const NamedEntities named = DxfEntitiesAtLines(content, messages.errorLines);
  const std::vector<bool> drawn = DrawnAlone(path, content, named);
  long notShaped = 0;
  for (std::size_t i = 0; i < named.entities.size(); ++i) {
    if (drawn[i]) continue;
    const NamedEntity& e = named.entities[i];
    d.CountLeftOut(e.kind.empty() ? std::string("OTHER") : e.kind);
    ++notShaped;
  }
  // An error that names no line tells no entity: one was left out.
  if (messages.errorLines.empty()) notShaped = std::max(notShaped, 1L);
  d.notShaped = notShaped;
}

}  // namespace korvalo::viewer::gdal_reader
