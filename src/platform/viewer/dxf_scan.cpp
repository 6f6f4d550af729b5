#include "platform/viewer/dxf_scan.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "platform/viewer/dxf_kinds.h"
#include "platform/viewer/dxf_pairs.h"

namespace korvalo::viewer {
namespace {

// The points a curve is made of once made linear: about one every four
// degrees of a full circle.
constexpr double kCurvePoints = 100;
// A spline's points between two of its control or fit points.
constexpr double kSplinePointsPerVertex = 10;

double Capped(double v) { return std::min(v, kScanCeiling); }

// A block's name as GDAL keeps it: its value line up to the first NUL byte
// and at most 256 bytes long, so that names GDAL takes for one are one here.
std::string GdalName(std::string_view value) {
  constexpr std::size_t kGdalValueLength = 256;
  value = value.substr(0, value.find('\0'));
  return std::string(value.substr(0, kGdalValueLength));
}

struct Insert {
  std::string block;
  double copies = 1;  // rows times columns
};

// What one block (or the ENTITIES section) holds before its inserts are
// expanded.
struct Content {
  double entities = 0;
  double points = 0;
  std::vector<Insert> inserts;
  std::map<std::size_t, double> unread;  // entities of a kind GDAL does not read, by kind (DxfScan::unread)
};

// The kinds of record the count tells apart.
enum class RecordKind {
  None, Polyline, Vertex, Attrib, Seqend, Arc, Circle, Ellipse, Spline, Insert, Dimension, Other
};

// A record's kind from its type, in any letter case as GDAL reads it. Told
// apart by length first: most records (LINE, TEXT) are none of these.
RecordKind KindOf(std::string_view type) {
  using K = std::pair<std::string_view, RecordKind>;
  constexpr K kSix[] = {{"VERTEX", RecordKind::Vertex}, {"INSERT", RecordKind::Insert},
                        {"SEQEND", RecordKind::Seqend}, {"ATTRIB", RecordKind::Attrib},
                        {"CIRCLE", RecordKind::Circle}, {"SPLINE", RecordKind::Spline}};
  const auto one = [&](const K& k) { return DxfPairs::SameWord(type, k.first) ? k.second : RecordKind::Other; };
  switch (type.size()) {
    case 0: return RecordKind::None;
    case 3: return one({"ARC", RecordKind::Arc});
    case 6:
      for (const K& k : kSix)
        if (DxfPairs::SameWord(type, k.first)) return k.second;
      return RecordKind::Other;
    case 7: return one({"ELLIPSE", RecordKind::Ellipse});
    case 8: return one({"POLYLINE", RecordKind::Polyline});
    case 9: return one({"DIMENSION", RecordKind::Dimension});
    default: return RecordKind::Other;
  }
}

// The records that follow an entity as its parts until a SEQEND: a
// POLYLINE's VERTEX records, the ATTRIB records of an INSERT whose group 66
// is 1. GDAL reads such a run until its SEQEND whatever comes between: one
// without its SEQEND would take the entities after it.
enum class Run { None, Vertices, Attributes };

// One entity record being read.
struct Record {
  RecordKind kind = RecordKind::None;  // from the record's type
  // Group 2 of an INSERT or a DIMENSION: the last one given, as GDAL takes
  // it. An INSERT without one inserts the block named "" as GDAL does.
  std::string block;
  bool named = false;
  double columns = 1, rows = 1;
  bool attributes = false;  // an INSERT's group 66 is 1: ATTRIB records follow
  double vertices = 0;  // groups 10 and 11
  double bulges = 0;    // groups 42: arcs between polyline vertices
  // A spline's lines: whether it has control points (10), the code lines of
  // its fit points (11, 21, 31), the value line of its degree (71) and the
  // code lines of its knot and control point counts (72, 73).
  bool controlPoints = false;
  std::vector<std::string_view> fitCodes;
  std::string_view degree;
  bool hasDegree = false;
  std::vector<std::string_view> countCodes;

