// Drawings told truly by kind and shown whole or refused: tables drawn from
// the blocks that hold their drawn form, entities of kinds GDAL does not
// read named in the load notice, DGN v7 files cut off and DGN v8 files
// refused with their cause.

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <sched.h>

#include <cmath>
#include <map>
#include <tuple>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/viewer/dgn_check.h"
#include "platform/viewer/drawing_files.h"
#include "platform/viewer/dxf_kinds.h"
#include "platform/viewer/dxf_scan.h"
#include "platform/viewer/reader.h"
#include "support/temp_folder.h"

namespace korvalo::viewer {
namespace {

using namespace testing;
using ::testing::HasSubstr;

// One entity record of the kind, with a point, a second point and a text,
// in an AutoCAD 2000 drawing.
std::string OneOfKind(const std::string& kind) {
  const Pairs e{{0, kind}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                {11, "5"}, {21, "5"}, {31, "0"}, {40, "1"}, {1, "x"}};
  return DxfText(Join({Header("AC1015"), Section("ENTITIES", e)})) + Eof();
}

// The kinds GDAL's DXF reader says it passed over while it read the file.
std::set<std::string> KindsGdalIgnored(const std::string& content) {
  GDALAllRegister();
  std::set<std::string> ignored;
  CPLPushErrorHandlerEx(
      [](CPLErr, CPLErrorNum, const char* text) {
        auto* kinds = static_cast<std::set<std::string>*>(CPLGetErrorHandlerUserData());
        const std::string message = text ? text : "";
        if (message.find("gnoring") == std::string::npos) return;
        const std::size_t open = message.find('\''), close = message.rfind('\'');
        if (open != std::string::npos && close > open) kinds->insert(message.substr(open + 1, close - open - 1));
      },
      &ignored);
  CPLSetThreadLocalConfigOption("CPL_DEBUG", "ON");
  const std::string name = "/vsimem/kinds-test.dxf";
  std::string bytes = content;
  VSIFCloseL(VSIFileFromMemBuffer(name.c_str(), reinterpret_cast<GByte*>(bytes.data()), bytes.size(), FALSE));
  static const char* const kDxf[] = {"DXF", nullptr};
  if (GDALDatasetH ds = GDALOpenEx(name.c_str(), GDAL_OF_VECTOR, kDxf, nullptr, nullptr)) {
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) OGR_F_Destroy(f);
    GDALClose(ds);
  }
  VSIUnlink(name.c_str());
  CPLSetThreadLocalConfigOption("CPL_DEBUG", nullptr);
  CPLPopErrorHandler();
  return ignored;
}

// What the reader takes GDAL to read is what GDAL reads: every kind a
// drawing program writes, and one no program knows, in both letter cases.
TEST(DrawingKinds, TheKindsGdalReadsAreTheOnesItSaysItReads) {
  const char* const kinds[] = {
      "POINT", "LINE", "TEXT", "MTEXT", "ATTDEF", "LWPOLYLINE", "POLYLINE", "ELLIPSE", "ARC", "SPLINE",
      "HELIX", "CIRCLE", "INSERT", "DIMENSION", "HATCH", "SOLID", "TRACE", "3DFACE", "LEADER", "MLEADER",
      "MULTILEADER", "MLINE", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "WIPEOUT", "RAY", "XLINE",
      "TOLERANCE", "SHAPE", "IMAGE", "OLEFRAME", "OLE2FRAME", "3DSOLID", "REGION", "BODY", "SURFACE",
      "EXTRUDEDSURFACE", "MESH", "VIEWPORT", "ACAD_TABLE", "ACAD_PROXY_ENTITY", "LIGHT", "SUN",
      "PDFUNDERLAY", "DGNUNDERLAY", "DWFUNDERLAY", "POLYFACE", "SECTIONOBJECT", "line", "image"};
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    const bool ignored = KindsGdalIgnored(OneOfKind(kind)).count(kind) > 0;
    EXPECT_EQ(GdalReadsDxfKind(kind), !ignored);
  }
}

