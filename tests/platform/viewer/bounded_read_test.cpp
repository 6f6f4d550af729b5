// Reads that a hostile file cannot turn against the program: the hostile
// drawings refused with their messages, the reader's process ended past its
// time and told when it fails, and every field of a drawing carried back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/viewer/drawing_files.h"
#include "platform/viewer/drawing_transfer.h"
#include "platform/viewer/read_process.h"
#include "platform/viewer/reader_module.h"
#include "platform/viewer/reader.h"
#include "platform/viewer/running_readers.h"
#include "support/temp_folder.h"

namespace korvalo::viewer {
namespace {

using namespace testing;

// A plat of `count` lines, one a layer of the table.
std::string LayeredPlat(int layers, int lines) {
  std::vector<std::tuple<std::string, int, int>> table;
  for (int i = 0; i < layers; ++i) table.emplace_back("L" + std::to_string(i), 7, 0);
  Pairs entities;
  for (int i = 0; i < lines; ++i) {
    const Pairs line = Line(std::to_string(100 + i), "L" + std::to_string(i % std::max(1, layers)), i, 0, i + 0.5, 1);
    entities.insert(entities.end(), line.begin(), line.end());
  }
  return DxfText(Join({Header("AC1015"), Section("TABLES", LayerTable(table)), Section("ENTITIES", entities)})) +
         Eof();
}

TEST(BoundedRead, HostileDrawingsAreRefusedWithTheirMessage) {
  struct Case {
    const char* file;
    int number;
    const char* message;
  };
  const Case cases[] = {
      // Its first line reads like a DWG version; GDAL reads it as DXF.
      {"ac_first_line_bomb.dxf", kErrTooLarge, "The drawing is too large to show"},
      // The INSERT's second name is the one GDAL inserts.
      {"two_block_names_bomb.dxf", kErrTooLarge, "The drawing is too large to show"},
      // GDAL's DXF driver never comes back from it.
      {"gdal_spin.dxf", kErrBadFileFormat, "gdal_spin.dxf"},
  };
  for (const Case& c : cases) {
    Drawing d;
    d.layers.push_back({"kept", 7, kLayerShown});
    const auto error = ReadDrawing(Fixture(c.file), d);
    ASSERT_TRUE(error) << c.file;
    EXPECT_EQ(error->number, c.number) << c.file;
    EXPECT_THAT(error->description, ::testing::HasSubstr(c.message)) << c.file;
    EXPECT_THAT(error->description, ::testing::HasSubstr(Fixture(c.file))) << c.file;
    ASSERT_EQ(d.layers.size(), 1u) << c.file;
    std::vector<Layer> layers;
    const auto layerError = ReadLayers(Fixture(c.file), layers);
    ASSERT_TRUE(layerError) << c.file;
    EXPECT_EQ(layerError->number, c.number) << c.file;
  }
}

// A drawing the look-through lets pass and GDAL does not come back from (an
// INSERT of 10^10 copies behind a section opened as GDAL alone reads it) is
// refused by the read's bounds: not read in time, or too large.
TEST(BoundedRead, ADrawingGdalDoesNotComeBackFromIsRefusedByTheBounds) {
  const std::string path = Fixture("codeless_section_insert_bomb.dxf");
  Drawing d;
  const auto error = ReadDrawing(path, d);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->number == kErrNotReadInTime || error->number == kErrTooLarge) << error->description;
  EXPECT_THAT(error->description, ::testing::HasSubstr(path));
  // A new reader is started at once: the next read does not wait for its
  // start within its own time.
  EXPECT_EQ(RunningReaders().size(), 1u);
  // The next read has a reader again.
  EXPECT_TRUE(ReadDrawing(Fixture("gdal_spin.dxf"), d));
  TempFolder dir;
  WriteFile(dir.File("plan.dxf"), BlockBombDxf(1, 3));
  EXPECT_FALSE(ReadDrawing(dir.File("plan.dxf"), d));
  EXPECT_EQ(d.entities.size(), 9u);  // three inserts of three lines
}

// The names GDAL inserts are the ones counted: the last group 2 of an
// INSERT and of a BLOCK, a name cut to GDAL's 256 bytes, an INSERT without
// a name (GDAL inserts the block named ""); keywords in any letter case, as
// GDAL reads them. Each bomb is refused by the look-through, at once.
TEST(BoundedRead, TheLookThroughCountsTheBlockGdalInserts) {
  const std::string longName(300, 'L');
  const auto bomb = [](const Pairs& header, const Pairs& insert) {
    // B0 holds ten lines, B1 to B6 insert the one before ten times: 10^7
    // lines behind the block the header names.
    Pairs lines;
    for (int i = 0; i < 10; ++i) lines = Join({lines, Line("A" + std::to_string(i), "0", i, 0, i, 1)});
    Pairs blocks = Block("B0", lines);
    for (int level = 1; level <= 6; ++level) {
      Pairs inserts;
      for (int i = 0; i < 10; ++i) inserts = Join({inserts, Insert("B" + std::to_string(level - 1), i, 0)});
      blocks = Join({blocks, Block("B" + std::to_string(level), inserts)});
    }
    Pairs top = {{0, "BLOCK"}, {8, "0"}};
    top = Join({top, header, {{70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}, Insert("B6", 0, 0), {{0, "ENDBLK"}}});
    Pairs entities = {{0, "INSERT"}, {8, "0"}};
    entities = Join({entities, insert, {{10, "0"}, {20, "0"}, {30, "0"}}});
    return DxfText(Join({Header("AC1015"), Section("BLOCKS", Join({blocks, top})), Section("ENTITIES", entities)})) +
           Eof();
  };
  struct Case {
    const char* label;
    std::string content;
  };
  const Case cases[] = {
      {"two names on the insert", bomb({{2, "TOP"}}, {{2, "NOPE"}, {2, "TOP"}})},
      {"two names on the block", bomb({{2, "NOPE"}, {2, "TOP"}}, {{2, "TOP"}})},
      {"names alike in their first 256 bytes", bomb({{2, longName + "X"}}, {{2, longName + "Y"}})},
      {"an insert without a name", bomb({{2, ""}}, {})},
      {"a first line that is no code", "AC10150" + bomb({{2, "TOP"}}, {{2, "TOP"}}).substr(1)},
      {"insert", WrittenAs(BlockBombDxf(9, 10), "INSERT", "insert")},
      {"Section", WrittenAs(BlockBombDxf(9, 10), "SECTION", "Section")},
      {"doubling blocks written with insert", WrittenAs(BlockBombDxf(40, 2), "INSERT", "insert")},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    WriteFile(dir.File("bomb.dxf"), c.content);
    Drawing d;
    const auto error = ReadDrawing(dir.File("bomb.dxf"), d);
    ASSERT_TRUE(error) << c.label;
    EXPECT_EQ(error->number, kErrTooLarge) << c.label << ": " << error->description;
    EXPECT_THAT(error->description, ::testing::HasSubstr("with its blocks expanded")) << c.label;
  }
}

// The reader's process, whatever becomes of it: past its time it is ended
// and the read told as not done in time; ended by the memory running out it
// is told as too large; an end without a result is told, never taken for a
// drawing.
TEST(BoundedRead, TheReaderProcessIsEndedAndItsEndTold) {
  struct Case {
    const char* label;
    const char* script;
    int number;
    const char* message;
  };
  const Case cases[] = {
      {"spins", "while :; do :; done", kErrNotReadInTime, "could not be read in time"},
      {"aborts", "kill -ABRT $$", kErrTooLarge, "too large to show"},
      {"crashes", "kill -SEGV $$", kErrBadFileFormat, "could not be read"},
      {"gives nothing", "exit 0", kErrBadFileFormat, "gave no result"},
      {"gives garbage", "printf 'no drawing' >&3", kErrBadFileFormat, "gave no result"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    const std::string program = dir.File("reader.sh");
    WriteFile(program, std::string("#!/bin/sh\n") + c.script + "\n");
    ::chmod(program.c_str(), 0700);
    const std::string path = dir.File("plan.dxf");
    const ReadResult result = RunReader(program, kReadDrawingMode, path, 1.0);
    ASSERT_TRUE(result.error) << c.label;
    EXPECT_EQ(result.error->number, c.number) << c.label;
    EXPECT_THAT(result.error->description, ::testing::HasSubstr(c.message)) << c.label;
    EXPECT_THAT(result.error->description, ::testing::HasSubstr(path)) << c.label;
  }
}

// A reader stopped in the middle of a read (killed from outside) says
// nothing of the drawing: the drawing is read again by a new reader and
// shown. Stopped again, the read is told as stopped, not as a drawing the
// reader failed on.
TEST(BoundedRead, AReaderStoppedMidReadIsReadAgain) {
  TempFolder dir;
  const std::string path = dir.File("plan.dxf");
  WriteFile(path, DxfText(Join({Header("AC1015"), Section("ENTITIES", Line("A", "0", 0, 0, 1, 1))})) + Eof());
  const std::string once = dir.File("once.sh"), always = dir.File("always.sh"), mark = dir.File("stopped");
  ASSERT_FALSE(ReaderProgram().empty());
  WriteFile(once, "#!/bin/sh\nif [ ! -e '" + mark + "' ]; then : > '" + mark + "'; kill -KILL $$; fi\nexec '" +
                      ReaderProgram() + "'\n");
  WriteFile(always, "#!/bin/sh\nkill -TERM $$\n");
  ::chmod(once.c_str(), 0700);
  ::chmod(always.c_str(), 0700);

  const ReadResult read = RunReader(once, kReadDrawingMode, path, 30.0);
  ASSERT_FALSE(read.error) << read.error->description;
  EXPECT_EQ(read.drawing.entities.size(), 1u);

  const ReadResult stopped = RunReader(always, kReadDrawingMode, path, 5.0);
  ASSERT_TRUE(stopped.error);
  EXPECT_EQ(stopped.error->number, kErrNotReadInTime);
  EXPECT_EQ(stopped.error->description,
            "The reading of the drawing was stopped before it ended (its reader was ended, also when read again): " +
                path);
}

// A reader's start (GDAL loaded, slow on a busy machine) is waited for
// apart: the read's time counts from the reader's readiness, so that a slow
// start neither refuses a drawing nor lengthens the bound.
TEST(BoundedRead, AReadersStartIsNotCountedInTheReadsTime) {
  TempFolder dir;
  const std::string path = dir.File("plan.dxf");
  WriteFile(path, DxfText(Join({Header("AC1015"), Section("ENTITIES", Line("A", "0", 0, 0, 1, 1))})) + Eof());
  const std::string slow = dir.File("slow.sh");
  ASSERT_FALSE(ReaderProgram().empty());
  WriteFile(slow, "#!/bin/sh\nsleep 1.5\nexec '" + ReaderProgram() + "'\n");
  ::chmod(slow.c_str(), 0700);
  const ReadResult read = RunReader(slow, kReadDrawingMode, path, 1.0);
  ASSERT_FALSE(read.error) << read.error->description;
  EXPECT_EQ(read.drawing.entities.size(), 1u);
}

// A reader that answered in time is heard even when the program's waiter
// never told so (its own events, a window painting on a busy machine, ran
// past the answer until the time was up): the drawing is read, not
// refused as late.
TEST(BoundedRead, AnAnswerThereWhenTheTimeIsUpIsTaken) {
  TempFolder dir;
  const std::string path = dir.File("plan.dxf");
  WriteFile(path, DxfText(Join({Header("AC1015"), Section("ENTITIES", Line("A", "0", 0, 0, 1, 1))})) + Eof());
  Drawing d;
  ASSERT_FALSE(ReadDrawing(path, d));  // the reader ready
  const ReadWaiter before = SetReadWaiter([](int, int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return Waited::TimeUp;
  });
  const auto error = ReadDrawing(path, d);
  SetReadWaiter(before);
  ASSERT_FALSE(error) << error->description;
  EXPECT_EQ(d.entities.size(), 1u);
}

// The program's own way of waiting (its windows answering meanwhile) is
// asked while a read waits: it may wait for the answer itself, or stop the
// read, which ends the reader and refuses the drawing as stopped; the next
// read has a reader again.
TEST(BoundedRead, AReadWaitsTheProgramsWayAndStopsWhenItSays) {
  TempFolder dir;
  const std::string path = dir.File("plan.dxf");
  WriteFile(path, DxfText(Join({Header("AC1015"), Section("ENTITIES", Line("A", "0", 0, 0, 1, 1))})) + Eof());
  struct Case {
    const char* label;
    bool stop;
  };
  const Case cases[] = {{"waits itself", false}, {"stops", true}};
  for (const Case& c : cases) {
    GiveBackReadMemory();  // a reader that has yet to tell it is ready: the waiter is asked
    int asked = 0;
    const bool stop = c.stop;
    const ReadWaiter before = SetReadWaiter([&asked, stop](int socket, int ms) {
      ++asked;
      if (stop) return Waited::Stopped;
      pollfd p{socket, POLLIN, 0};
      return ::poll(&p, 1, ms) > 0 ? Waited::Answered : Waited::TimeUp;
    });
    Drawing d;
    const auto error = ReadDrawing(path, d);
    SetReadWaiter(before);
    EXPECT_GT(asked, 0) << c.label;
    if (c.stop) {
      ASSERT_TRUE(error) << c.label;
      EXPECT_EQ(error->number, kErrNotReadInTime) << c.label;
      EXPECT_EQ(error->description, "The reading of the drawing was stopped: " + path) << c.label;
      EXPECT_TRUE(d.entities.empty()) << c.label;
    } else {
      EXPECT_FALSE(error) << c.label << ": " << error->description;
    }
    ASSERT_FALSE(ReadDrawing(path, d)) << c.label;
    EXPECT_EQ(d.entities.size(), 1u) << c.label;
  }
}

// A drawing whose layer table holds more layers than allowed is refused as
// soon as they are counted, before anything else of it is read: a block bomb
// behind the table is never reached.
TEST(BoundedRead, ADrawingOfTooManyLayersIsRefusedBeforeItIsRead) {
  TempFolder dir;
  const std::string bombBehind = [] {
    std::string bomb = BlockBombDxf(9, 10);
    std::vector<std::tuple<std::string, int, int>> table;
    for (int i = 0; i < 50; ++i) table.emplace_back("L" + std::to_string(i), 7, 0);
    const std::string tables = DxfText(Join({Header("AC1015"), Section("TABLES", LayerTable(table))}));
    return tables + bomb.substr(bomb.find("0\nSECTION\n2\nBLOCKS"));
  }();
  struct Case {
    const char* label;
    std::string content;
    long most;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"more layers than allowed", LayeredPlat(120, 10), 100, true},
      {"as many as allowed", LayeredPlat(100, 10), 100, false},
      {"a bomb behind too many layers", bombBehind, 40, true},
      {"no layer table", DxfText(Section("ENTITIES", Line("A", "0", 0, 0, 1, 1))) + Eof(), 0, false},
      {"not a drawing", "hello", 0, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("plan.dxf");
    WriteFile(path, c.content);
    const auto error = RefuseLayersOver(path, c.most);
    ASSERT_EQ(error.has_value(), c.refused) << c.label;
    if (!c.refused) continue;
    EXPECT_EQ(error->number, kErrTooLarge) << c.label;
    EXPECT_EQ(error->description, "The drawing is too large to show: it has more than " + GroupedNumber(c.most) +
                                      " layers: " + path)
        << c.label;
  }
  EXPECT_FALSE(RefuseLayersOver(dir.File("missing.dxf"), 0));
  EXPECT_FALSE(RefuseLayersOver(dir.Path(), 0));
}

// A refused drawing leaves no memory behind: the reader gives back the
// room of the drawings it read before when it refuses one, and the
// program's refusal of a drawing read whole ends the reader that holds it
// (a new one is started, ready).
TEST(BoundedRead, ARefusedDrawingLeavesNoMemoryBehind) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed memory of its own";
#endif
  TempFolder dir;
  const std::string large = dir.File("large.dxf");
  WriteFile(large, LayeredPlat(10, 200'000));
  const auto resident = [] {
    const std::vector<RunningReader> readers = RunningReaders();
    return readers.size() == 1 ? readers[0].residentBytes : -1L;
  };
  Drawing d;
  ASSERT_FALSE(ReadDrawing(large, d));
  const long afterLarge = resident();
  ASSERT_GT(afterLarge, 0);
  EXPECT_TRUE(ReadDrawing(dir.File("missing.dxf"), d));
  const long afterRefusal = resident();
  EXPECT_LT(afterRefusal, afterLarge / 2) << afterLarge << " bytes after the large drawing";

  ASSERT_FALSE(ReadDrawing(large, d));
  const std::vector<RunningReader> before = RunningReaders();
  ASSERT_EQ(before.size(), 1u);
  GiveBackReadMemory();
  const std::vector<RunningReader> after = RunningReaders();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0].pid, before[0].pid);
  EXPECT_EQ(::kill(before[0].pid, 0), -1);
}

// A drawing read leaves the reader no more memory than it keeps for its
// next read: a million layers free most of a gigabyte in small pieces,
// which go back to the system once the program has taken the drawing.
TEST(BoundedRead, ADrawingReadLeavesNoMoreThanTheReaderKeeps) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed memory of its own";
#endif
  constexpr int kLayers = 1'000'000;
  std::string content = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n" + std::to_string(kLayers) + "\n";
  for (int i = 0; i < kLayers; ++i)
    content += "0\nLAYER\n2\nL" + std::to_string(i) + "\n70\n0\n62\n" + std::to_string(1 + i % 255) + "\n";
  content += "0\nENDTAB\n0\nENDSEC\n" + DxfText(Section("ENTITIES", Line("A", "L7", 0, 0, 1, 1))) + Eof();
  TempFolder dir;
  WriteFile(dir.File("layers.dxf"), content);
  content = {};
  Drawing d;
  ASSERT_FALSE(ReadDrawing(dir.File("layers.dxf"), d));
  ASSERT_EQ(d.layers.size(), static_cast<std::size_t>(kLayers));
  // What the reader keeps: the room of the last arrays (none to speak of
  // here), its freed memory up to its bound, and its program and GDAL.
  const long kept = kReaderKeptFreeBytes + (96L << 20);
  long resident = 0;
  for (int tries = 0; tries < 200; ++tries) {
    const std::vector<RunningReader> readers = RunningReaders();
    ASSERT_EQ(readers.size(), 1u);
    resident = readers[0].residentBytes;
    if (resident < kept) break;
    ::poll(nullptr, 0, 50);
  }
  EXPECT_LT(resident, kept);
}

// A large file is given more time than a small one, a small one seconds.
TEST(BoundedRead, TheTimeGrowsWithTheFile) {
  EXPECT_LE(ReadSeconds(668), 5.0);
  EXPECT_GE(ReadSeconds(30'000'000), 60.0);
}

// A drawing with every field set, none to its default.
Drawing EveryFieldSet() {
  Drawing d;
  d.format = DrawingFormat::Dgn;
  d.layers = {{"0", 7, kLayerShown}, {"Lot Lines", 3, kLayerFrozen}};
  Entity e;
  e.kind = EntityKind::MText;
  e.layer = 1;
  e.colour = 5;
  e.rgb = 0x123456;
  e.firstPoint = 1;
  e.pointCount = 2;
  e.text = 1;
  e.x = 1.5;
  e.y = -2.5;
  e.height = 3.25;
  e.angle = 45;
  e.anchor = 7;
  e.columns = 9;
  e.lines = 2;
  d.handles = "0F";
  d.KeepHandle(e, "1A");
  e.box = {1, 2, 3, 4, false};
  e.filled = true;
  d.entities = {Entity{}, e};
  d.xs = {0, 1, std::nan("")};
  d.ys = {0, 2, std::nan("")};
  d.texts = {"", "N45%%d30'15\"E"};
  d.extents = {-1, -2, 5, 6, false};
  d.leftOut = 3;
  d.blocksLeftOut = true;
  d.tableLayers = 2;
  d.notShaped = 4;
  d.parts = 3;
  d.leftOutKinds = {"LINE", "SPLINE"};
  d.leftOutKindCounts = {2, 5};
  return d;
}

// Every field of a drawing comes back from the reader's process as it was
// read (the transfer also fails to build when a field is added and not
// carried).
TEST(BoundedRead, EveryFieldIsCarried) {
  const Drawing d = EveryFieldSet();
  const Entity& e = d.entities[1];
  std::string bytes;
  EncodeResult(std::nullopt, &d, nullptr, bytes);
  ReadResult back;
  ASSERT_TRUE(DecodeResult(bytes, back));
  ASSERT_FALSE(back.error);
  const Drawing& b = back.drawing;
  EXPECT_EQ(b.format, d.format);
  ASSERT_EQ(b.layers.size(), 2u);
  EXPECT_EQ(b.layers[1].name, "Lot Lines");
  EXPECT_EQ(b.layers[1].colour, 3);
  EXPECT_EQ(b.layers[1].state, kLayerFrozen);
  ASSERT_EQ(b.entities.size(), 2u);
  const Entity& f = b.entities[1];
  EXPECT_EQ(f.kind, e.kind);
  EXPECT_EQ(f.layer, e.layer);
  EXPECT_EQ(f.colour, e.colour);
  EXPECT_EQ(f.rgb, e.rgb);
  EXPECT_EQ(f.firstPoint, e.firstPoint);
  EXPECT_EQ(f.pointCount, e.pointCount);
  EXPECT_EQ(f.text, e.text);
  EXPECT_EQ(f.x, e.x);
  EXPECT_EQ(f.y, e.y);
  EXPECT_EQ(f.height, e.height);
  EXPECT_EQ(f.angle, e.angle);
  EXPECT_EQ(f.anchor, e.anchor);
  EXPECT_EQ(f.columns, e.columns);
  EXPECT_EQ(f.lines, e.lines);
  EXPECT_EQ(b.HandleOf(f), "1A");
  EXPECT_EQ(b.handles, d.handles);
  EXPECT_EQ(f.box.xmin, 1);
  EXPECT_EQ(f.box.ymin, 2);
  EXPECT_EQ(f.box.xmax, 3);
  EXPECT_EQ(f.box.ymax, 4);
  EXPECT_FALSE(f.box.empty);
  EXPECT_TRUE(f.filled);
  ASSERT_EQ(b.xs.size(), 3u);
  EXPECT_EQ(b.xs[1], 1);
  EXPECT_EQ(b.ys[1], 2);
  EXPECT_TRUE(std::isnan(b.ys[2]));
  EXPECT_EQ(b.texts, d.texts);
  EXPECT_EQ(b.extents.xmin, -1);
  EXPECT_EQ(b.extents.ymax, 6);
  EXPECT_FALSE(b.extents.empty);
  EXPECT_EQ(b.leftOut, 3);
  EXPECT_TRUE(b.blocksLeftOut);
  EXPECT_EQ(b.tableLayers, 2);
  EXPECT_EQ(b.notShaped, 4);
  EXPECT_EQ(b.parts, 3);
  EXPECT_EQ(b.leftOutKinds, d.leftOutKinds);
  EXPECT_EQ(b.leftOutKindCounts, d.leftOutKindCounts);
  // Cut anywhere, the bytes are refused rather than half taken.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    ReadResult part;
    EXPECT_FALSE(DecodeResult(std::string_view(bytes).substr(0, cut), part)) << cut;
  }
}