  // Back to a record not yet read, in place: one is read for every entity.
  void Reset() {
    kind = RecordKind::None;
    block.clear();
    named = false;
    columns = rows = 1;
    attributes = false;
    vertices = bulges = 0;
    controlPoints = false;
    fitCodes.clear();
    degree = {};
    hasDegree = false;
    countCodes.clear();
  }
};

// Group codes of coordinates: x, y and z of up to nine points.
bool IsCoordinate(int code) {
  return (code >= 10 && code <= 18) || (code >= 20 && code <= 28) || (code >= 30 && code <= 37);
}

// Whether a value reads whole as a decimal number (a sign, digits with at
// most one point, an exponent), blanks around it allowed. Read a character
// at a time: every coordinate of the file passes here.
bool IsNumber(std::string_view value) {
  value = DxfPairs::Trim(value);
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
    return i - from;
  };
  const auto sign = [&] {
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  };
  sign();
  std::size_t mantissa = digits();
  if (i < value.size() && value[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < value.size() && (value[i] == 'e' || value[i] == 'E')) {
    ++i;
    sign();
    if (digits() == 0) return false;
  }
  return i == value.size();
}

// A spline given by fit points only, read by GDAL as the polyline through
// them: the fit points become the control points of a spline of degree 1
// (whose knots GDAL computes when none are given), and the counts that no
// longer hold become comments.
void ShapeFitSpline(const Record& r, const char* base, std::vector<DxfLineEdit>& edits) {
  if (r.kind != RecordKind::Spline || r.controlPoints || r.fitCodes.size() < 4 || !r.hasDegree) return;
  auto edit = [&](std::string_view line, std::string text) {
    edits.push_back({static_cast<std::size_t>(line.data() - base), line.size(), std::move(text)});
  };
  for (const std::string_view code : r.fitCodes) {
    int n = 0;
    DxfPairs::ParseInt(code, n);
    edit(code, std::to_string(n - 1));
  }
  edit(r.degree, "1");
  for (const std::string_view code : r.countCodes) edit(code, "999");
}

// The longest line GDAL reads: past about a megabyte it stops reading the
// section there ("Line N is too long"). A longer value is cut to this, at a
// character's start.
constexpr std::size_t kLongestValue = 1'000'000;

void CutLongValue(std::string_view value, const char* base, std::vector<DxfLineEdit>& edits) {
  std::size_t cut = kLongestValue;
  for (int back = 0; back < 3 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80; ++back) --cut;
  edits.push_back({static_cast<std::size_t>(value.data() - base), value.size(), std::string(value.substr(0, cut))});
}

// A count of an INSERT's columns or rows as GDAL reads it (atoi). GDAL
// stops reading the section at a count of 0 or less; drawing programs take
// it as 1, and so it is rewritten.
double InsertCount(std::string_view value, const char* base, std::vector<DxfLineEdit>& edits) {
  const int n = DxfPairs::GdalCode(value);
  if (n > 0) return n;
  edits.push_back({static_cast<std::size_t>(value.data() - base), value.size(), "1"});
  return 1;
}

// A SEQEND record put in before the record whose code line is given, in the
// line end the file uses there: the run before it ends where drawing
// programs end it, and the entities after it are read as entities.
void EndRunBefore(std::string_view codeLine, std::string_view whole, std::vector<DxfLineEdit>& edits) {
  const auto at = static_cast<std::size_t>(codeLine.data() - whole.data());
  const std::size_t end = at + codeLine.size();
  const std::string eol =
      end < whole.size() ? std::string(whole.substr(end, DxfPairs::EndLength(whole.data() + end, whole.data() + whole.size())))
                         : "\n";
  edits.push_back({at, 0, "0" + eol + "SEQEND" + eol});
}

// Counts an entity of a kind GDAL does not read in the content it belongs
// to; `kinds` holds every such kind in order of first appearance.
// A kind no program writes (too long, or of other characters than
// capitals, digits and underscores), and any past the first hundred, is
// counted as OTHER: the notice names kinds, not what a damaged file holds.
void CountUnread(std::string_view type, std::vector<DxfScan::KindCount>& kinds, Content& to) {
  constexpr std::size_t kLongestKind = 32, kMostKinds = 100;
  std::string kind(type.substr(0, kLongestKind + 1));
  for (char& c : kind) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  const bool named = kind.size() <= kLongestKind && std::all_of(kind.begin(), kind.end(), [](char c) {
                       return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
                     });
  if (!named) kind = "OTHER";
  std::size_t i = 0;
  while (i < kinds.size() && kinds[i].kind != kind) ++i;
  if (i == kinds.size() && kinds.size() >= kMostKinds) return CountUnread("OTHER", kinds, to);
  if (i == kinds.size()) kinds.push_back({std::move(kind), 0});
  to.unread[i] = Capped(to.unread[i] + 1);
}

// Adds a finished record to the content it belongs to.
void AddRecord(const Record& r, Content& to) {
  if (r.kind == RecordKind::None || r.kind == RecordKind::Seqend) return;
  if (r.kind == RecordKind::Vertex) {
    // A vertex of the polyline before it.
    to.points = Capped(to.points + 1 + r.bulges * kCurvePoints);
    return;
  }
  double points = std::max(r.vertices, 1.0) + r.bulges * kCurvePoints;
  if (r.kind == RecordKind::Arc || r.kind == RecordKind::Circle || r.kind == RecordKind::Ellipse)
    points = kCurvePoints;
  if (r.kind == RecordKind::Spline) points = r.vertices * kSplinePointsPerVertex;
  to.entities = Capped(to.entities + 1);
  to.points = Capped(to.points + points);
  if (r.kind == RecordKind::Insert || (r.kind == RecordKind::Dimension && r.named)) {
    const double copies =
        r.kind == RecordKind::Insert ? Capped(std::max(r.columns, 1.0) * std::max(r.rows, 1.0)) : 1.0;
    to.inserts.push_back({r.block, copies});
  }
}

struct Totals {
  double entities = 0, points = 0;
  std::map<std::size_t, double> unread;
};

// Every block's content with its inserts expanded, depth first without
// recursion (a chain of blocks can be as long as the file allows). An insert
// of a block that is being expanded (a block inserting itself, at any depth)
// and of a block that does not exist adds nothing.
class Expansion {
 public:
  explicit Expansion(const std::map<std::string, Content, std::less<>>& blocks) : blocks_(blocks) {}

