#include "platform/viewer/reader_error_lines.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/viewer/dxf_pairs.h"
#include "platform/viewer/dxf_parts.h"

namespace korvalo::viewer::gdal_reader {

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

void CountNotShaped(std::string_view content, const Messages& messages, Drawing& d) {
  // Told to the user by kind, where GDAL's message names the line. An
  // entity GDAL complained of but gave whole (a hatch declaring more
  // boundaries than it has, its boundary drawn) was not left out.
  const std::vector<NamedEntity> named = DxfEntitiesAtLines(content, messages.errorLines);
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
  if (messages.errorLines.empty()) notShaped = std::max(notShaped, 1L);
  d.notShaped = notShaped;
}

}  // namespace korvalo::viewer::gdal_reader
