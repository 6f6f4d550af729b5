// A drawing is read whole or refused with its true cause: records at which
// GDAL would stop reading (an INSERT counted 0 times, a run of vertices or
// attributes without its SEQEND, a line longer than GDAL reads) are read as
// drawing programs read them; what is left out is counted by the entities
// left out; every refusal names its cause in plain words.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/viewer/drawing_files.h"
#include "platform/viewer/dxf_scan.h"
#include "platform/viewer/reader.h"
#include "support/temp_folder.h"

namespace korvalo::viewer {
namespace {

using namespace testing;
using ::testing::HasSubstr;
using ::testing::Not;

// An R12 POLYLINE of three vertices, with its SEQEND or without.
Pairs Polyline(const std::string& handle, bool seqend) {
  Pairs p{{0, "POLYLINE"}, {5, handle}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}};
  for (int i = 0; i < 3; ++i)
    p = Join({p, {{0, "VERTEX"}, {8, "0"}, {10, std::to_string(i)}, {20, std::to_string(2 * i)}, {30, "0"}}});
  if (seqend) p = Join({p, {{0, "SEQEND"}, {8, "0"}}});
  return p;
}

// An INSERT of block B with its counts of columns (70) and rows (71) as
// written.
Pairs InsertCounted(const std::string& columns, const std::string& rows) {
  return {{0, "INSERT"}, {5, "I1"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, columns}, {71, rows}};
}

// An INSERT of block B followed by one attribute, with its SEQEND or without.
Pairs InsertWithAttribute(bool seqend) {
  Pairs p{{0, "INSERT"}, {5, "I2"}, {8, "0"}, {66, "1"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"},
          {0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "LOT 5"}, {2, "TAG"}, {70, "0"}};
  if (seqend) p = Join({p, {{0, "SEQEND"}, {8, "0"}}});
  return p;
}

Pairs Lines(int from, int count) {
  Pairs p;
  for (int i = from; i < from + count; ++i) p = Join({p, Line("L" + std::to_string(i), "0", i, 0, i + 1, 1)});
  return p;
}

std::string R12(const Pairs& blocks, const Pairs& entities, const char* eol = "\n") {
  return DxfText(Join({Header("AC1009"), Section("BLOCKS", blocks), Section("ENTITIES", entities)}), eol) + Eof(eol);
}

// Every entity of a drawing is shown, whatever GDAL would have stopped at:
// 2 lines, the record, 20 lines and a text, as a drawing program shows them.
TEST(WholeDrawing, NoPartOfADrawingPassesForAllOfIt) {
  const Pairs block = Block("B", Lines(100, 2));
  const Pairs text = Text("T1", "0", 0, 0, 1, 0, "LOT 5");
  const auto around = [&](const Pairs& record) { return Join({Lines(0, 2), record, Lines(10, 20), text}); };
  struct Case {
    const char* label;
    std::string content;
    std::size_t entities;
  };
  const Case cases[] = {
      // A count of 0 or less is taken as 1: one copy of the block's 2 lines.
      {"an insert of 0 columns and 0 rows", R12(block, around(InsertCounted("0", "0"))), 2 + 2 + 21},
      {"an insert of -2 columns and 3 rows", R12(block, around(InsertCounted("-2", "3"))), 2 + 3 * 2 + 21},
      {"an insert of 0 columns and 1 row", R12(block, around(InsertCounted("0", "1"))), 2 + 2 + 21},
      {"an insert counted 0 first of all",
       R12(block, Join({InsertCounted(" 0", "0"), Lines(10, 20), text})), 2 + 21},
      {"an insert counted past what an int holds", R12(block, around(InsertCounted("3000000000", "1"))), 2 + 2 + 21},
      {"an insert counted 0 in a block", R12(Join({block, Block("C", InsertCounted("0", "0"))}),
                                             around({{0, "INSERT"}, {8, "0"}, {2, "C"}, {10, "0"}, {20, "0"}})),
       2 + 2 + 21},
      // The polyline ends where its vertices end.
      {"a polyline without its end", R12(block, around(Polyline("P1", false))), 2 + 1 + 21},
      {"a polyline without its end, CR LF", R12(block, around(Polyline("P1", false)), "\r\n"), 2 + 1 + 21},
      {"a polyline without its end, CR", R12(block, around(Polyline("P1", false)), "\r"), 2 + 1 + 21},
      {"a polyline without its end last", R12(block, Join({Lines(0, 2), Polyline("P1", false)})), 2 + 1},
      {"a polyline without its end before one with it",
       R12(block, Join({around(Polyline("P1", false)), Polyline("P2", true), Lines(40, 3)})), 2 + 1 + 21 + 1 + 3},
      {"a polyline without its end in a block",
       R12(Join({Block("P", Polyline("P1", false)), block}),
           around({{0, "INSERT"}, {8, "0"}, {2, "P"}, {10, "0"}, {20, "0"}})),
       2 + 1 + 21},
      {"a polyline in lower case without its end",
       R12(block, around({{0, "polyline"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {0, "vertex"}, {10, "0"},
                          {20, "0"}, {0, "Vertex"}, {10, "1"}, {20, "1"}})),
       2 + 1 + 21},
      // The attributes end where they end: the block's 2 lines and the text.
      {"attributes without their end", R12(block, around(InsertWithAttribute(false))), 2 + 3 + 21},
      {"attributes with their end", R12(block, around(InsertWithAttribute(true))), 2 + 3 + 21},
      // A text longer than GDAL reads is cut to what it reads.
      {"a text of a megabyte and a half",
       R12(block, around(Text("T2", "0", 0, 0, 1, 0, std::string(1'500'000, 'A')))), 2 + 1 + 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder dir;
    WriteFile(dir.File("plat.dxf"), c.content);
    Drawing d;
    if (const auto error = ReadDrawing(dir.File("plat.dxf"), d)) {
      ADD_FAILURE() << error->description;
      continue;
    }
    EXPECT_EQ(d.entities.size(), c.entities);
    EXPECT_EQ(LoadNotice(d), "");
    // Every entity written at the top is there, the last one too.
    for (const char* handle : {"L0", "L1", "L10", "L29", "T1", "P1", "P2", "L42"}) {
      const std::string eol = c.content[1] == '\r' ? (c.content[2] == '\n' ? "\r\n" : "\r") : "\n";
      const bool written = c.content.find("5" + eol + handle + eol) != std::string::npos;
      if (!written) continue;
      EXPECT_TRUE(std::any_of(d.entities.begin(), d.entities.end(), [&](const Entity& e) { return d.HandleOf(e) == handle; }))
          << handle;
    }
  }
}

// The polyline whose end was missing keeps its three vertices; nothing of
// the file is changed on disk.
TEST(WholeDrawing, APolylineWithoutItsEndKeepsItsVertices) {
  TempFolder dir;
  const std::string content = R12({}, Join({Polyline("P1", false), Lines(10, 2)}));
  WriteFile(dir.File("plat.dxf"), content);
  Drawing d;
  ASSERT_FALSE(ReadDrawing(dir.File("plat.dxf"), d));
  ASSERT_EQ(d.entities.size(), 3u);
  EXPECT_EQ(d.entities[0].pointCount, 3u);
  EXPECT_EQ(d.xs[d.entities[0].firstPoint + 2], 2);
  EXPECT_EQ(d.ys[d.entities[0].firstPoint + 2], 4);
  std::ifstream in(dir.File("plat.dxf"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), content);
}

// A hatch declaring 10^9 boundary loops, which GDAL reads on into what
// follows it: the notice counts the entities left out, never the end of a
// section or of the file. In the middle of the drawing the reading took the
// start of the line after it too, and that line is counted.
TEST(WholeDrawing, TheLeftOutNoticeCountsEntitiesOnly) {
  const Pairs hatch = {{0, "HATCH"}, {5, "H1"},    {8, "0"},   {100, "AcDbEntity"}, {100, "AcDbHatch"},
                       {10, "0"},    {20, "0"},    {30, "0"},  {2, "SOLID"},        {70, "1"},
                       {71, "0"},    {91, "1000000000"}};
  struct Case {
    const char* label;
    Pairs entities;
    const char* notice;
    const char* eol = "\n";
  };
  const Case cases[] = {
      {"last", Join({Lines(0, 1), hatch}),
       "1 entity of this drawing could not be drawn and was left out.\nLeft out: 1 HATCH."},
      {"in the middle", Join({Lines(0, 1), hatch, Lines(10, 5)}),
       "2 entities of this drawing could not be drawn and were left out.\nLeft out: 1 HATCH, 1 LINE."},
      // Read on past the end mark to the file's last byte, a lone CR.
      {"last, lines ended by CR", Join({Lines(0, 1), hatch}),
       "1 entity of this drawing could not be drawn and was left out.\nLeft out: 1 HATCH.", "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder dir;
    WriteFile(dir.File("hatch.dxf"),
              DxfText(Join({Header("AC1015"), Section("ENTITIES", c.entities)}), c.eol) + Eof(c.eol));
    Drawing d;
    const auto error = ReadDrawing(dir.File("hatch.dxf"), d);
    ASSERT_FALSE(error) << error->description;
    EXPECT_EQ(LoadNotice(d), c.notice);
  }
}

// Every refusal says what is wrong with the file in the user's words: no
// library's name, version, source file or line, the file named once, at the
// end; what is there but no file is no drawing file, read without waiting.
TEST(WholeDrawing, EveryRefusalNamesItsTrueCause) {
  TempFolder dir;
  const std::string dwg = Slurp(Fixture("example_r2000.dwg"));
  WriteFile(dir.File("tenth.dwg"), dwg.substr(0, dwg.size() / 10));
  WriteFile(dir.File("head.dwg"), dwg.substr(0, 128));
  const std::string twoHeaders =
      DxfText(Join({Header("AC1009"), Header("AC1032"), Section("ENTITIES", Lines(0, 2))})) + Eof();
  WriteFile(dir.File("two headers.dxf"), twoHeaders);
  std::filesystem::create_directory(dir.File("folder.dxf"));
  ASSERT_EQ(::mkfifo(dir.File("pipe.dxf").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.dxf"));
  std::filesystem::create_symlink("/dev/urandom", dir.File("urandom.dxf"));
  struct Case {
    const char* file;
    int number;
    const char* says;
  };
  const Case cases[] = {
      {"tenth.dwg", kErrBadFileFormat, "The AutoCAD 2000 drawing (DWG) is damaged"},
      {"head.dwg", kErrBadFileFormat, "The AutoCAD 2000 drawing (DWG) is damaged"},
      {"two headers.dxf", kErrBadFileFormat, "The drawing could not be read (damaged at line "},
      {"folder.dxf", kErrBadFileFormat, "This is not a drawing file but a folder"},
      {"pipe.dxf", kErrBadFileFormat, "This is not a drawing file but a pipe"},
      {"zero.dxf", kErrBadFileFormat, "This is not a drawing file but a device"},
      {"urandom.dxf", kErrBadFileFormat, "This is not a drawing file but a device"},
      {"gone.dxf", kErrFileNotFound, "File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.File(c.file);
    for (int layers = 0; layers <= 1; ++layers) {
      Drawing d;
      std::vector<Layer> table;
      const auto error = layers ? ReadLayers(path, table) : ReadDrawing(path, d);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->number, c.number) << error->description;
      EXPECT_EQ(error->description, std::string(ReadReason(*error, path)) + ": " + path);
      EXPECT_THAT(ReadReason(*error, path), HasSubstr(c.says));
      EXPECT_THAT(ReadReason(*error, path), Not(HasSubstr(c.file)));
      for (const char* word : {"libopencad", "ACAD1015", ".cpp", "Supported formats", "/vsimem"})
        EXPECT_THAT(error->description, Not(HasSubstr(word)));
    }
  }
}

// Damaged drawings of every format are refused, each at once and in plain
// words: a DGN whose bytes were changed by what it is, never by the
// library's internal checks; a DXF whose last line ends in a lone CR (on
// which the library's reader, reading on past the end mark, never came
// back) as damaged where it is, as the same bytes ending in LF are.
TEST(WholeDrawing, DamagedDrawingsAreToldInPlainWords) {
  struct Case {
    const char* file;
    const char* says;
  };
  const Case cases[] = {
      {"dgn_vertex_count_damaged.dgn", "The DGN drawing is damaged and could not be read whole"},
      {"dgn_link_damaged.dgn", "The DGN drawing is damaged and could not be read whole"},
      {"dgn_header_cut.dgn", "The DGN drawing could not be read whole, since an element runs past the end of the file"},
      {"dgn_cut_after_header.dgn", "The DGN drawing could not be read whole, since it ends before its end mark"},
      {"header_only_cr_end.dxf", "The drawing could not be read whole (damaged at line 8)"},
      {"entities_not_ended_cr_end.dxf", "The drawing could not be read whole (damaged at line 28)"},
      {"blocks_not_ended_cr_end.dxf", "The drawing could not be read whole (damaged at line 26)"},
      {"table_not_ended_cr_end.dxf", "The drawing could not be read (damaged at line "},
  };
  // Parentheses hold a place in the file and nothing else.
  const auto plain = [](const std::string& reason) {
    for (std::size_t open = reason.find('('); open != std::string::npos; open = reason.find('(', open + 1)) {
      const std::size_t close = reason.find(')', open);
      if (close == std::string::npos) return false;
      const std::string inside = reason.substr(open + 1, close - open - 1);
      if (inside.rfind("damaged at line ", 0) != 0 ||
          inside.find_first_not_of("0123456789", 16) != std::string::npos)
        return false;
    }
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempFolder dir;
    const std::string path = dir.File(c.file);
    WriteFile(path, Slurp(Fixture(c.file)));
    for (int layers = 0; layers <= 1; ++layers) {
      Drawing d;
      std::vector<Layer> table;
      const auto error = layers ? ReadLayers(path, table) : ReadDrawing(path, d);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->number, kErrBadFileFormat) << error->description;
      const std::string reason = ReadReason(*error, path);
      EXPECT_THAT(reason, HasSubstr(c.says));
      EXPECT_TRUE(plain(reason)) << reason;
      for (const char* word : {"->", "<", ">", "!=", "==", "psDGN", "nLink", "count", "/vsimem"})
        EXPECT_THAT(reason, Not(HasSubstr(word)));
    }
  }
}

}  // namespace
}  // namespace korvalo::viewer