  Totals Of(const Content& top) {
    Totals sum{top.entities, top.points, top.unread};
    for (const Insert& insert : top.inserts) Add(sum, insert, Expanded(insert.block));
    return sum;
  }

 private:
  enum class State { Open, Done };
  struct Frame {
    const std::string* name;
    const Content* content;
    std::size_t next = 0;
    Totals sum;
  };

  static void Add(Totals& sum, const Insert& insert, const Totals& block) {
    sum.entities = Capped(sum.entities + Capped(insert.copies * block.entities));
    sum.points = Capped(sum.points + Capped(insert.copies * block.points));
    for (const auto& [kind, count] : block.unread) sum.unread[kind] = Capped(sum.unread[kind] + Capped(insert.copies * count));
  }

  Totals Expanded(const std::string& name) {
    if (const auto done = totals_.find(name); done != totals_.end()) return done->second;
    const auto root = blocks_.find(name);
    if (root == blocks_.end()) return {};
    std::vector<Frame> stack;
    Open(stack, root->first, root->second);
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.content->inserts.size()) {
        totals_[*f.name] = f.sum;
        state_[*f.name] = State::Done;
        const Totals finished = f.sum;
        stack.pop_back();
        if (!stack.empty()) {
          Frame& parent = stack.back();
          Add(parent.sum, parent.content->inserts[parent.next], finished);
          ++parent.next;
        }
        continue;
      }
      const Insert& insert = f.content->inserts[f.next];
      const auto child = blocks_.find(insert.block);
      const auto state = state_.find(insert.block);
      if (child == blocks_.end() || (state != state_.end() && state->second == State::Open)) {
        ++f.next;  // missing, or inserting itself
        continue;
      }
      if (state != state_.end()) {
        Add(f.sum, insert, totals_[insert.block]);
        ++f.next;
        continue;
      }
      Open(stack, child->first, child->second);
    }
    return totals_[name];
  }

  void Open(std::vector<Frame>& stack, const std::string& name, const Content& content) {
    state_[name] = State::Open;
    stack.push_back({&name, &content, 0, {content.entities, content.points, content.unread}});
  }

  const std::map<std::string, Content, std::less<>>& blocks_;
  std::map<std::string, State, std::less<>> state_;
  std::map<std::string, Totals, std::less<>> totals_;
};

