#include "platform/viewer/dxf_parts.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "platform/viewer/drawing_files.h"
#include "platform/viewer/dxf_pairs.h"
#include "platform/viewer/read_process.h"
#include "platform/viewer/reader.h"
#include "support/temp_folder.h"

namespace korvalo::viewer {
namespace {

using namespace testing;

void Append(Pairs& to, const Pairs& more) { to.insert(to.end(), more.begin(), more.end()); }

Pairs Polyline(const std::string& handle, const std::string& layer, double x, int vertices) {
  Pairs p{{0, "POLYLINE"}, {5, handle}, {100, "AcDbEntity"}, {8, layer}, {100, "AcDb2dPolyline"}, {66, "1"},
          {10, "0"},       {20, "0"},   {30, "0"}};
  for (int k = 0; k < vertices; ++k)
    Append(p, {{0, "VERTEX"}, {8, layer}, {100, "AcDbVertex"}, {10, std::to_string(x + k)}, {20, std::to_string(k * k)},
               {30, "0"}});
  Append(p, {{0, "SEQEND"}, {8, layer}});
  return p;
}

Pairs InsertWithAttribute(const std::string& block, double x, const std::string& value) {
  return {{0, "INSERT"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockReference"}, {66, "1"}, {2, block},
          {10, std::to_string(x)}, {20, "0"}, {30, "0"},
          {0, "ATTRIB"}, {8, "0"}, {10, std::to_string(x)}, {20, "0"}, {30, "0"}, {40, "1"}, {1, value}, {2, "TAG"},
          {70, "0"},
          {0, "SEQEND"}, {8, "0"}};
}

// A spline GDAL cannot shape: it says so with the line, and leaves it out.
Pairs BadSpline(const std::string& handle) {
  return {{0, "SPLINE"}, {5, handle}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbSpline"}, {70, "8"}, {71, "3"},
          {73, "2"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "2"}, {30, "0"}};
}

// Every kind of record a part must keep whole, many times over, with
// layers that first come late, entities left out and texts.
std::string MixedPlat(int count, const char* eol = "\n") {
  Pairs entities;
  for (int i = 0; i < count; ++i) {
    const std::string handle = std::to_string(0x100 + i);
    const std::string late = "Late " + std::to_string(i * 7 / count);
    switch (i % 9) {
      case 0: Append(entities, Line(handle, "0", i, 0, i + 5, 3)); break;
      case 1: Append(entities, Polyline(handle, i % 2 ? "Lot Lines" : late, i, 2 + i % 4)); break;
      case 2: Append(entities, InsertWithAttribute("MARK", i, "A" + handle)); break;
      case 3: Append(entities, Text(handle, late, i, 1, 2.5, 30, "N45%%d30'15\"E " + handle)); break;
      case 4: Append(entities, MText(handle, "Lot Lines", i, 2, 1, "{\\A1;Lot " + handle + "}\\P100.00")); break;
      case 5: Append(entities, Line(handle, late, 1e300, 0, i, 1)); break;  // left out
      case 6: Append(entities, Insert("SELF", i, 0)); break;                 // told once per insert
      case 7: Append(entities, Line(handle, "L" + std::to_string(i % 40), i, 1, i, 9)); break;
      default:
        // Only in the last tenth: the first error GDAL tells comes late.
        Append(entities, i > count * 9 / 10 ? BadSpline(handle) : Line(handle, "0", 0, i, 1, i));
        break;
    }
  }
  const Pairs blocks = Join({Block("MARK", Line("B1", "0", 0, 0, 1, 1)), Block("SELF", Insert("SELF", 1, 1))});
  const Pairs tables = Section("TABLES", LayerTable({{"0", 7, 0}, {"Lot Lines", 1, 0}, {"Off", -3, 0}}));
  return DxfText(Join({Header("AC1015", "ANSI_1252"), tables, Section("BLOCKS", blocks), Section("ENTITIES", entities)}),
                 eol) +
         Eof(eol);
}

// The lines of a text, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The places the scan gives fall between whole entities: at the section's
// first record, before records that begin an entity, and at its end mark;
// each place's offset and line are the same line.
TEST(DxfParts, TheScanCutsOnlyBetweenWholeEntities) {
  for (const char* eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    const std::string content = MixedPlat(300, eol);
    const DxfScan scan = ScanDxf(content);
    ASSERT_TRUE(scan.whole);
    ASSERT_GE(scan.entityCuts.size(), 10u);
    const std::vector<std::string_view> lines = Lines(content);
    for (std::size_t k = 0; k < scan.entityCuts.size(); ++k) {
      const DxfScan::Place p = scan.entityCuts[k];
      SCOPED_TRACE(p.line);
      ASSERT_GT(p.line, 2);
      ASSERT_LT(static_cast<std::size_t>(p.line), lines.size());
      EXPECT_EQ(std::count(content.begin(), content.begin() + static_cast<long>(p.at), '\n'), p.line - 1);
      EXPECT_EQ(DxfPairs::Trim(lines[static_cast<std::size_t>(p.line - 1)]), "0");
      const std::string_view type = lines[static_cast<std::size_t>(p.line)];
      EXPECT_TRUE(type != "VERTEX" && type != "ATTRIB" && type != "SEQEND") << type;
      if (k == 0) {
        EXPECT_EQ(lines[static_cast<std::size_t>(p.line - 2)], "ENTITIES");
      } else {
        EXPECT_GT(p.at, scan.entityCuts[k - 1].at);
      }
      if (k + 1 == scan.entityCuts.size()) {
        EXPECT_EQ(type, "ENDSEC");
      }
    }
  }
  // No places where the section cannot be read apart safely.
  const Pairs line = Line("1", "0", 0, 0, 1, 1);
  const struct {
    const char* label;
    std::string content;
  } none[] = {
      {"two ENTITIES sections",
       DxfText(Join({Header("AC1015"), Section("ENTITIES", line), Section("ENTITIES", line)})) + Eof()},
      {"an empty section", DxfText(Join({Header("AC1015"), Section("ENTITIES", {})})) + Eof()},
      {"cut off", DxfText(Join({Header("AC1015"), Section("ENTITIES", line)}))},
  };
  for (const auto& c : none) EXPECT_TRUE(ScanDxf(c.content).entityCuts.empty()) << c.label;
}

TEST(DxfParts, PartsFollowTheSizeAndTheProcessors) {
  const std::size_t kb = 1024;
  const struct {
    std::size_t bytes;
    unsigned threads;
    std::size_t parts;
  } cases[] = {{100 * kb, 8, 1}, {1024 * kb, 1, 1}, {1024 * kb, 0, 1}, {600 * kb, 8, 2},
               {1024 * kb, 8, kMostParts}, {40'000 * kb, 2, 2}};
  for (const auto& c : cases) EXPECT_EQ(PartsToRead(c.bytes, c.threads), c.parts) << c.bytes << " " << c.threads;
}

// Every line of every part is the whole file's line it names, and the
// parts' records together are the section's, each once.
TEST(DxfParts, EveryLineOfAPartIsTheLineItNames) {
  for (const char* eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    const std::string content = MixedPlat(300, eol);
    const DxfScan scan = ScanDxf(content);
    const std::vector<DxfScan::Place> cuts = PartCuts(scan.entityCuts, 3);
    ASSERT_EQ(cuts.size(), 4u);
    EXPECT_EQ(cuts.front().at, scan.entityCuts.front().at);
    EXPECT_EQ(cuts.back().at, scan.entityCuts.back().at);
    const std::vector<std::string_view> whole = Lines(content);
    std::string records;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_LT(cuts[i].at, cuts[i + 1].at);
      const std::string part = PartContent(content, cuts, i);
      records += part.substr(cuts.front().at, cuts[i + 1].at - cuts[i].at);
      EXPECT_TRUE(ScanDxf(part).whole);
      const std::vector<std::string_view> lines = Lines(part);
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const long line = WholeLine(cuts, i, static_cast<long>(k + 1));
        ASSERT_GE(line, 1);
        ASSERT_LE(static_cast<std::size_t>(line), whole.size());
        ASSERT_EQ(lines[k], whole[static_cast<std::size_t>(line - 1)]) << "line " << k + 1;
      }
    }
    EXPECT_EQ(records, content.substr(cuts.front().at, cuts.back().at - cuts.front().at));
  }
  // Fewer places than parts give fewer parts; none give none.
  const std::vector<DxfScan::Place> two = {{10, 3}, {50, 9}};
  EXPECT_EQ(PartCuts(two, 4).size(), 2u);
  EXPECT_TRUE(PartCuts({}, 4).empty());
}

Drawing PartDrawing(const std::vector<std::string>& layers) {
  Drawing d;
  for (const std::string& name : layers) d.layers.push_back(Layer{name, 7, kLayerShown});
  return d;
}

void AddEntity(Drawing& d, int layer, double x, const std::string& handle, const std::string& text = {}) {
  Entity e;
  e.kind = text.empty() ? EntityKind::Line : EntityKind::Text;
  e.layer = layer;
  e.firstPoint = static_cast<std::uint32_t>(d.xs.size());
  e.pointCount = 2;
  d.xs.insert(d.xs.end(), {x, x + 1});
  d.ys.insert(d.ys.end(), {0, 1});
  if (!text.empty()) {
    e.text = static_cast<std::uint32_t>(d.texts.size());
    d.texts.push_back(text);
  }
  d.KeepHandle(e, handle);
  e.box.Add(x, 0);
  e.box.Add(x + 1, 1);
  d.extents.Add(e.box);
  d.entities.push_back(e);
}

// A part's entities keep their own points, texts, handles and layers in the
// joined drawing; layers new to it come in the order they first come.
TEST(DxfParts, AJoinedPartKeepsWhatItsEntitiesName) {
  Drawing d = PartDrawing({"0", "Lot Lines", "X"});
  AddEntity(d, 2, 0, "A1", "first");
  d.leftOut = 1;
  d.leftOutKinds = {"LINE"};
  d.leftOutKindCounts = {1};
  Drawing part = PartDrawing({"0", "Lot Lines", "Y", "X"});
  AddEntity(part, 3, 10, "B1");
  AddEntity(part, 2, 20, "B22", "second");
  AddEntity(part, 1, 30, "", "third");
  part.leftOut = 3;
  part.leftOutKinds = {"SPLINE", "LINE"};
  part.leftOutKindCounts = {1, 2};
  JoinPart(d, std::move(part), 2);

  ASSERT_EQ(d.layers.size(), 4u);
  EXPECT_EQ(d.layers[2].name, "X");
  EXPECT_EQ(d.layers[3].name, "Y");
  ASSERT_EQ(d.entities.size(), 4u);
  const std::tuple<int, double, std::string, std::string> expected[] = {
      {2, 0, "A1", "first"}, {2, 10, "B1", ""}, {3, 20, "B22", "second"}, {1, 30, "", "third"}};
  for (std::size_t i = 0; i < d.entities.size(); ++i) {
    SCOPED_TRACE(i);
    const Entity& e = d.entities[i];
    EXPECT_EQ(e.layer, std::get<0>(expected[i]));
    EXPECT_EQ(d.xs[e.firstPoint], std::get<1>(expected[i]));
    EXPECT_EQ(d.xs[e.firstPoint + 1], std::get<1>(expected[i]) + 1);
    EXPECT_EQ(d.HandleOf(e), std::get<2>(expected[i]));
    EXPECT_EQ(d.TextOf(e), std::get<3>(expected[i]));
  }
  EXPECT_EQ(d.extents.xmax, 31);
  EXPECT_EQ(d.leftOut, 4);
  EXPECT_EQ(d.leftOutKinds, (std::vector<std::string>{"LINE", "SPLINE"}));
  EXPECT_EQ(d.leftOutKindCounts, (std::vector<long>{3, 1}));
  EXPECT_EQ(d.parts, 2);
}

auto Fields(const Entity& e) {
  return std::tie(e.kind, e.layer, e.colour, e.rgb, e.firstPoint, e.pointCount, e.text, e.x, e.y, e.height, e.angle,
                  e.anchor, e.columns, e.lines, e.handleAt, e.handleSize, e.box.xmin, e.box.ymin, e.box.xmax,
                  e.box.ymax, e.box.empty, e.filled);
}

// The processors of this process set to every one the system has online
// for the object's time (a reader started meanwhile is given them), then
// set back.
class EveryProcessor {
 public:
  EveryProcessor() {
    CPU_ZERO(&before_);
    kept_ = ::sched_getaffinity(0, sizeof before_, &before_) == 0;
    cpu_set_t all;
    CPU_ZERO(&all);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    for (long cpu = 0; cpu < online && cpu < CPU_SETSIZE; ++cpu) CPU_SET(static_cast<int>(cpu), &all);
    ::sched_setaffinity(0, sizeof all, &all);
    cpu_set_t now;
    CPU_ZERO(&now);
    if (::sched_getaffinity(0, sizeof now, &now) == 0) count_ = static_cast<unsigned>(CPU_COUNT(&now));
  }
  ~EveryProcessor() {
    if (kept_) ::sched_setaffinity(0, sizeof before_, &before_);
  }
  EveryProcessor(const EveryProcessor&) = delete;
  EveryProcessor& operator=(const EveryProcessor&) = delete;
  unsigned Count() const { return count_; }

 private:
  cpu_set_t before_;
  bool kept_ = false;
  unsigned count_ = 1;
};

// A drawing large enough to be read in parts is read in as many parts as
// its size and the reader's processors give, and is the drawing read
// whole: the same file ended by a lone CR is edited before it is read, and
// an edited file is read whole. The reader is one started for the read,
// given every processor of the machine.
TEST(DxfParts, ALargeDrawingReadInPartsIsTheDrawingReadWhole) {
  const EveryProcessor processors;
  if (processors.Count() < 2) GTEST_SKIP() << "one processor: every drawing is read whole";
  const std::string content = MixedPlat(9000);
  ASSERT_GT(content.size(), 4 * kLeastPartBytes);
  const std::size_t expectedParts = PartsToRead(content.size(), processors.Count());
  ASSERT_GT(expectedParts, 1u);
  TempFolder dir;
  const std::string inParts = dir.File("parts.dxf"), whole = dir.File("whole.dxf");
  WriteFile(inParts, content);
  WriteFile(whole, content.substr(0, content.size() - 1) + "\r");
  // The parts are under test, not the time: the bound lies far past any
  // machine's read (the sanitizer build on a busy machine took longer than
  // the program's own bound for this file).
  constexpr double kAmpleSeconds = 600.0;
  const auto read = [](const std::string& path) {
    ReadResult result = RunReader(ReaderProgram(), kReadDrawingMode, path, kAmpleSeconds);
    if (result.error) ADD_FAILURE() << result.error->description;
    return std::move(result.drawing);
  };
  const Drawing a = read(inParts), b = read(whole);
  EXPECT_EQ(a.parts, static_cast<long>(expectedParts));
  EXPECT_EQ(b.parts, 1);
  ASSERT_FALSE(a.entities.empty());

  ASSERT_EQ(a.layers.size(), b.layers.size());
  for (std::size_t i = 0; i < a.layers.size(); ++i) {
    EXPECT_EQ(a.layers[i].name, b.layers[i].name) << i;
    EXPECT_EQ(a.layers[i].colour, b.layers[i].colour) << i;
    EXPECT_EQ(a.layers[i].state, b.layers[i].state) << i;
  }
  ASSERT_EQ(a.entities.size(), b.entities.size());
  for (std::size_t i = 0; i < a.entities.size(); ++i) ASSERT_TRUE(Fields(a.entities[i]) == Fields(b.entities[i])) << i;
  EXPECT_EQ(a.xs, b.xs);
  EXPECT_EQ(a.ys, b.ys);
  EXPECT_EQ(a.texts, b.texts);
  EXPECT_EQ(a.handles, b.handles);
  EXPECT_EQ(a.leftOut, b.leftOut);
  EXPECT_GT(a.leftOut, 0);
  EXPECT_EQ(a.notShaped, b.notShaped);
  EXPECT_GT(a.notShaped, 0);
  EXPECT_EQ(a.blocksLeftOut, b.blocksLeftOut);
  EXPECT_EQ(a.leftOutKinds, b.leftOutKinds);
  EXPECT_EQ(a.leftOutKindCounts, b.leftOutKindCounts);
  EXPECT_EQ(a.tableLayers, b.tableLayers);
  EXPECT_EQ(a.extents.xmin, b.extents.xmin);
  EXPECT_EQ(a.extents.xmax, b.extents.xmax);
  EXPECT_EQ(a.extents.ymax, b.extents.ymax);
}

}  // namespace
}  // namespace korvalo::viewer
