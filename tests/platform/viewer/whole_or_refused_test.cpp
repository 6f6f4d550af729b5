// A drawing is shown whole or refused, and what its notice counts as left
// out is what was not drawn, the same on one processor as on several (a
// large DXF is read in parts at once where there are processors for it):
// damage at which GDAL's reading would stop before a section's end (a NUL
// byte anywhere before the end mark) is refused at its line; an entity GDAL
// complains of but draws is not told as left out, whatever its handle or the
// counts it declares; every refusal names the line where the damage is.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/viewer/drawing_files.h"
#include "platform/viewer/reader.h"
#include "support/temp_folder.h"

namespace korvalo::viewer {
namespace {

using namespace testing;

constexpr int kLines = 14'000;  // about 1.5 MB: read in parts where it can be

Pairs Lines(int from, int count) {
  Pairs p;
  for (int i = from; i < from + count; ++i) {
    const Pairs line = Line("L" + std::to_string(i), "0", i, 0, i + 1, 1);
    p.insert(p.end(), line.begin(), line.end());
  }
  return p;
}

// A hatch without a handle declaring two boundary paths and giving one: GDAL
// complains of it and draws it filled.
Pairs HatchShortOfPaths(double x) {
  Pairs p{{0, "HATCH"}, {100, "AcDbEntity"}, {8, "0"}, {62, "1"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"},
          {30, "0"}, {210, "0"}, {220, "0"}, {230, "1"}, {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "2"},
          {92, "2"}, {72, "0"}, {73, "1"}, {93, "4"}};
  for (const auto& [px, py] : {std::pair{x, 0.0}, {x + 1, 0.0}, {x + 1, 1.0}, {x, 1.0}})
    p = Join({p, {{10, std::to_string(px)}, {20, std::to_string(py)}}});
  return Join({p, {{97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}}});
}

// A spline GDAL cannot shape (no control points), without a handle.
const Pairs kBadSpline = {{0, "SPLINE"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbSpline"}, {70, "8"},
                          {71, "3"},     {72, "0"},           {73, "0"}, {74, "0"}};

// A plat of kLines lines with `inserted` 30 % into its ENTITIES section.
std::string Plat(const Pairs& inserted, const char* eol = "\n") {
  const int before = kLines * 3 / 10;
  return DxfText(Join({Header("AC1015"), Section("ENTITIES", Join({Lines(0, before), inserted,
                                                                    Lines(before, kLines - before)}))}),
                 eol) +
         Eof(eol);
}

// The content with a NUL byte put in after the first `marker` 30 % into it
// or later (`anywhere`: from its start).
std::string WithNulAfter(std::string content, const std::string& marker, bool anywhere = false) {
  const std::size_t at = content.find(marker, anywhere ? 0 : content.size() * 3 / 10);
  content.insert(at + marker.size(), 1, '\0');
  return content;
}

// The 1-based line of the first NUL byte (lines ended by LF).
long NulLine(const std::string& content) {
  const std::size_t at = content.find('\0');
  return 1 + static_cast<long>(std::count(content.begin(), content.begin() + static_cast<long>(at), '\n'));
}

struct Case {
  std::string label;
  std::string content;
  // Refused: the reason; else the entities shown and the notice.
  std::optional<std::string> refused;
  std::size_t entities = 0;
  std::string notice;
};

std::vector<Case> Cases() {
  const std::string textWithNul = WithNulAfter(Plat(Text("T1", "0", 0, 0, 1, 0, "LOT 5")), "LOT", true);
  const std::string typeWithNul = WithNulAfter(Plat(Lines(90'000, 1)), "\nLINE");
  const std::string codeWithNul = WithNulAfter(Plat({}), "\n10");
  const std::string headerWithNul = WithNulAfter(Plat({}), "$ACADVER", true);
  const auto damagedAt = [](long line) { return "The drawing could not be read whole (damaged at line " +
                                                std::to_string(line) + ")"; };
  // The last section before the end mark unnamed; an ENTITIES section
  // whose "0" "SECTION" was lost (its name is line 11).
  const std::string unnamed = DxfText(Join({Header("AC1015"), Section("ENTITIES", Lines(0, 2))})) +
                              "0\nSECTION\n" + Eof();
  const long unnamedAt = 1 + static_cast<long>(std::count(unnamed.begin(), unnamed.end(), '\n')) - 2;
  std::string lostStart = DxfText(Join({Header("AC1015"), Section("ENTITIES", Lines(0, 2))})) + Eof();
  lostStart.erase(lostStart.find("0\nSECTION\n2\nENTITIES"), 10);
  return {
      {"a NUL in a text's value", textWithNul, damagedAt(NulLine(textWithNul)), 0, ""},
      {"a NUL after a record's type", typeWithNul, damagedAt(NulLine(typeWithNul)), 0, ""},
      {"a NUL in a group code", codeWithNul, damagedAt(NulLine(codeWithNul)), 0, ""},
      {"a NUL in the header", headerWithNul, damagedAt(NulLine(headerWithNul)), 0, ""},
      {"NULs after the end mark", Plat({}) + std::string(512, '\0'), std::nullopt, kLines, ""},
      {"hatches without handles short of their paths", Plat(Join({HatchShortOfPaths(0), HatchShortOfPaths(5)})),
       std::nullopt, kLines + 2, ""},
      {"a spline GDAL cannot shape", Plat(kBadSpline), std::nullopt, kLines,
       "1 entity of this drawing could not be drawn and was left out.\nLeft out: 1 SPLINE."},
      {"lines ended by LF CR", Plat({}, "\n\r"), std::nullopt, kLines, ""},
      {"the last section unnamed", unnamed, damagedAt(unnamedAt), 0, ""},
      {"ENTITIES without its SECTION record", lostStart, damagedAt(11), 0, ""},
  };
}

// Reads every case and checks what it gives.
void ReadEvery(const std::vector<Case>& cases, const std::string& run) {
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + ", " + run);
    const std::string path = dir.File("plat.dxf");
    WriteFile(path, c.content);
    Drawing d;
    const auto error = ReadDrawing(path, d);
    if (c.refused) {
      ASSERT_TRUE(error) << d.entities.size() << " entities shown, notice: " << LoadNotice(d);
      EXPECT_EQ(error->number, kErrBadFileFormat);
      EXPECT_EQ(ReadReason(*error, path), *c.refused);
      continue;
    }
    ASSERT_FALSE(error) << error->description;
    EXPECT_EQ(d.entities.size(), c.entities);
    EXPECT_EQ(LoadNotice(d), c.notice);
  }
}

// The reader's process runs on the processors of the program that starts
// it: pinned to one for the time of the object, the next reader started
// reads every drawing whole.
class OneProcessor {
 public:
  OneProcessor() {
    ::sched_getaffinity(0, sizeof all_, &all_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all_)) {
        CPU_SET(cpu, &one);
        break;
      }
    ::sched_setaffinity(0, sizeof one, &one);
    GiveBackReadMemory();  // a reader that has read is started anew
  }
  ~OneProcessor() {
    ::sched_setaffinity(0, sizeof all_, &all_);
    GiveBackReadMemory();
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t all_{};
};

TEST(WholeOrRefused, EveryDrawingIsShownWholeOrRefusedOnAnyProcessors) {
  const std::vector<Case> cases = Cases();
  ReadEvery(cases, "the processors at hand");
  const OneProcessor one;
  ReadEvery(cases, "one processor");
}

}  // namespace
}  // namespace korvalo::viewer
