#include "platform/viewer/dxf_kinds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/viewer/dxf_pairs.h"

namespace korvalo::viewer {
namespace {

// The kinds GDAL's DXF reader reads (the tests hold this list against the
// library's own word), with the records read as parts of them.
constexpr std::string_view kReadKinds[] = {
    "POINT",  "LINE",   "TEXT",      "MTEXT",   "ATTDEF", "LWPOLYLINE", "POLYLINE", "ELLIPSE",
    "ARC",    "SPLINE", "HELIX",     "CIRCLE",  "INSERT", "DIMENSION",  "HATCH",    "SOLID",
    "TRACE",  "3DFACE", "LEADER",    "MLEADER", "MULTILEADER", "MLINE", "VERTEX",   "ATTRIB",
    "SEQEND"};

std::string Capitals(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return out;
}

// A block's name as GDAL keeps it: up to the first NUL byte, at most 256
// bytes.
std::string BlockName(std::string_view value) {
  value = value.substr(0, value.find('\0'));
  return std::string(value.substr(0, 256));
}

// A count of copies as drawing programs read it: 1 where it is no number
// or below 1.
double Copies(std::string_view value) {
  value = DxfPairs::Trim(value);
  int n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  return ec == std::errc() && n > 1 ? n : 1;
}

double Number(std::string_view value, bool& ok) {
  const std::string text(DxfPairs::Trim(value));
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  ok = !text.empty() && end == text.c_str() + text.size() && std::isfinite(v);
  return v;
}

// What a block (or the ENTITIES section) holds of unread kinds, before its
// inserts are expanded.
struct Holding {
  std::map<std::size_t, double> unread;  // kind (its index) -> entities
  std::vector<std::pair<std::string, double>> inserts;  // block, copies
};

}  // namespace

bool GdalReadsDxfKind(std::string_view type) {
  type = DxfPairs::Trim(type);
  return std::any_of(std::begin(kReadKinds), std::end(kReadKinds),
                     [&](std::string_view k) { return DxfPairs::SameWord(type, k); });
}

std::vector<DxfLineEdit> DxfTableEdits(std::string_view content) {
  std::vector<DxfLineEdit> edits;
  if (content.find("ACAD_TABLE") == std::string_view::npos && content.find("acad_table") == std::string_view::npos)
    return edits;
  const char* const base = content.data();
  const auto at = [&](std::string_view line) { return static_cast<std::size_t>(line.data() - base); };
  DxfPairs pairs(DxfPairs::AfterByteOrderMark(content));
  pairs.ReadCodesAsGdal();
  // The table being read.
  struct Table {
    bool open = false;
    std::string_view type;     // its type's value line
    bool named = false;        // a group 2 before its table data
    bool data = false;         // past its AcDbTable marker
    std::vector<std::string_view> dataCodes;  // code lines of its table data
    std::string_view directionCode, directionValue;
    double dx = 1, dy = 0;
    bool direction = false;
  } table;
  const auto finish = [&] {
    if (!table.open || !table.named) return;
    edits.push_back({at(table.type), table.type.size(), "INSERT"});
    for (const std::string_view code : table.dataCodes) {
      if (table.direction && code.data() == table.directionCode.data()) {
        char angle[40];
        std::snprintf(angle, sizeof angle, "%.17g", std::atan2(table.dy, table.dx) * 180.0 / 3.14159265358979323846);
        edits.push_back({at(code), code.size(), "50"});
        edits.push_back({at(table.directionValue), table.directionValue.size(), angle});
      } else {
        edits.push_back({at(code), code.size(), "999"});
      }
    }
  };
  bool sectionName = false, drawn = false;  // drawn: in the ENTITIES or BLOCKS section
  int code = 0;
  std::string_view value;
  while (pairs.Next(code, value)) {
    if (sectionName && code == 2) {
      const std::string_view name = DxfPairs::Trim(value);
      drawn = DxfPairs::SameWord(name, "ENTITIES") || DxfPairs::SameWord(name, "BLOCKS");
      sectionName = false;
      continue;
    }
    if (code == 0) {
      finish();
      table = Table{};
      const std::string_view word = DxfPairs::Trim(value);
      sectionName = DxfPairs::SameWord(word, "SECTION");
      if (sectionName || DxfPairs::SameWord(word, "ENDSEC")) drawn = false;
      if (drawn && DxfPairs::SameWord(word, "ACAD_TABLE")) {
        table.open = true;
        table.type = value;
      }
      continue;
    }
    if (!table.open) continue;
    if (!table.data) {
      if (code == 100 && DxfPairs::SameWord(DxfPairs::Trim(value), "ACDBTABLE")) {
        table.data = true;
        table.dataCodes.push_back(pairs.CodeLine());
      }
      if (code == 2) table.named = true;
      continue;
    }
    table.dataCodes.push_back(pairs.CodeLine());
    if (code == 11 && table.directionCode.empty()) {
      table.directionCode = pairs.CodeLine();
      table.directionValue = value;
      table.dx = Number(value, table.direction);
    } else if (code == 21 && table.direction) {
      bool ok = false;
      table.dy = Number(value, ok);
      table.direction = ok;
    }
  }
  finish();
  return edits;
}

std::vector<DxfKindCount> DxfUnreadKinds(std::string_view content) {
  std::vector<std::string> kinds;  // in order of first appearance
  const auto kindIndex = [&](std::string_view type) {
    const std::string name = Capitals(type);
    const auto it = std::find(kinds.begin(), kinds.end(), name);
    if (it != kinds.end()) return static_cast<std::size_t>(it - kinds.begin());
    kinds.push_back(name);
    return kinds.size() - 1;
  };
  Holding entities;
  std::map<std::string, Holding> blocks;
  Holding* holding = nullptr;  // where the records read go
  Holding block;               // the block being read
  std::string blockName;
  bool inBlock = false, blockHeader = false, sectionName = false, inEntities = false;
  // The insert being read.
  bool insert = false, dimension = false;
  std::string insertName;
  double columns = 1, rows = 1;
  const auto finishInsert = [&] {
    if ((insert || dimension) && holding) holding->inserts.emplace_back(insertName, insert ? columns * rows : 1);
    insert = dimension = false;
    insertName.clear();
    columns = rows = 1;
  };
  DxfPairs pairs(DxfPairs::AfterByteOrderMark(content));
  pairs.ReadCodesAsGdal();
  int code = 0;
  std::string_view value;
  while (pairs.Next(code, value)) {
    if (code != 0) {
      if (sectionName && code == 2) {
        inEntities = DxfPairs::SameWord(DxfPairs::Trim(value), "ENTITIES");
        holding = inEntities ? &entities : nullptr;
        sectionName = false;
      } else if (blockHeader && code == 2) {
        blockName = BlockName(value);
      } else if ((insert || dimension) && code == 2) {
        insertName = BlockName(value);
      } else if (insert && code == 70) {
        columns = Copies(value);
      } else if (insert && code == 71) {
        rows = Copies(value);
      }
      continue;
    }
    finishInsert();
    blockHeader = false;
    const std::string_view word = DxfPairs::Trim(value);
    if (DxfPairs::SameWord(word, "EOF")) break;
    if (DxfPairs::SameWord(word, "SECTION")) {
      sectionName = true;
      holding = nullptr;
      inEntities = inBlock = false;
      continue;
    }
    if (DxfPairs::SameWord(word, "ENDSEC")) {
      holding = nullptr;
      inEntities = inBlock = false;
      continue;
    }
    if (DxfPairs::SameWord(word, "BLOCK")) {
      inBlock = blockHeader = true;
      block = Holding{};
      blockName.clear();
      holding = &block;
      continue;
    }
    if (DxfPairs::SameWord(word, "ENDBLK")) {
      if (inBlock) blocks[blockName] = std::move(block);
      inBlock = false;
      holding = nullptr;
      continue;
    }
    if (!holding) continue;
    if (DxfPairs::SameWord(word, "INSERT")) {
      insert = true;
    } else if (DxfPairs::SameWord(word, "DIMENSION")) {
      dimension = true;
    } else if (!GdalReadsDxfKind(word) && !DxfPairs::SameWord(word, "VIEWPORT")) {
      holding->unread[kindIndex(word)] += 1;
    }
  }
  finishInsert();

  // Each block's entities of every unread kind once expanded, worked out
  // once a block, without recursion (a chain of nested blocks may be long).
  enum class State { Open, Done };
  std::map<std::string, std::pair<State, std::map<std::size_t, double>>> totals;
  const auto add = [](std::map<std::size_t, double>& to, const std::map<std::size_t, double>& from, double times) {
    for (const auto& [kind, n] : from) to[kind] = std::min(to[kind] + n * times, kScanCeiling);
  };
  const auto expand = [&](const Holding& top) {
    std::map<std::size_t, double> sum = top.unread;
    std::vector<std::pair<std::string, std::size_t>> stack;  // block, next insert to look at
    const auto push = [&](const std::string& name) {
      const auto it = blocks.find(name);
      if (it == blocks.end() || totals.count(name)) return;
      totals[name] = {State::Open, it->second.unread};
      stack.emplace_back(name, 0);
    };
    for (const auto& [name, copies] : top.inserts) push(name);
    while (!stack.empty()) {
      auto& [name, next] = stack.back();
      const Holding& b = blocks.at(name);
      if (next < b.inserts.size()) {
        push(b.inserts[next++].first);
        continue;
      }
      auto& mine = totals.at(name);
      for (const auto& [inner, copies] : b.inserts) {
        const auto it = totals.find(inner);
        // A block not yet done here inserts itself: it is left out.
        if (it != totals.end() && it->second.first == State::Done && inner != name) add(mine.second, it->second.second, copies);
      }
      mine.first = State::Done;
      stack.pop_back();
    }
    for (const auto& [name, copies] : top.inserts) {
      const auto it = totals.find(name);
      if (it != totals.end() && it->second.first == State::Done) add(sum, it->second.second, copies);
    }
    return sum;
  };
  const std::map<std::size_t, double> sum = expand(entities);
  std::vector<DxfKindCount> counts;
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    const auto it = sum.find(kind);
    if (it != sum.end() && it->second >= 1) counts.push_back({kinds[kind], static_cast<long>(it->second)});
  }
  return counts;
}

}  // namespace korvalo::viewer