void ExpectSameDrawing(const Drawing& a, const Drawing& b, const char* label);

// A drawing whose large arrays are told by where they stand comes back
// whole through the copy that fetches them, and not at all without it.
TEST(BoundedRead, ArraysToldApartAreFetchedFromWhereTheyStand) {
  Drawing d = EveryFieldSet();
  d.xs[2] = 3;  // a part break (NaN) compares unequal to itself
  d.ys[2] = 4;
  std::string bytes;
  EncodeResult(std::nullopt, &d, nullptr, bytes, true);
  std::string inline_;
  EncodeResult(std::nullopt, &d, nullptr, inline_);
  EXPECT_LT(bytes.size(), inline_.size());
  long fetched = 0;
  const ArrayFetch fromHere = [&](std::uint64_t address, void* into, std::size_t n) {
    ++fetched;
    std::memcpy(into, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), n);
    return true;
  };
  ReadResult back;
  ASSERT_TRUE(DecodeResult(bytes, back, fromHere));
  EXPECT_EQ(fetched, 3);
  ExpectSameDrawing(d, back.drawing, "apart");
  EXPECT_EQ(back.drawing.xs[1], 1);
  EXPECT_EQ(back.drawing.ys[1], 2);
  EXPECT_EQ(back.drawing.HandleOf(back.drawing.entities[1]), "1A");
  ReadResult none;
  EXPECT_FALSE(DecodeResult(bytes, none));
  ReadResult failed;
  EXPECT_FALSE(DecodeResult(bytes, failed, [](std::uint64_t, void*, std::size_t) { return false; }));
}

