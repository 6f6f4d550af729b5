/*
 * ReadDxfLayerTable gives a DXF's LAYER table as names, colours and flags in table order, or
 * nothing when the table can't be read; CountDxfTableLayers counts those layers up to a bound and
 * says whether the count is complete. The tests build DXF text with the pair helpers, vary line
 * ends, name lengths, byte order marks, code pages and damage, and compare what comes back.
 */
#include "platform/viewer/layer_table.h"

#include <gtest/gtest.h>

#include "platform/viewer/drawing_files.h"

namespace korvalo::viewer {
namespace {

using namespace testing;

// The line end is passed to every line the helpers write, so one table can be tried with LF, CR LF
// or CR.
std::string Tables(const Pairs& table, const char* eol = "\n") {
  return DxfText(Join({Header("AC1015"), Section("TABLES", table)}), eol) + Eof(eol);
}

TEST(LayerTable, ReadsNamesColoursAndFlagsInTableOrder) {
  // An LTYPE table comes first, so the reader must pass over it to reach the layers; the colour -3
  // is kept as written, sign and all.
  const std::string dxf = Tables(Join({
      {{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "CONTINUOUS"}, {0, "ENDTAB"}},
      LayerTable({{"Zeta", 1, 0}, {"Off", -3, 0}, {"Frozen", 5, 1}, {"Lot Lines", 7, 4}}),
  }), "\r\n");
  const auto table = ReadDxfLayerTable(dxf);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), 4u);
  EXPECT_EQ((*table)[0].name, "Zeta");
  EXPECT_EQ((*table)[1].colour, -3);
  EXPECT_EQ((*table)[2].flags, 1);
  EXPECT_EQ((*table)[3].name, "Lot Lines");
}

// Lines are found 64 bytes at a time: names of every length, ended by LF,
// CR LF or CR alone, read whole wherever their ends fall, and a cut-off file
// ends on its last line.
TEST(LayerTable, NamesReadWholeWhateverTheirLineEndsAndLengths) {
  // Lengths 1 to 140 put name ends at every offset in a 64-byte chunk, and more than two chunks
  // apart.
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    for (std::size_t length = 1; length <= 140; ++length) {
      const std::string name(length, static_cast<char>('a' + length % 26));
      // The 999 pair, of length % 67, shifts where the names start, so the same length meets the
      // chunk edges at other places.
      const std::string dxf = Tables(Join({{{999, std::string(length % 67, 'c')}},
                                           LayerTable({{name, 1, 0}, {"B" + name, 2, 0}, {"C", 3, 0}})}),
                                     eol);
      const auto table = ReadDxfLayerTable(dxf);
      ASSERT_TRUE(table) << length;
      ASSERT_EQ(table->size(), 3u) << length;
      EXPECT_EQ((*table)[0].name, name) << length;
      EXPECT_EQ((*table)[1].name, "B" + name) << length;
      EXPECT_EQ((*table)[1].colour, 2) << length;
      EXPECT_EQ((*table)[2].name, "C") << length;
      // Without its end of table the table does not read.
      EXPECT_FALSE(ReadDxfLayerTable(dxf.substr(0, dxf.find("ENDTAB")))) << length;
    }
  }
}

// A UTF-8 byte order mark before the first pair, which GDAL reads past,
// hides neither the table nor its count.
TEST(LayerTable, AByteOrderMarkHidesNoTable) {
  const std::string dxf = "\xEF\xBB\xBF" + Tables(LayerTable({{"Lot Lines", 1, 0}, {"Off", -3, 0}}));
  const auto table = ReadDxfLayerTable(dxf);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), 2u);
  EXPECT_EQ((*table)[1].name, "Off");
  EXPECT_EQ((*table)[1].colour, -3);
  // With a bound of 1 the two layers count as 2, one past it, so the count is not complete.
  const DxfLayerCount count = CountDxfTableLayers(dxf, 1);
  EXPECT_EQ(count.layers, 2);
  EXPECT_FALSE(count.complete);
}