// The places the ENTITIES section may be cut at (DxfScan::entityCuts),
// noted as the section is read.
class EntityCuts {
 public:
  explicit EntityCuts(std::size_t bytes) : spacing_(std::max<std::size_t>(bytes / 48, 1)) {}
  void SectionOpened() { ++sections_; }
  // A record that begins an entity of its own.
  void Record(std::size_t at, long line) {
    if (ended_ || (!places_.empty() && at < next_)) return;
    places_.push_back({at, line});
    next_ = at + spacing_;
  }
  void SectionEnded(std::size_t at, long line) {
    if (ended_) return;
    places_.push_back({at, line});
    ended_ = true;
  }
  std::vector<DxfScan::Place> Take() {
    if (sections_ != 1 || !ended_ || places_.size() < 2) return {};
    return std::move(places_);
  }

 private:
  std::size_t spacing_;
  std::size_t next_ = 0;
  int sections_ = 0;
  bool ended_ = false;
  std::vector<DxfScan::Place> places_;
};

// Whether a value names one of a DXF's sections.
bool IsSectionName(std::string_view word) {
  constexpr std::string_view kNames[] = {"HEADER",  "CLASSES", "TABLES",         "BLOCKS",
                                         "ENTITIES", "OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](std::string_view n) { return DxfPairs::SameWord(word, n); });
}

}  // namespace