// Entities come over as they stand in memory: one whose points, text,
// handle or layer lie outside the drawing makes the result refused, never
// a drawing the program would read past the end of; a kind or flag the
// program does not know is made one it does.
TEST(BoundedRead, ADrawingThatDoesNotHoldTogetherIsRefused) {
  struct Case {
    const char* label;
    void (*spoil)(Drawing&);
  };
  const Case cases[] = {
      {"points past the end", [](Drawing& d) { d.entities[1].pointCount = 3; }},
      {"first point past the end", [](Drawing& d) { d.entities[1].firstPoint = 4; }},
      {"text", [](Drawing& d) { d.entities[1].text = 2; }},
      {"handle", [](Drawing& d) { d.entities[1].handleSize = 3; }},
      {"layer below", [](Drawing& d) { d.entities[1].layer = -1; }},
      {"layer above", [](Drawing& d) { d.entities[1].layer = 2; }},
      {"points of unequal arrays", [](Drawing& d) { d.ys.pop_back(); }},
  };
  for (const Case& c : cases) {
    Drawing d = EveryFieldSet();
    c.spoil(d);
    std::string bytes;
    EncodeResult(std::nullopt, &d, nullptr, bytes);
    ReadResult back;
    EXPECT_FALSE(DecodeResult(bytes, back)) << c.label;
  }
  Drawing d = EveryFieldSet();
  const auto kind = static_cast<std::int32_t>(EntityKind::Other) + 5;
  std::memcpy(static_cast<void*>(&d.entities[1].kind), &kind, sizeof kind);
  std::string bytes;
  EncodeResult(std::nullopt, &d, nullptr, bytes);
  const unsigned char flag = 7;
  const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&d.entities[1]), sizeof(Entity)));
  ASSERT_NE(at, std::string::npos);
  bytes[at + offsetof(Entity, filled)] = static_cast<char>(flag);
  ReadResult back;
  ASSERT_TRUE(DecodeResult(bytes, back));
  EXPECT_EQ(back.drawing.entities[1].kind, EntityKind::Other);
  EXPECT_TRUE(back.drawing.entities[1].filled);
}