TEST(LayerTable, NamesThatAreNotUtf8ReadAsWindows1252) {
  // A lone 0xB0 is no UTF-8 and reads as Windows-1252's degree sign; the pair 0xC3 0xA4 is UTF-8
  // already and stays one letter.
  const auto table = ReadDxfLayerTable(Tables(LayerTable({{"Cota 12\xB0", 7, 0}, {"Grenze \xC3\xA4", 7, 0}})));
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[0].name, "Cota 12\u00B0");
  EXPECT_EQ((*table)[1].name, "Grenze \u00E4");
}

TEST(LayerTable, UnreadableTablesGiveNothing) {
  const Pairs good = LayerTable({{"A", 1, 0}, {"B", 2, 0}});
  // Going by the labels, indexes 4, 5 and 6 of the pairs are the first layer's name, flags and
  // colour.
  auto with = [&](int at, std::string value) {
    Pairs p = good;
    p[static_cast<std::size_t>(at)].second = std::move(value);
    return Tables(p);
  };
  const std::string full = Tables(good);
  struct Case {
    const char* what;
    std::string dxf;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"no tables section", DxfText(Section("ENTITIES", {})) + Eof()},
      {"no layer table", Tables({{0, "TABLE"}, {2, "LTYPE"}, {0, "ENDTAB"}})},
      {"colour not a number", with(6, "red")},
      {"flags not a number", with(5, "1x")},
      {"a layer without a name", with(4, "")},
      {"table not ended", full.substr(0, full.find("ENDTAB"))},
      {"cut inside a pair", full.substr(0, full.find("\nB\n") + 1)},
      {"group code not a number", [&] {
         std::string s = full;
         s.replace(s.find("62\n"), 2, "6x");
         return s;
       }()},
      {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadDxfLayerTable(c.dxf)) << c.what;
  // The same table unharmed reads, so each refusal comes from its damage alone.
  EXPECT_TRUE(ReadDxfLayerTable(full));
}

// The layers are counted from the file's first bytes, before anything else
// is read: as far as a bound, and knowing whether the rest of the file can
// hold more of them.
TEST(LayerTable, LayersAreCountedAsFarAsTheBound) {
  std::vector<std::tuple<std::string, int, int>> five;
  for (int i = 0; i < 5; ++i) five.emplace_back("L" + std::to_string(i), 7, 0);
  const std::string full = DxfText(Join({Header("AC1015"), Section("TABLES", LayerTable(five)),
                                         Section("ENTITIES", Line("A", "L1", 0, 0, 1, 1))})) +
                           Eof();
  // Cutting at L2's name leaves three LAYER markers, L0, L1 and L2's; cutting two bytes into L3's
  // LAYER leaves "LA", which is not read, so both cuts count 3.
  const std::size_t third = full.find("L2\n");
  struct Case {
    const char* what;
    std::string dxf;
    long most;
    long layers;
    bool complete;
  };
  const std::vector<Case> cases = {
      {"within the bound", full, 9, 5, true},
      {"at the bound", full, 5, 5, true},
      {"past the bound: counted one past it", full, 3, 4, false},
      {"cut inside the table", full.substr(0, third), 9, 3, false},
      {"cut inside a pair: the pair is not read", full.substr(0, full.find("LAYER", third) + 2), 9, 3, false},
      {"CR LF lines", Tables(LayerTable(five), "\r\n"), 9, 5, true},
      {"no layer table", Tables({{0, "TABLE"}, {2, "LTYPE"}, {0, "ENDTAB"}}), 9, 0, true},
      {"the entities before any table", DxfText(Section("ENTITIES", Line("A", "0", 0, 0, 1, 1))) + Eof(), 9, 0, true},
      {"a damaged group code", "AC1015\x01\x02\n0\nLAYER\n", 9, 0, true},
      {"empty", "", 9, 0, false},
  };
  for (const Case& c : cases) {
    const DxfLayerCount count = CountDxfTableLayers(c.dxf, c.most);
    EXPECT_EQ(count.layers, c.layers) << c.what;
    // Completeness is asked only within the bound: the case past it counts 4, one over 3, and its
    // flag goes unchecked.
    if (count.layers <= c.most) {
      EXPECT_EQ(count.complete, c.complete) << c.what;
    }
  }
}

}  // namespace
}  // namespace korvalo::viewer