DxfScan ScanDxf(std::string_view whole) {
  DxfScan scan;
  DxfPairs pairs(DxfPairs::AfterByteOrderMark(whole));
  // A damaged code is counted past as GDAL reads it: the file is refused
  // for its damage, but a bomb behind a damaged line is told as a bomb.
  pairs.ReadCodesAsGdal();
  int code = 0;
  std::string_view value;
  enum class Section { None, Header, Blocks, Entities, Other } section = Section::None;
  bool sectionName = false;  // the next pair names the section
  std::string variable;      // the header variable being read
  std::map<std::string, Content, std::less<>> blocks;
  Content top;
  Content* block = nullptr;  // the block being read
  bool blockHeader = false;  // inside a BLOCK record, before its entities
  std::string blockName;     // its name: the last group 2 of the record
  Record record;
  Run run = Run::None;       // the run of parts being read
  const char* const base = whole.data();
  EntityCuts cuts(whole.size());
  auto finish = [&] {
    Content* to = section == Section::Entities ? &top : block;
    if (to) AddRecord(record, *to);
    ShapeFitSpline(record, base, scan.edits);
    record.Reset();
  };
  // The first line where the file is not what a DXF holds there: a section
  // without its name, a section's name without its SECTION before it.
  long damage = 0;
  bool afterSection = false;  // the pair before was a SECTION
  bool any = false;
  bool entitiesSection = false;  // an ENTITIES section was opened
  long endLine = 0;              // the line of the end mark
  std::size_t readTo = whole.size();  // the end of what GDAL reads: past the end mark, when there is one
  bool endInSection = false;     // the end mark stands in a section not ended
  while (pairs.Next(code, value)) {
    any = true;
    if (value.size() > kLongestValue) CutLongValue(value, base, scan.edits);
    const std::string_view word = DxfPairs::Trim(value);
    if (sectionName) {
      sectionName = false;
      // A section is named by the pair after its SECTION record.
      if (code != 2) {
        if (damage == 0) damage = pairs.LinesRead() - 1;
        section = Section::Other;
        if (code == 0 && DxfPairs::SameWord(word, "EOF")) break;
        continue;
      }
      section = DxfPairs::SameWord(word, "HEADER")     ? Section::Header
                : DxfPairs::SameWord(word, "BLOCKS")   ? Section::Blocks
                : DxfPairs::SameWord(word, "ENTITIES") ? Section::Entities
                                                       : Section::Other;
      entitiesSection = entitiesSection || section == Section::Entities;
      if (section == Section::Entities) cuts.SectionOpened();
      continue;
    }
    // A section's name outside every section, after no SECTION (of any
    // code: GDAL follows one written with another code), lost its SECTION.
    if (section == Section::None && damage == 0 && code == 2 && !afterSection && IsSectionName(word))
      damage = pairs.LinesRead() - 1;
    afterSection = DxfPairs::SameWord(word, "SECTION");
    if ((section == Section::Blocks || section == Section::Entities) && IsCoordinate(code) && !IsNumber(value))
      scan.edits.push_back({static_cast<std::size_t>(value.data() - base), value.size(), "nan"});
    if (code == 0) {
      if (section == Section::Blocks && blockHeader) {
        // The BLOCK record ends: its entities follow. A block of the same
        // name again is read into the same content (GDAL keeps one).
        block = &blocks[blockName];
        blockHeader = false;
      }
      const bool entities = section == Section::Blocks || section == Section::Entities;
      const RecordKind kind = entities ? KindOf(word) : RecordKind::None;
      if (entities) {
        if (record.kind == RecordKind::Polyline) run = Run::Vertices;
        if (record.kind == RecordKind::Insert && record.attributes) run = Run::Attributes;
        finish();
        if (run != Run::None && kind != (run == Run::Vertices ? RecordKind::Vertex : RecordKind::Attrib)) {
          if (kind != RecordKind::Seqend) EndRunBefore(pairs.CodeLine(), whole, scan.edits);
          run = Run::None;
        }
      }
      if (section == Section::Entities) {
        const auto at = static_cast<std::size_t>(pairs.CodeLine().data() - base);
        const long line = pairs.LinesRead() - 1;
        if (DxfPairs::SameWord(word, "ENDSEC")) {
          cuts.SectionEnded(at, line);
        } else if (run == Run::None && kind != RecordKind::Vertex && kind != RecordKind::Attrib &&
                   kind != RecordKind::Seqend) {
          cuts.Record(at, line);
        }
      }
      if (DxfPairs::SameWord(word, "EOF")) {
        scan.whole = true;
        endLine = pairs.LinesRead();
        readTo = static_cast<std::size_t>(value.data() + value.size() - base);
        endInSection = section != Section::None;
        break;
      }
      if (DxfPairs::SameWord(word, "SECTION")) {
        sectionName = true;
        block = nullptr;
        continue;
      }
      if (DxfPairs::SameWord(word, "ENDSEC")) {
        section = Section::None;
        block = nullptr;
        continue;
      }
      if (section == Section::Blocks) {
        if (DxfPairs::SameWord(word, "BLOCK")) {
          blockHeader = true;
          blockName.clear();
          block = nullptr;
          continue;
        }
        if (DxfPairs::SameWord(word, "ENDBLK")) {
          blockHeader = false;
          block = nullptr;
          continue;
        }
      }
      if (entities) record.kind = kind;
      if (Content* to = section == Section::Entities ? &top : block;
          to && kind == RecordKind::Other && !GdalReadsDxfKind(word) && !DxfPairs::SameWord(word, "VIEWPORT"))
        CountUnread(word, scan.unread, *to);
      continue;
    }
    switch (section) {
      case Section::Header:
        if (code == 9) {
          variable = std::string(word);
        } else if (variable == "$ACADVER" && code == 1) {
          scan.version = std::string(word);
        } else if (variable == "$DWGCODEPAGE" && code == 3) {
          scan.codepage = std::string(word);
        }
        break;
      case Section::Blocks:
        if (blockHeader) {
          // The last name of a BLOCK record is the block's, as GDAL takes
          // it; a record without one names the block "".
          if (code == 2) blockName = GdalName(value);
          break;
        }
        [[fallthrough]];
      case Section::Entities:
        if (record.kind == RecordKind::Spline) {
          if (code == 10) record.controlPoints = true;
          if (code == 11 || code == 21 || code == 31) record.fitCodes.push_back(pairs.CodeLine());
          if (code == 71) {
            record.degree = value;
            record.hasDegree = true;
          }
          if (code == 72 || code == 73) record.countCodes.push_back(pairs.CodeLine());
        }
        if (code == 10 || code == 11) {
          record.vertices += 1;
        } else if (code == 42) {
          record.bulges += 1;
        } else if (code == 2) {
          record.block = GdalName(value);
          record.named = true;
        } else if (record.kind == RecordKind::Insert && (code == 70 || code == 71)) {
          (code == 70 ? record.columns : record.rows) = InsertCount(value, base, scan.edits);
        } else if (record.kind == RecordKind::Insert && code == 66) {
          record.attributes = DxfPairs::GdalCode(value) == 1;
        }
        break;
      case Section::None:
      case Section::Other:
        break;
    }
  }
  if (section == Section::Blocks || section == Section::Entities) finish();
  // Text when it reads as pairs from its start; a damaged code makes it
  // not whole, whatever was read after it.
  // A NUL byte before the end mark ends GDAL's reading there, wherever it
  // stands (in a value, after a record's type): the rest of the section
  // would be lost. A file holding one in its first line is no DXF text.
  const void* const nul = std::memchr(whole.data(), '\0', readTo);
  const long nulLine = nul ? DxfPairs::LineAt(whole, static_cast<std::size_t>(static_cast<const char*>(nul) - base)) : 0;
  scan.text = any && pairs.BadLine() != 1 && nulLine != 1;
  // The first damage tells where the file is damaged.
  for (const long line : {nulLine, pairs.Bad() ? pairs.BadLine() : 0L})
    if (line > 0 && (damage == 0 || line < damage)) damage = line;
  if (damage > 0) {
    scan.whole = false;
    scan.damagedLine = damage;
  } else if (scan.whole && (!entitiesSection || endInSection)) {
    // A drawing holds an ENTITIES section, and every section ends before
    // the end mark: without one GDAL reads on past the end mark looking for
    // it, and in a section not ended it reads the end mark as one more
    // record of the section.
    scan.whole = false;
    scan.damagedLine = endLine;
  }
  // A last line ended by CR alone is ended by CR LF, the same line end to
  // every reader: GDAL's reader, which reads on past the end mark of some
  // damaged files, does not come back from the end of a file after a lone
  // CR, and fails at once after CR LF.
  // (LF CR is one line end, as GDAL reads it.)
  const bool loneCr = !whole.empty() && whole.back() == '\r' && (whole.size() < 2 || whole[whole.size() - 2] != '\n');
  if (loneCr) scan.edits.push_back({whole.size(), 0, "\n"});
  if (scan.whole) scan.entityCuts = cuts.Take();
  const Totals totals = Expansion(blocks).Of(top);
  scan.entities = totals.entities;
  scan.points = totals.points;
  for (std::size_t kind = 0; kind < scan.unread.size(); ++kind) {
    const auto it = totals.unread.find(kind);
    scan.unread[kind].count = it == totals.unread.end() ? 0 : it->second;
  }
  return scan;
}