// The reader hands its result on in pieces of the room it keeps: whatever
// the room, the pieces make the same bytes, and a piece refused fails it.
TEST(BoundedRead, AResultInPiecesIsTheSameBytes) {
  Drawing d = EveryFieldSet();
  d.texts.push_back(std::string(300, 'N'));  // longer than most rooms below
  for (int k = 0; k < 1000; ++k) {
    d.xs.push_back(k * 0.5);
    d.ys.push_back(-k * 0.25);
  }
  const std::vector<Layer> layers = d.layers;
  const ReadError refusal{kErrBadFileFormat, "The drawing could not be read whole: a.dxf"};
  struct Case {
    const char* label;
    std::optional<ReadError> error;
    const Drawing* drawing;
    const std::vector<Layer>* layers;
  };
  const Case cases[] = {
      {"drawing", std::nullopt, &d, nullptr},
      {"layers", std::nullopt, nullptr, &layers},
      {"refusal", refusal, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::string whole;
    EncodeResult(c.error, c.drawing, c.layers, whole);
    for (const std::size_t roomBytes : {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{100},
                                        std::size_t{4096}, std::size_t{1} << 20}) {
      std::vector<char> room(roomBytes);
      std::string pieces;
      std::size_t count = 0;
      const bool written = EncodeResult(c.error, c.drawing, c.layers, room.data(), room.size(),
                                        [&](const char* bytes, std::size_t size) {
                                          pieces.append(bytes, size);
                                          ++count;
                                          return size > 0;
                                        });
      EXPECT_TRUE(written) << c.label << " " << roomBytes;
      EXPECT_EQ(pieces, whole) << c.label << " " << roomBytes;
      // Refused at its last piece, or at its first: told, whichever it is.
      for (const std::size_t refused : {count, std::size_t{1}}) {
        std::size_t seen = 0;
        EXPECT_FALSE(EncodeResult(c.error, c.drawing, c.layers, room.data(), room.size(),
                                  [&](const char*, std::size_t) { return ++seen != refused; }))
            << c.label << " " << roomBytes << " refused at " << refused;
      }
    }
  }
}

// What a drawing holds, entity by entity and point by point.
void ExpectSameDrawing(const Drawing& a, const Drawing& b, const char* label) {
  ASSERT_EQ(a.entities.size(), b.entities.size()) << label;
  for (std::size_t i = 0; i < a.entities.size(); ++i) {
    const Entity &e = a.entities[i], &f = b.entities[i];
    EXPECT_EQ(e.kind, f.kind) << label << " " << i;
    EXPECT_EQ(a.HandleOf(e), b.HandleOf(f)) << label << " " << i;
    EXPECT_EQ(e.firstPoint, f.firstPoint) << label << " " << i;
    EXPECT_EQ(e.pointCount, f.pointCount) << label << " " << i;
    EXPECT_EQ(e.layer, f.layer) << label << " " << i;
    EXPECT_EQ(e.text, f.text) << label << " " << i;
  }
  EXPECT_EQ(a.xs, b.xs) << label;
  EXPECT_EQ(a.ys, b.ys) << label;
  EXPECT_EQ(a.texts, b.texts) << label;
  EXPECT_EQ(a.extents.xmin, b.extents.xmin) << label;
  EXPECT_EQ(a.extents.ymax, b.extents.ymax) << label;
  ASSERT_EQ(a.layers.size(), b.layers.size()) << label;
  for (std::size_t i = 0; i < a.layers.size(); ++i) EXPECT_EQ(a.layers[i].name, b.layers[i].name) << label;
}

// A drawing read after a larger one holds nothing of it: the reader keeps
// the larger one's room for its next read, and the program makes room ready
// for each drawing on its way; neither may carry an entity or a point over.
TEST(BoundedRead, ADrawingReadAfterALargerOneHoldsNothingOfIt) {
  TempFolder dir;
  Pairs lines;
  for (int i = 0; i < 3000; ++i) {
    const Pairs line = Line("1" + std::to_string(i), "Lots", i, i, i + 1.5, i + 2.5);
    lines.insert(lines.end(), line.begin(), line.end());
  }
  const std::string large = dir.File("large.dxf"), small = dir.File("small.dxf");
  WriteFile(large, DxfText(Section("ENTITIES", lines)) + Eof());
  WriteFile(small, DxfText(Section("ENTITIES", Join({Line("A", "Lots", 1, 2, 3, 4),
                                                     Text("B", "Notes", 5, 6, 2.5, 0, "N45%%d30'15\"E")}))) +
                       Eof());
  Drawing fresh;
  ASSERT_FALSE(ReadDrawingHere(small, fresh));
  ASSERT_EQ(fresh.entities.size(), 2u);

  Drawing first;
  ASSERT_FALSE(ReadDrawing(large, first));
  ASSERT_EQ(first.entities.size(), 3000u);
  Drawing after;
  ASSERT_FALSE(ReadDrawing(small, after));
  ExpectSameDrawing(after, fresh, "through the reader's process");

  // Read here into the arrays of the larger drawing.
  ASSERT_FALSE(ReadDrawingHere(small, first));
  ExpectSameDrawing(first, fresh, "into the arrays of the larger drawing");
}

}  // namespace
}  // namespace korvalo::viewer