// A block B of the given records, inserted by the drawing as given.
std::string WithBlock(const Pairs& block, const Pairs& entities) {
  return DxfText(Join({Header("AC1015"), Section("BLOCKS", Block("B", block)), Section("ENTITIES", entities)})) +
         Eof();
}

Pairs Record(const std::string& kind) { return {{0, kind}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}; }

// Unread entities are counted once in the drawing and as often as their
// block is inserted, rows and columns too; a block never inserted, or one
// that inserts itself, adds nothing; viewports show the drawing and are not
// counted.
TEST(DrawingKinds, UnreadEntitiesAreCountedAsTheDrawingShowsThem) {
  struct Case {
    const char* label;
    std::string content;
    std::vector<std::pair<std::string, long>> counts;
  };
  const Pairs image = Record("IMAGE"), solid = Record("3DSOLID");
  const Case cases[] = {
      {"none", WithBlock(Line("2", "0", 0, 0, 1, 1), Join({Line("1", "0", 0, 0, 1, 1), Insert("B", 0, 0)})), {}},
      {"in the drawing, in file order", WithBlock({}, Join({solid, image, Record("region"), solid})),
       {{"3DSOLID", 2}, {"IMAGE", 1}, {"REGION", 1}}},
      {"a block inserted twice, once 3 by 2", WithBlock(image, Join({Insert("B", 0, 0), Insert("B", 9, 9, 3, 2)})),
       {{"IMAGE", 7}}},
      {"a block never inserted", WithBlock(image, Join({Line("1", "0", 0, 0, 1, 1)})), {}},
      {"a block inserting itself", WithBlock(Join({image, Insert("B", 1, 1)}), Insert("B", 0, 0)), {{"IMAGE", 1}}},
      {"viewports", WithBlock({}, Join({Record("VIEWPORT"), Record("OLE2FRAME")})), {{"OLE2FRAME", 1}}},
      // The notice names kinds, never what a damaged file holds.
      {"no kind's name", WithBlock({}, Join({Record(std::string(40, 'X')), Record("x y"), Record("ZZ_9")})),
       {{"OTHER", 2}, {"ZZ_9", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::pair<std::string, long>> counts;
    for (const DxfScan::KindCount& k : ScanDxf(c.content).unread)
      if (k.count > 0) counts.emplace_back(k.kind, static_cast<long>(k.count));
    EXPECT_EQ(counts, c.counts);
  }
}

// The texts of a drawing by their string, each with its insertion point.
std::map<std::string, std::pair<double, double>> TextsOf(const Drawing& d) {
  std::map<std::string, std::pair<double, double>> texts;
  for (const Entity& e : d.entities)
    if (e.IsText()) texts[d.TextOf(e)] = {e.x, e.y};
  return texts;
}

// A plat's line table is drawn from the block that holds its drawn form, at
// the table's place and turned with it, its texts where a pick finds them;
// the table's own cell data (a margin where an insert has its scale, a
// cell's text where an insert names its block) changes nothing.
TEST(DrawingKinds, ATableIsDrawnFromItsBlock) {
  const std::string fixture = Slurp(Fixture("plat_line_table.dxf"));
  // Its horizontal direction (11, 21) written (0, 1): turned a quarter.
  std::string turned = fixture;
  const std::string along = " 11\r\n1\r\n 21\r\n0\r\n", up = " 11\r\n0\r\n 21\r\n1\r\n";
  ASSERT_NE(turned.find(along), std::string::npos);
  turned.replace(turned.find(along), along.size(), up);
  struct Case {
    const char* label;
    std::string content;
    // Where a point of the table's block lands in the drawing.
    double (*x)(double, double);
    double (*y)(double, double);
  };
  const Case cases[] = {
      {"as written", fixture, [](double x, double) { return 1000 + x; }, [](double, double y) { return 2000 + y; }},
      {"turned a quarter", turned, [](double, double y) { return 1000 - y; }, [](double x, double) { return 2000 + x; }},
  };
  const std::vector<std::tuple<std::string, double, double>> cells = {
      {"LINE TABLE", 27.5, -2}, {"LINE", 5, -6},  {"BEARING", 25, -6}, {"LENGTH", 47.5, -6},
      {"L1", 5, -10},           {"N 45%%d30'15\" E", 25, -10}, {"100.00", 47.5, -10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder dir;
    WriteFile(dir.File("plat.dxf"), c.content);
    Drawing d;
    const auto error = ReadDrawing(dir.File("plat.dxf"), d);
    ASSERT_FALSE(error) << error->description;
    EXPECT_EQ(LoadNotice(d), "");
    // The table's 8 lines and 7 texts, and the plat's own line.
    EXPECT_EQ(d.entities.size(), 16u);
    const auto texts = TextsOf(d);
    for (const auto& [text, x, y] : cells) {
      SCOPED_TRACE(text);
      ASSERT_EQ(texts.count(text), 1u);
      EXPECT_NEAR(texts.at(text).first, c.x(x, y), 1e-9);
      EXPECT_NEAR(texts.at(text).second, c.y(x, y), 1e-9);
    }
    for (const Entity& e : d.entities) {
      if (!e.IsText()) continue;
      EXPECT_EQ(d.layers[static_cast<std::size_t>(e.layer)].name, "TABLES");
    }
  }
}

// A drawing of N lines with entities of kinds GDAL does not read among
// them: the first, every 1000th line's place and the last.
std::string LinesWithUnread(int lines) {
  Pairs entities = Record("IMAGE");
  const auto add = [&](const Pairs& record) { entities.insert(entities.end(), record.begin(), record.end()); };
  for (int i = 0; i < lines; ++i) {
    add(Line("L" + std::to_string(i), "0", i, 0, i + 1, 1));
    if (i % 1000 == 999) add(Record("3DSOLID"));
  }
  add(Record("OLE2FRAME"));
  add(Record("ACAD_TABLE"));
  return DxfText(Join({Header("AC1015"), Section("ENTITIES", entities)})) + Eof();
}

// The reader's processors while the reader is started: one, or all.
void ReaderProcessors(bool one) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (one) {
    CPU_SET(0, &set);
  } else {
    for (int i = 0; i < CPU_SETSIZE; ++i) CPU_SET(i, &set);
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0);
  // The reader is started anew, taking this thread's processors.
  Drawing d;
  ReadDrawing("/nonexistent/no.dxf", d);
  GiveBackReadMemory();
}

// Entities GDAL passes over are named by kind in the notice, the same read
// whole (one processor) or in parts (several), small drawing or large; a
// table whose block is not named is one of them.
TEST(DrawingKinds, UnreadKindsAreNamedInTheNotice) {
  struct Case {
    const char* label;
    int lines;
    const char* notice;
  };
  const Case cases[] = {
      {"small", 10,
       "3 entities of this drawing could not be drawn and were left out.\n"
       "Left out: 1 IMAGE, 1 OLE2FRAME, 1 ACAD_TABLE."},
      {"large", 20000,
       "23 entities of this drawing could not be drawn and were left out.\n"
       "Left out: 1 IMAGE, 20 3DSOLID, 1 OLE2FRAME, 1 ACAD_TABLE."},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    WriteFile(dir.File("kinds.dxf"), LinesWithUnread(c.lines));
    for (const bool one : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (one ? ", one processor" : ", all processors"));
      ReaderProcessors(one);
      Drawing d;
      const auto error = ReadDrawing(dir.File("kinds.dxf"), d);
      ASSERT_FALSE(error) << error->description;
      EXPECT_EQ(d.entities.size(), static_cast<std::size_t>(c.lines));
      EXPECT_EQ(LoadNotice(d), c.notice);
    }
  }
  ReaderProcessors(false);
}

// A DGN v7 drawing of `count` line strings, through GDAL's DGN writer.
void MakeDgnOfLines(const std::string& path, int count) {
  GDALAllRegister();
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("DGN"), path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "elements", nullptr, wkbUnknown, nullptr);
  for (int i = 0; i < count; ++i) {
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGRGeometryH g = OGR_G_CreateGeometry(wkbLineString);
    OGR_G_AddPoint_2D(g, i, 0);
    OGR_G_AddPoint_2D(g, i, 10);
    OGR_G_AddPoint_2D(g, i + 5, 10);
    OGR_F_SetGeometryDirectly(f, g);
    ASSERT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
}

// Where a DGN v7 file's elements begin, and where its end mark stands.
struct DgnElements {
  std::vector<std::size_t> starts;
  std::size_t endMark = 0;
};
DgnElements ElementsOf(const std::string& dgn) {
  DgnElements e;
  std::size_t at = 0;
  while (at + 4 <= dgn.size() && !(static_cast<unsigned char>(dgn[at]) == 0xFF && static_cast<unsigned char>(dgn[at + 1]) == 0xFF)) {
    e.starts.push_back(at);
    at += 4 + 2 * (static_cast<unsigned char>(dgn[at + 2]) | (static_cast<unsigned char>(dgn[at + 3]) << 8));
  }
  e.endMark = at;
  return e;
}

// A DGN v7 file cut anywhere before its end mark is not whole, whether the
// cut falls inside an element or between two; what follows the mark is not
// read.
TEST(DrawingKinds, EveryCutOfADgnBeforeItsEndMarkIsTold) {
  TempFolder dir;
  MakeDgnOfLines(dir.File("plat.dgn"), 600);
  const std::string dgn = Slurp(dir.File("plat.dgn"));
  const DgnElements elements = ElementsOf(dgn);
  ASSERT_GT(elements.starts.size(), 600u);
  ASSERT_LT(elements.endMark + 2, dgn.size() + 1);
  const std::set<std::size_t> starts(elements.starts.begin(), elements.starts.end());
  for (std::size_t cut = 0; cut < elements.endMark + 2; ++cut) {
    const auto why = DgnNotWhole(std::string_view(dgn).substr(0, cut));
    ASSERT_TRUE(why) << cut;
    // A single byte after the last whole element may be the mark's first.
    const bool betweenElements = starts.count(cut) || starts.count(cut - 1) || cut >= elements.endMark;
    EXPECT_EQ(*why, betweenElements ? "it ends before its end mark" : "an element runs past the end of the file")
        << cut;
  }
  for (const std::string& whole : {dgn, dgn + std::string(512, '\0'), dgn.substr(0, elements.endMark + 2)})
    EXPECT_FALSE(DgnNotWhole(whole));
  // A cell library of two elements (23 words, then 2) without the mark is
  // whole; cut in its second element it is not.
  const std::string cells = std::string("\x08\x05\x17\x00", 4) + std::string(46, '\x01') +
                            std::string("\x01\x02\x02\x00", 4) + std::string(4, '\x01');
  EXPECT_FALSE(DgnNotWhole(cells));
  EXPECT_EQ(DgnNotWhole(cells.substr(0, cells.size() - 1)), "an element runs past the end of the file");
}

// The refusals of the file at path read as a drawing and for its layers;
// a read that was not refused gives a refusal of number 0.
std::vector<ReadError> Refusals(const std::string& path) {
  Drawing d;
  std::vector<Layer> layers;
  std::vector<ReadError> refusals;
  for (const auto& error : {ReadDrawing(path, d), ReadLayers(path, layers)})
    refusals.push_back(error.value_or(ReadError{}));
  return refusals;
}

// Through the reader: a DGN cut at a few places is refused as not whole,
// never shown as the part before the cut; the file whole reads whole.
TEST(DrawingKinds, ADgnCutOffIsRefused) {
  TempFolder dir;
  MakeDgnOfLines(dir.File("plat.dgn"), 600);
  const std::string dgn = Slurp(dir.File("plat.dgn"));
  const DgnElements elements = ElementsOf(dgn);
  struct Case {
    std::size_t cut;
    const char* says;
  };
  const char* const notWhole = "The DGN drawing could not be read whole, since ";
  const Case cases[] = {
      {1024, notWhole},
      {1536, notWhole},
      {dgn.size() / 2, notWhole},
      {elements.starts[elements.starts.size() / 2], "The DGN drawing could not be read whole, since it ends before its end mark"},
      {elements.starts.back() + 6, "The DGN drawing could not be read whole, since an element runs past the end of the file"},
      {elements.endMark, "The DGN drawing could not be read whole, since it ends before its end mark"},
      {elements.endMark + 1, "The DGN drawing could not be read whole, since it ends before its end mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    const std::string path = dir.File("cut.dgn");
    WriteFile(path, dgn.substr(0, c.cut));
    for (const ReadError& error : Refusals(path)) {
      EXPECT_EQ(error.number, kErrBadFileFormat);
      EXPECT_THAT(ReadReason(error, path), HasSubstr(c.says));
    }
  }
  Drawing d;
  const auto error = ReadDrawing(dir.File("plat.dgn"), d);
  ASSERT_FALSE(error) << error->description;
  EXPECT_EQ(d.entities.size(), 600u);
}

// A compound file of the given directory entries (names), as a DGN v8
// drawing or an office document is: a header, one sector of the allocation
// table and one of the directory.
std::string CompoundFile(const std::vector<std::string>& entries) {
  std::string file(3 * 512, '\0');
  const auto put16 = [&](std::size_t at, std::uint16_t v) {
    file[at] = static_cast<char>(v & 0xFF);
    file[at + 1] = static_cast<char>(v >> 8);
  };
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  put16(24, 0x3E);
  put16(26, 3);
  put16(28, 0xFFFE);
  put16(30, 9);
  put16(32, 6);
  put32(44, 1);           // sectors of the allocation table
  put32(48, 1);           // the directory's first sector
  put32(56, 4096);
  put32(60, 0xFFFFFFFE);  // no small-stream table
  put32(68, 0xFFFFFFFE);
  put32(76, 0);           // the allocation table is sector 0
  for (std::size_t at = 80; at < 512; at += 4) put32(at, 0xFFFFFFFF);
  put32(512, 0xFFFFFFFD);
  put32(516, 0xFFFFFFFE);
  for (std::size_t at = 520; at < 1024; at += 4) put32(at, 0xFFFFFFFF);
  std::vector<std::string> names{"Root Entry"};
  names.insert(names.end(), entries.begin(), entries.end());
  for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
    const std::size_t at = 1024 + 128 * i;
    for (std::size_t k = 0; k < names[i].size(); ++k) file[at + 2 * k] = names[i][k];
    put16(at + 64, static_cast<std::uint16_t>(2 * (names[i].size() + 1)));
    file[at + 66] = i == 0 ? 5 : 2;  // the root, a stream
    put32(at + 68, i + 2 < names.size() ? static_cast<std::uint32_t>(i + 2) : 0xFFFFFFFF);
    put32(at + 72, 0xFFFFFFFF);
    put32(at + 76, i == 0 && names.size() > 1 ? 1 : 0xFFFFFFFF);
    put32(at + 116, 0xFFFFFFFE);
  }
  return file;
}

// A DGN v8 drawing is refused naming its version, as a DWG of another
// version is; another compound file is no drawing.
TEST(DrawingKinds, ADgnV8IsRefusedByItsVersion) {
  struct Case {
    const char* label;
    std::string content;
    const char* says;
  };
  const Case cases[] = {
      {"DGN v8", CompoundFile({"Dgn~H", "Dgn~S", "Dgn-Md"}),
       "Only DGN v7 drawings can be read; this file is a DGN v8 drawing"},
      {"a document", CompoundFile({"WordDocument", "1Table"}), "Not a DXF, DWG or DGN drawing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder dir;
    const std::string path = dir.File("plan.dgn");
    WriteFile(path, c.content);
    for (const ReadError& error : Refusals(path)) {
      EXPECT_EQ(error.number, kErrBadFileFormat);
      EXPECT_EQ(ReadReason(error, path), c.says);
    }
  }
}

}  // namespace
}  // namespace korvalo::viewer