std::string EditedDxf(std::string_view content, const std::vector<DxfLineEdit>& edits) {
  std::vector<DxfLineEdit> sorted = edits;
  // A record put in (nothing replaced) goes before a line edited at the
  // same place.
  std::sort(sorted.begin(), sorted.end(), [](const DxfLineEdit& a, const DxfLineEdit& b) {
    return a.at != b.at ? a.at < b.at : a.length < b.length;
  });
  std::string out;
  out.reserve(content.size() + 3 * sorted.size());
  std::size_t from = 0;
  for (const DxfLineEdit& e : sorted) {
    if (e.at < from || e.at + e.length > content.size()) continue;
    out.append(content.substr(from, e.at - from));
    out += e.text;
    from = e.at + e.length;
  }
  out.append(content.substr(from));
  return out;
}

std::string DxfTextEncoding(const DxfScan& scan) {
  // Versions are "AC" and four digits; AC1021 is AutoCAD 2007.
  const std::string& v = scan.version;
  if (v.size() == 6 && v.compare(0, 2, "AC") == 0 && v.compare(2, 4, "1021") >= 0 &&
      std::all_of(v.begin() + 2, v.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "UTF-8";
  // "ANSI_1252" is the Windows code page 1252, quotes, dashes and the euro
  // sign (0x80-0x9F) included, as "ANSI_1250" is code page 1250.
  std::string page(DxfPairs::Trim(scan.codepage));
  for (char& c : page) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  constexpr std::string_view kAnsi = "ANSI_";
  if (page.size() > kAnsi.size() && page.size() <= kAnsi.size() + 5 && page.compare(0, kAnsi.size(), kAnsi) == 0 &&
      std::all_of(page.begin() + kAnsi.size(), page.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "CP" + page.substr(kAnsi.size());
  return "";
}

}  // namespace korvalo::viewer
