/*
 * ScanDxf is checked on DXF text built from the pair helpers: whether it is DXF text, whether it
 * ends whole, which line is damaged, the header's version and code page, and how many entities and
 * points its inserts expand to without expanding them. DxfTextEncoding is tried on scans set by
 * hand, and DxfPairs::ParseInt on group codes it must take or refuse.
 */
#include "platform/viewer/dxf_scan.h"

#include <gtest/gtest.h>

#include "platform/viewer/drawing_files.h"
#include "platform/viewer/dxf_pairs.h"

namespace korvalo::viewer {
namespace {

using namespace testing;

// Every scan case is built here, with the given version and code page ANSI_1252, so the expected
// header fields are known.
std::string Dxf(const Pairs& blocks, const Pairs& entities, const std::string& version = "AC1015") {
  return DxfText(Join({Header(version, "ANSI_1252"), Section("BLOCKS", blocks), Section("ENTITIES", entities)})) +
         Eof();
}

// What the look through a DXF finds: the entities its inserts expand to,
// counted without expanding them.
TEST(DxfScan, CountsWhatTheBlocksExpandTo) {
  const Pairs line = Line("1", "0", 0, 0, 1, 1);
  const Pairs twoLines = Join({line, Line("2", "0", 0, 0, 2, 2)});
  struct Case {
    const char* label;
    std::string content;
    double entities;
  };
  // Worked counts: two inserts of a two-line block give 2 + 2*2 = 6; 3 rows by 4 columns give 1 +
  // 12*2 = 25; B holding two inserts of A gives 1 + 2 + 4 = 7; a block defined after its user
  // still resolves, 1 + 1 + 1 = 3; a block inserting itself counts its line and inner insert once,
  // 1 + 2.
  const Case cases[] = {
      {"no blocks", Dxf({}, twoLines), 2},
      {"an insert counts itself and its block",
       Dxf(Block("A", twoLines), Join({Insert("A", 0, 0), Insert("A", 5, 0)})), 2 + 2 * 2},
      {"rows and columns", Dxf(Block("A", twoLines), Insert("A", 0, 0, 3, 4)), 1 + 12 * 2},
      // Counts read as GDAL reads them: the leading digits.
      {"counts with bytes after them",
       Dxf(Block("A", twoLines),
           {{0, "INSERT"}, {8, "0"}, {2, "A"}, {10, "0"}, {20, "0"}, {70, "3\xFF\xFF"}, {71, " 4 rows"}}),
       1 + 12 * 2},
      {"nested", Dxf(Join({Block("A", twoLines), Block("B", Join({Insert("A", 0, 0), Insert("A", 1, 0)}))}),
                     Insert("B", 0, 0)),
       1 + (2 + 2 * 2)},
      {"a block defined after its user", Dxf(Join({Block("B", Insert("A", 0, 0)), Block("A", line)}), Insert("B", 0, 0)),
       3},
      {"a missing block", Dxf({}, Insert("Z", 0, 0)), 1},
      {"a block inserting itself", Dxf(Block("A", Join({line, Insert("A", 0, 0)})), Insert("A", 0, 0)), 1 + 2},
      {"eight levels of ten", BlockBombDxf(8, 10), 1e9},
      {"beyond every count", BlockBombDxf(40, 10), kScanCeiling},
  };
  for (const Case& c : cases) {
    const DxfScan scan = ScanDxf(c.content);
    EXPECT_TRUE(scan.text) << c.label;
    EXPECT_TRUE(scan.whole) << c.label;
    // The band takes the exact count and a little over: 25 passes from 24.975 to 28.
    EXPECT_GE(scan.entities, c.entities * 0.999) << c.label;
    EXPECT_LE(scan.entities, c.entities * 1.12) << c.label;  // a bomb's inserts count too
    EXPECT_GE(scan.points, scan.entities) << c.label;
  }
}

// A bomb's keywords written as GDAL also reads them, in any letter case:
// counted as their capital twins.
TEST(DxfScan, KeywordsCountInAnyLetterCase) {
  // The content is taken by value, so the shared bomb stays as built for the next case; the words
  // are rewritten in the order given.
  const auto written = [](std::string content, const std::vector<std::pair<std::string, std::string>>& words) {
    for (const auto& [word, as] : words) content = WrittenAs(content, word, as);
    return content;
  };
  const std::string bomb = BlockBombDxf(8, 10);
  struct Case {
    const char* label;
    std::string content;
  };
  const Case cases[] = {
      {"Section", written(bomb, {{"SECTION", "Section"}})},
      {"SeCTION", written(bomb, {{"SECTION", "SeCTION"}})},
      {"blocks", written(bomb, {{"BLOCKS", "blocks"}})},
      {"Block", written(bomb, {{"BLOCK", "Block"}})},
      {"insert", written(bomb, {{"INSERT", "insert"}})},
      {"Entities", written(bomb, {{"ENTITIES", "Entities"}})},
      {"all in lower case", written(bomb, {{"SECTION", "section"}, {"BLOCKS", "blocks"}, {"BLOCK", "block"},
                                           {"ENDBLK", "endblk"}, {"INSERT", "insert"}, {"ENTITIES", "entities"},
                                           {"ENDSEC", "endsec"}, {"EOF", "eof"}})},
      {"doubling blocks written with insert", written(BlockBombDxf(40, 2), {{"INSERT", "insert"}})},
  };
  for (const Case& c : cases) {
    const DxfScan scan = ScanDxf(c.content);
    // No upper bound: the forty-level doubling bomb stands for 2^40, about 1.1e12, and each case
    // need only reach the eight-level bomb's 1e9.
    EXPECT_GE(scan.entities, 1e9) << c.label;
    EXPECT_TRUE(scan.whole) << c.label;
  }
}

TEST(DxfScan, HeaderAndWholeness) {
  const std::string whole = Dxf({}, Line("1", "0", 0, 0, 1, 1), "AC1032");
  const DxfScan scan = ScanDxf(whole);
  EXPECT_EQ(scan.version, "AC1032");
  EXPECT_EQ(scan.codepage, "ANSI_1252");
  EXPECT_EQ(DxfTextEncoding(scan), "UTF-8");
  struct Case {
    const char* version;
    const char* codepage;
    const char* encoding;
  };
  // AC1021 and later give UTF-8 whatever the code page; earlier ones give CP and the digits of an
  // ANSI_ page, letter case and a trailing blank aside; no page, no digits, a letter among them or
  // seven digits give nothing.
  for (const Case& c : {Case{"AC1021", "ANSI_1252", "UTF-8"}, Case{"AC1024", "", "UTF-8"}, Case{"AC1018", "", ""},
                        Case{"AC1009", "", ""}, Case{"", "", ""}, Case{"AC10x5", "", ""},
                        Case{"AC1015", "ANSI_1252", "CP1252"}, Case{"AC1009", "ansi_1250 ", "CP1250"},
                        Case{"AC1018", "ANSI_", ""}, Case{"AC1018", "ANSI_12x", ""}, Case{"AC1018", "DOS437", ""},
                        Case{"AC1018", "ANSI_1234567", ""}}) {
    DxfScan s;
    s.version = c.version;
    s.codepage = c.codepage;
    EXPECT_EQ(DxfTextEncoding(s), c.encoding) << c.version << ' ' << c.codepage;
  }
  // Cut off: not whole, no damaged line. A code that is no number: its line.
  const DxfScan cut = ScanDxf(whole.substr(0, whole.size() - 6));
  EXPECT_FALSE(cut.whole);
  EXPECT_EQ(cut.damagedLine, 0);
  std::string damaged = whole;
  damaged.replace(0, 1, "x");
  const DxfScan bad = ScanDxf(damaged);
  EXPECT_FALSE(bad.whole);
  EXPECT_EQ(bad.damagedLine, 1);
  // Not DXF text at all; a byte order mark before it is passed over.
  EXPECT_FALSE(ScanDxf("PaperSpace0\r\nSECTION\r\n").text);
  EXPECT_FALSE(ScanDxf("").text);
  EXPECT_TRUE(ScanDxf("\xEF\xBB\xBF" + whole).whole);
}

// A group code reads whole as a number, blanks around it allowed; short
// codes are read on a path of their own, which must agree with the rest.
TEST(DxfScan, GroupCodesReadWholeAsNumbers) {
  struct Case {
    const char* text;
    bool reads;
    int code;
  };
  // A sign and leading zeros are taken; a blank inside, a fraction, a doubled or lone sign, and
  // 99999999999, past an int, are refused.
  const Case cases[] = {
      {"0", true, 0},         {"  0", true, 0},      {" 10 ", true, 10},    {"100", true, 100},
      {"1001", true, 1001},   {"\t62", true, 62},    {"+5", true, 5},       {"-1", true, -1},
      {"12345", true, 12345}, {"0010", true, 10},    {"", false, 0},        {"   ", false, 0},
      {"1a", false, 0},       {"a1", false, 0},      {"1 0", false, 0},     {"1.5", false, 0},
      {"99999999999", false, 0}, {"++1", false, 0},  {"-", false, 0},
  };
  for (const Case& c : cases) {
    int code = -99;
    EXPECT_EQ(DxfPairs::ParseInt(c.text, code), c.reads) << '"' << c.text << '"';
    if (c.reads) {
      EXPECT_EQ(code, c.code) << '"' << c.text << '"';
    }
  }
}

}  // namespace
}  // namespace korvalo::viewer
