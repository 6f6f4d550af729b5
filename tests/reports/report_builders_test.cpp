/*
 * Tests the full closure report and the one-line-per-parcel summary against the exact text they
 * produce. Each fixture test stores parcels with AddParcel and the L and A course helpers, then
 * calls Full or Summary; these build from the fixture's database and settings and write the
 * scratch text file (paths.text) and CSV (paths.csv). The preview, the text file and the CSV are
 * then compared line by line or searched for expected lines. The settings (edition, decimals, feet
 * or metres, bearings or azimuths) are changed between builds to reach each layout and rounding
 * rule. The two_form helpers cut one parcel's figure lines out of a report so that reports built
 * in different modes can be compared.
 */
#include "reports/report_builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <regex>
#include <sstream>

#include "common/numbers.h"
#include "report_fixture.h"
#include "reports/report_export.h"
#include "reports/run_folder.h"
#include "support/turning_lots.h"
#include "support/two_form_lots.h"
#include "survey_project.h"

namespace korvalo::reports {
namespace {

// Expected full report block for one parcel with a single course of 1234.5 due east. One course
// encloses nothing, so the area is 0, and the misclosure equals the whole length, giving precision
// 1:1. Every line ends in CRLF, and the block ends with six empty lines after its last figure
// line.
constexpr const char* kEastBlock =
    "Drawing file name: /srv/dwg/site.dwg\r\n"
    "\r\n"
    "Lot Closure Report - Lot # East\r\n"
    "\r\n"
    "Starting location (North, East) = ( 0, 0 )\r\n"
    " LEG    BEARING       LENGTH(ft)    ARC      RADIUS  AREA+/-\r\n"
    " ---    -------       ------        ---      ------  -------\r\n"
    "   1   N90°0'0\"E   1,234.500\r\n"
    "\r\n"
    "Total Distance         : 1234.5\r\n"
    "Misclosure Direction   : N90° 0'0\"W\r\n"  // due east of the start: the way back is west
    "Misclosure Distance    : 1234.5\r\n"
    "Precision              : 1:1\r\n"
    "AREA                   : 0 sq.f.\r\n"
    "                         = 0 Acres\r\n"
    "                         = 0 sq.m.\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n";

// Expected CSV for the same parcel: the quoted drawing path, the header, one row per course with
// the bearing unquoted after a blank and the length quoted with its thousands separator, then an
// empty line closing the parcel.
constexpr const char* kEastCsv =
    "\"/srv/dwg/site.dwg\"\r\n"
    "\"LOT #\",\"LEG\",\"BEARING\",\"LENGTH(ft)\",\"ARC\",\"RADIUS\",\"AREA+/-\"\r\n"
    "\"East\",\"1\", N90°0'0\"E,\"1,234.500\"\r\n"
    "\r\n";

// Fixture for the builder tests; AddLotOne stores a lot whose rows exercise ordering, blanks in a
// direction and a non-tangent arc.
class BuildersTest : public ReportFixture {
 protected:
  // Stored in the order a careless writer could leave them: RowNo 0, 1, 3, 4
  // (a gap), with blanks in the first direction, an added arc confirmed as
  // not tangent.
  std::int64_t AddLotOne() {
    // The sixth A argument 0 prints as "+", and the final true marks the arc NT; RowNo 2 is
    // absent, so a report that numbered legs by RowNo would skip a leg.
    return AddParcel("Lot 1", 0.0,
                     {L(0, "N 0°0'0\" E", 100), L(1, "N90°0'0\"E", 100),
                      A(3, "S0°0'0\"E", 100, 157.08, 50, 0, true), L(4, "S90°0'0\"W", 100)});
  }
};

// Preview, text file and CSV must match byte for byte, CRLFs included.
TEST_F(BuildersTest, FullReportWritesTheExactTextAndCsvBlocks) {
  AddParcel("East", 1234.5, {L(0, "N90°0'0\"E", 1234.5)});
  const BuildResult r = Full(Option(PassFail::All));
  ASSERT_EQ(r.status, BuildResult::Status::Built) << r.message;
  EXPECT_EQ(r.preview, kEastBlock);
  EXPECT_EQ(ReadFile(paths.text), kEastBlock);
  EXPECT_EQ(ReadFile(paths.csv), kEastCsv);
}

// Legs are numbered 1 to 4 by position, and the blanks in the first direction are dropped. The
// area is the 100 by 100 square plus the segment of arc 157.08 on radius 50: the angle is 157.08 /
// 50 = 3.1416 rad, the segment is 1250 * (3.1416 - sin 3.1416) = 3927.009, and the total is
// 13927.009. The total distance of 400 counts the chord 100, not the arc.
TEST_F(BuildersTest, CoursesAreReadInRecordOrderWithLegsByPlaceAndArcsMarked) {
  AddLotOne();
  const BuildResult r = Full(Option(PassFail::All));
  ASSERT_EQ(r.status, BuildResult::Status::Built) << r.message;
  const std::string rows = Lines({
      "   1    N0°0'0\"E     100.000",
      "   2   N90°0'0\"E     100.000",
      "   3    S0°0'0\"E     100.000     157.080      50.000   +   NT",
      "   4   S90°0'0\"W     100.000",
  });
  EXPECT_NE(r.preview.find(rows), std::string::npos) << r.preview;
  const std::string totals = Lines({
      "Total Distance         : 400",
      "Misclosure Distance    : 0",
      "Precision              : Perfect",
      "AREA                   : 13927.009 sq.f.",
      "                         = 0.31972 Acres",
      "                         = 1293.861474 sq.m.",
  });
  // A misclosure shown as 0 has no direction (tested below).
  std::string withoutDirection = r.preview;
  // The Misclosure Direction line sits between Total Distance and Misclosure Distance; it is
  // removed so that the expected totals read as one run of lines.
  const std::size_t at = withoutDirection.find("Misclosure Direction");
  // The length erased runs to just past the line's CRLF, so the lines before and after it join
  // cleanly.
  withoutDirection.erase(at, withoutDirection.find("\r\n", at) + 2 - at);
  EXPECT_NE(withoutDirection.find(totals), std::string::npos) << r.preview;
  const std::string csv = ReadFile(paths.csv);
  EXPECT_NE(csv.find("\"Lot 1\",\"1\", N0°0'0\"E,\"100.000\"\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"Lot 1\",\"3\", S0°0'0\"E,\"100.000\",\"157.080\",\"50.000\",\"+\" NT\r\n"),
            std::string::npos)
      << csv;
}

// Two parcels, each a line and then an arc whose area the report cannot give.
TEST_F(BuildersTest, AreasTheEditorShowsAsNotAvailablePrintNotAvailableWithTheirUnits) {
  // A segment whose sign was never confirmed, and one with radius 0.
  for (const auto& [name, radius, plus] :
       {std::tuple{"Unconfirmed", 50.0, 2}, std::tuple{"Zero radius", 0.0, 0}}) {
    // Sign 2 stands for an unconfirmed side and radius 0 for a degenerate arc; each must turn the
    // whole area into N/A in all three units.
    AddParcel(name, 0.0, {L(0, "N0°0'0\"E", 100), A(1, "S0°0'0\"E", 100, 157.08, radius, plus)});
  }
  const BuildResult r = Full(Option(PassFail::All));
  ASSERT_EQ(r.status, BuildResult::Status::Built);
  const std::string na = Lines({
      "AREA                   : N/A sq.f.",
      "                         = N/A Acres",
      "                         = N/A sq.m.",
  });
  // Searching again from first + 1 proves that N/A appears twice, once for each parcel, not once
  // for both.
  const std::size_t first = r.preview.find(na);
  ASSERT_NE(first, std::string::npos) << r.preview;
  EXPECT_NE(r.preview.find(na, first + 1), std::string::npos) << r.preview;
  // Minus sign printed for a sign other than 0.
  EXPECT_NE(r.preview.find("      50.000   -\r\n"), std::string::npos);
  // In the summary the N/A area still stands in its column, and the closure column still shows a
  // figure.
  const BuildResult s = Summary(Option(PassFail::All));
  EXPECT_NE(s.preview.find("             Unconfirmed        N/A   0.000"), std::string::npos) << s.preview;
}

// Metres, azimuths and zero decimals. The expected text shows the metric unit order (sq.m.,
// Hectares, then Acres), a misclosure azimuth of 270 for a course run at 90, and figures ending in
// a bare point.
TEST_F(BuildersTest, AzimuthMetresAndNoDecimals) {
  settings.unitFeet = false;
  settings.directionHeading = DirectionHeadingFor(false);
  settings.traverse.direction.bearing = false;
  settings.traverse.errDecimal = 0;
  AddParcel("Az", 12.0, {L(0, "90°0'0\"", 12.5)});
  const BuildResult r = Full(Option(PassFail::All));
  // With no decimals, the course length 12.5 prints as "13." while Total Distance keeps 12.5.
  ASSERT_EQ(r.status, BuildResult::Status::Built);
  EXPECT_EQ(r.preview, Lines({
                           "Drawing file name: /srv/dwg/site.dwg",
                           "",
                           "Lot Closure Report - Lot # Az",
                           "",
                           "Starting location (North, East) = ( 0, 0 )",
                           " LEG    AZIMUTH       LENGTH(m)     ARC      RADIUS  AREA+/-",
                           " ---    -------       ------        ---      ------  -------",
                           "   1     90°0'0\"         13.",
                           "",
                           "Total Distance         : 12.5",
                           "Misclosure Direction   : 270°0'0\"",
                           "Misclosure Distance    : 12",
                           "Precision              : 1:1",
                           "AREA                   : 0 sq.m.",
                           "                         = 0 Hectares",
                           "                         = 0 Acres",
                           "", "", "", "", "", "",
                       }));
  // Only the first 100 characters are compared; substr on the shorter expected string keeps all of
  // it. The metric header has a trailing blank inside "LENGTH(m) ".
  EXPECT_EQ(ReadFile(paths.csv).substr(0, 100),
            std::string("\"/srv/dwg/site.dwg\"\r\n\"LOT #\",\"LEG\",\"AZIMUTH\",\"LENGTH(m) \",\"ARC\",\"RADIUS\","
                        "\"AREA+/-\"\r\n\"Az\",\"1\", 90°0'0\",\"13.\"\r\n\r\n")
                .substr(0, 100));
  // Summary headings follow the unit and direction settings: sq.m., meter and AZIMUTH.
  const BuildResult s = Summary(Option(PassFail::All));
  EXPECT_EQ(s.preview, Lines({
                           "Drawing file name: /srv/dwg/site.dwg",
                           "",
                           "             PARCEL NAME      AREA  CLOSURE    CLOSURE     PRECISION",
                           "                              sq.m.  meter     AZIMUTH            ",
                           std::string(68, '_'),
                           "",
                           "                      Az         0.     12.      270°0'0\"   1:1",
                       }));
}

// Three parcels: East, an open two-course lot with a name longer than 24 characters, and one
// without courses, which the summary leaves out.
TEST_F(BuildersTest, SummaryWritesOneLinePerParcelAndLeavesTheCsvAlone) {
  AddParcel("East", 1234.5, {L(0, "N90°0'0\"E", 1234.5)});
  // Closed back to its start, this is a right triangle: area 0.5 * 2000 * 1234.567 = 1,234,567.
  // The closure is sqrt(2000² + 1234.567²) = 2,350.352, pointing back south-west at about 58°18'.
  AddParcel("A parcel name of thirty chars", 0.0, {L(0, "N90°0'0\"E", 2000), L(1, "N0°0'0\"E", 1234.567)});
  AddParcel("No courses", 0.0, {});
  // The CSV is written first, so the test can show that the summary build leaves it as it was.
  std::ofstream(paths.csv, std::ios::binary) << "earlier";
  const BuildResult s = Summary(Option(PassFail::All));
  ASSERT_EQ(s.status, BuildResult::Status::Built) << s.message;
  EXPECT_EQ(s.preview, ReadFile(paths.text));
  EXPECT_EQ(ReadFile(paths.csv), "earlier");
  EXPECT_EQ(s.preview, Lines({
                           "Drawing file name: /srv/dwg/site.dwg",
                           "",
                           "             PARCEL NAME      AREA  CLOSURE    CLOSURE     PRECISION",
                           "                              sq.f.   feet     BEARING            ",
                           std::string(68, '_'),
                           "",
                           // cut to 24 characters; figures wider than their columns keep a blank before them
                           "A parcel name of thirty  1,234,567.000 2,350.352   S58°18'49\"W   1:1",
                           "                    East      0.000 1,234.500    N90° 0'0\"W   1:1",
                       }));
}

// The summary line's area and precision columns, build by build.
TEST_F(BuildersTest, SummaryAreaAndPrecisionCaseByCase) {
  // A closed rectangle of four courses; its area is east * north, so rectangle(2.5, 5) gives 12.5
  // for the rounding cases.
  const auto rectangle = [](double east, double north) {
    return std::vector<Course>{L(0, "N0°0'0\"E", north), L(1, "N90°0'0\"E", east), L(2, "S0°0'0\"E", north),
                               L(3, "S90°0'0\"W", east)};
  };
  // Each case gives the edition, the decimals, the courses, and the area and precision expected in
  // the summary line.
  const struct {
    const char* name;
    Edition edition;
    int decimals;
    std::vector<Course> courses;
    const char* area;
    const char* precision;
  } cases[] = {
      // A parcel without length is perfect in the summary (the full report says 1:1).
      {"no length", Edition::A2004, 3, {L(0, "N90°0'0\"E", 0)}, "0.000", "Perfect"},
      {"no length, R14", Edition::R14, 3, {L(0, "N90°0'0\"E", 0), L(1, "N0°0'0\"E", 0)}, "0.000", "Perfect"},
      {"open", Edition::A2004, 3, {L(0, "N90°0'0\"E", 1234.5)}, "0.000", "1:1"},
      {"blunder", Edition::A2004, 3, {L(0, "N0°0'0\"E", 100), L(1, "N90°0'0\"E", 100), L(2, "S0°0'0\"E", 110),
                                      L(3, "S90°0'0\"W", 100)}, "11,000.000", "1:41"},
      // 12.5 with no decimals: half-even first gives 12, the R14 pattern alone 13.
      {"half, A2004", Edition::A2004, 0, rectangle(2.5, 5), "12.", "Perfect"},
      {"half, A2000", Edition::A2000, 0, rectangle(2.5, 5), "12.", "Perfect"},
      {"half, standalone", Edition::Standalone, 0, rectangle(2.5, 5), "12.", "Perfect"},
      {"half, R14", Edition::R14, 0, rectangle(2.5, 5), "13.", "Perfect"},
      {"half, R14, one decimal", Edition::R14, 1, rectangle(2.5, 5), "12.5", "Perfect"},
  };
  // Each case empties the tables first, so the summary holds exactly one parcel line, the last
  // line of the preview.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.Execute("DELETE FROM tblMeasurements");
    db.Execute("DELETE FROM tblParcel");
    AddParcel("Lot", 0.0, c.courses);
    settings.traverse.edition = c.edition;
    settings.traverse.errDecimal = c.decimals;
    const BuildResult s = Summary(Option(PassFail::All));
    ASSERT_EQ(s.status, BuildResult::Status::Built) << s.message;
    // The preview ends in CRLF; searching back from size - 3 skips that final CRLF and finds the
    // one before the parcel's line.
    const std::size_t start = s.preview.rfind("\r\n", s.preview.size() - 3) + 2;
    // The line without its trailing CRLF.
    const std::string line = s.preview.substr(start, s.preview.size() - 2 - start);
    ASSERT_GE(line.size(), 57u) << line;
    // The name is right-aligned in the first 24 columns.
    EXPECT_EQ(line.substr(0, 24), std::string(21, ' ') + "Lot");
    // The area is right-aligned in the 11 columns from 24.
    EXPECT_EQ(line.substr(24, 11), std::string(11 - std::string(c.area).size(), ' ') + c.area) << line;
    // Precision is whatever follows the last run of three blanks.
    EXPECT_EQ(line.substr(line.rfind("   ") + 3), c.precision) << line;
  }
}

// Each parcel has a stored closure and courses that give a different recomputed closure, so the
// expected names show which closure each report filters on.
TEST_F(BuildersTest, FiltersPickParcelsByStoredOrRecomputedClosure) {
  // Stored closures: 0.05 (at the tolerance), 0.051, Null. Recomputed: the
  // first closes to 0.06 although it was stored as passing.
  const std::int64_t atTolerance = AddParcel("A", 0.05, {L(0, "N90°0'0\"E", 0.06)});
  const std::int64_t above = AddParcel("B", 0.051, {L(0, "N90°0'0\"E", 0.04)});
  const std::int64_t null = AddParcel("C", std::nullopt, {L(0, "N90°0'0\"E", 1)});
  // Finds a parcel in the full report by its "Lot # name" heading and in the summary by a
  // one-letter name right-aligned after 23 blanks. It returns the found names in the order given,
  // not in report order.
  const auto listed = [](const std::string& text, const std::vector<std::string>& names) {
    std::string got;
    for (const std::string& n : names) {
      if (text.find("Lot # " + n + "\r\n") != std::string::npos ||
          text.find(std::string(23, ' ') + n + " ") != std::string::npos) {
        got += n;
      }
    }
    return got;
  };
  // A ReportFilter is the typed parcel text, the chosen parcel id (if any) and the pass/fail
  // option.
  const struct {
    ReportFilter filter;
    const char* full;
    const char* summary;
  } cases[] = {
      {Option(PassFail::All), "ABC", "ABC"},
      {Option(PassFail::Pass), "A", "B"},   // pass is <= the tolerance; Null is neither
      {Option(PassFail::Fail), "B", "AC"},  // fail is strict
      {Option(PassFail::None), "", ""},
      {{"B", above, PassFail::Pass}, "B", "B"},  // a chosen parcel overrides the options
      {{"C", null, PassFail::None}, "C", "C"},
      {{"typed", std::nullopt, PassFail::All}, "", ""},  // a typed name selecting no entry
  };
  (void)atTolerance;
  // The cases show that the full report filters on the stored closure (Pass gives A at 0.05) and
  // the summary on the recomputed one (Pass gives B at 0.04). A Null stored closure is neither
  // pass nor fail.
  for (const auto& c : cases) {
    const BuildResult f = Full(c.filter);
    ASSERT_EQ(f.status, BuildResult::Status::Built);
    EXPECT_EQ(listed(f.preview, {"A", "B", "C"}), c.full) << c.filter.parcelText << int(c.filter.option);
    const BuildResult s = Summary(c.filter);
    ASSERT_EQ(s.status, BuildResult::Status::Built);
    EXPECT_EQ(listed(s.preview, {"A", "B", "C"}), c.summary) << c.filter.parcelText << int(c.filter.option);
  }
}

// However wide a figure, a blank stands between every two columns of the
// summary: a 12.5 ha lot, a misclosure of 2,000 and a name of the full 24
// characters, in feet and metres with 0, 2 and 3 decimals. Each line reads
// back as the parcel's name, two figures, the direction and the precision.
TEST_F(BuildersTest, SummaryColumnsStandClearOfEachOtherHoweverWide) {
  // survey::Parcels() supplies 20 parcels; the checks below rely on that count.
  for (const survey::SurveyParcel& p : survey::Parcels()) AddParcel(p.name, 0.0, p.courses);
  for (const bool feet : {true, false}) {
    for (const int decimals : {0, 2, 3}) {
      SCOPED_TRACE(std::string(feet ? "feet, " : "metres, ") + std::to_string(decimals) + " decimals");
      settings.unitFeet = feet;
      settings.traverse.errDecimal = decimals;
      const BuildResult s = Summary(Option(PassFail::All));
      ASSERT_EQ(s.status, BuildResult::Status::Built) << s.message;
      // A figure is an optional minus, digits grouped by commas, a point and exactly the set
      // number of decimals; with 0 decimals this matches forms such as "12.".
      const std::regex figure("-?[0-9]{1,3}(,[0-9]{3})*\\.[0-9]{" + std::to_string(decimals) + "}");
      std::vector<std::string> lines;
      // Splits the preview at each CRLF; because the preview ends in CRLF, the loop ends at its
      // size with no empty last piece.
      for (std::size_t at = 0; at < s.preview.size();) {
        const std::size_t end = s.preview.find("\r\n", at);
        lines.push_back(s.preview.substr(at, end - at));
        at = end + 2;
      }
      // Six heading lines (drawing path, blank, two column headings, underline, blank) and one
      // line per parcel.
      ASSERT_EQ(lines.size(), 6u + 20u);
      std::vector<std::string> names;
      for (std::size_t i = 6; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(line);
        ASSERT_GT(line.size(), 24u);
        // The name is taken from its first non-blank up to column 24, where the name field ends.
        names.push_back(line.substr(line.find_first_not_of(' '), 24 - line.find_first_not_of(' ')));
        // Column 24 must be blank, however long the name or wide the area.
        EXPECT_EQ(line[24], ' ');
        // The rest is split on whitespace. The direction can hold a blank, as in "N90° 0'0\"W", so
        // precision is read from the last word, and only three words are required.
        std::istringstream rest(line.substr(24));
        std::vector<std::string> words;
        for (std::string w; rest >> w;) words.push_back(w);
        ASSERT_GE(words.size(), 3u);
        EXPECT_TRUE(std::regex_match(words[0], figure)) << "area " << words[0];
        EXPECT_TRUE(std::regex_match(words[1], figure)) << "closure " << words[1];
        EXPECT_TRUE(words.back() == "Perfect" || std::regex_match(words.back(), std::regex("1:[0-9]+")))
            << words.back();
      }
      std::vector<std::string> expected;
      for (const survey::SurveyParcel& p : survey::Parcels()) expected.push_back(p.name);
      std::sort(expected.begin(), expected.end());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, expected);
      // In metres with 3 decimals, the 12.5 ha lot prints as 125,000.000 right after its name, and
      // a 2,002.498 closure is shown with a blank on each side.
      if (!feet && decimals == 3) {
        EXPECT_NE(s.preview.find("Lot 12 125,000.000"), std::string::npos);
        EXPECT_NE(s.preview.find(" 2,002.498 "), std::string::npos);
      }
    }
  }
}

// In the full report too a figure wider than its column keeps a blank
// before it.
TEST_F(BuildersTest, FullReportCoursesStandClearOfEachOtherHoweverWide) {
  // Every figure is wider than its column: a 12-million length, and an arc with a 99,999,999
  // radius and sign 0, which prints "+".
  AddParcel("Wide", 0.0, {L(0, "N90°0'0\"E", 12345678.9), A(1, "S0°0'0\"E", 1234567.5, 2345678.25, 99999999, 0)});
  const BuildResult r = Full(Option(PassFail::All));
  ASSERT_EQ(r.status, BuildResult::Status::Built) << r.message;
  EXPECT_NE(r.preview.find("\r\n   1   N90°0'0\"E 12,345,678.900\r\n"), std::string::npos) << r.preview;
  EXPECT_NE(r.preview.find("\r\n   2    S0°0'0\"E 1,234,567.500 2,345,678.250 99,999,999.000   +\r\n"),
            std::string::npos)
      << r.preview;
}

// In R14 the total runs along the arc: 100 + 100 + 157.08 + 100 = 457.08, while the area stays
// 13927.009.
TEST_F(BuildersTest, TheR14TotalRunsAlongArcsAndLongParcelsAreReportedWhole) {
  AddLotOne();
  settings.traverse.edition = Edition::R14;
  BuildResult r = Full(Option(PassFail::All));
  EXPECT_NE(r.preview.find("Total Distance         : 457.08\r\n"), std::string::npos) << r.preview;
  EXPECT_NE(r.preview.find("AREA                   : 13927.009 sq.f."), std::string::npos);

  // More courses than the editor's rows: every one is listed and counted.
  std::vector<Course> many;
  // 85 alternating north and south courses of 10, more than the course limit set below.
  for (int i = 0; i < 85; ++i) many.push_back(L(i, i % 2 ? "S0°0'0\"E" : "N0°0'0\"E", 10));
  db.Execute("DELETE FROM tblMeasurements");
  db.Execute("DELETE FROM tblParcel");
  AddParcel("Long", 10.0, many);
  settings.traverse.edition = Edition::Standalone;
  // With the limit at 50, all 85 courses must still be listed, and the total must be 850.
  settings.traverse.courseLimit = 50;
  r = Full(Option(PassFail::All));
  EXPECT_NE(r.preview.find("  85    N0°0'0\"E      10.000\r\n"), std::string::npos) << r.preview;
  EXPECT_NE(r.preview.find("Total Distance         : 850\r\n"), std::string::npos);
}

// The same lot whose arc other editions mark NT; Standalone writes no NT in the text or the CSV.
TEST_F(BuildersTest, TheStandaloneEditionWritesNoNonTangentMarks) {
  AddLotOne();
  settings.traverse.edition = Edition::Standalone;
  const BuildResult r = Full(Option(PassFail::All));
  EXPECT_EQ(r.preview.find("NT"), std::string::npos);
  EXPECT_EQ(ReadFile(paths.csv).find("NT"), std::string::npos);
}

// Quotes in the drawing path and the parcel name must be doubled inside CSV fields.
TEST_F(BuildersTest, QuotesInNamesAndPathsAreDoubledInTheCsv) {
  settings.drawingPath = "/srv/dwg/\"north\" site.dwg";
  AddParcel("Lot \"B\"", 0.0, {L(0, "N90°0'0\"E", 1)});
  ASSERT_EQ(Full(Option(PassFail::All)).status, BuildResult::Status::Built);
  // 31 characters is exactly the quoted, doubled path line with its CRLF.
  EXPECT_EQ(ReadFile(paths.csv).substr(0, 31), "\"/srv/dwg/\"\"north\"\" site.dwg\"\r\n");
  EXPECT_NE(ReadFile(paths.csv).find("\"Lot \"\"B\"\"\",\"1\", N90°0'0\"E,\"1.000\"\r\n"), std::string::npos);
}

// A generated project whose files run to many pieces of the writes: the
// whole report, both files and the preview, is the blocks of its parcels one
// after the other, in the order of the parcel list, whatever the buffering.
TEST_F(BuildersTest, AGeneratedProjectReportsEveryParcelsBlocksInListOrder) {
  // Names that differ in case, start with a blank, carry accents or hold quotes, so that list
  // order is not plain byte order.
  const char* const names[] = {"lot", "Lot", " Lot", "ÉLAN", "Zone", "Öre", "b\"q\""};
  {
    // All 400 parcels are stored in one transaction, committed before any build reads them.
    dao::Transaction t(db);
    for (int p = 0; p < 400; ++p) {
      std::vector<Course> courses;
      // Every 17th parcel has no courses; the others have 1 to 9.
      const int count = p % 17 == 0 ? 0 : 1 + p % 9;  // some parcels have no course
      for (int r = 0; r < count; ++r) {
        // Every fifth parcel has lengths of a ten-thousandth; the others have large lengths with a
        // fractional part from p / 7.0.
        const double length = p % 5 == 0 ? 1e-4 * (r + 1) : 12345.678 * (r + 1) + p / 7.0;
        // Degrees vary with parcel and row, and every third row writes its seconds and east with
        // blanks, exercising the direction parser.
        const std::string direction = "N" + std::to_string((p + r * 37) % 90) + "°1" + std::to_string(r % 10) + "'" +
                                      (r % 3 == 0 ? " 5\" E" : "5\"W");
        // Rows with r % 4 == 2 are arcs, with sign 0, 1 or 2 and alternating tangency.
        if (r % 4 == 2) {
          courses.push_back(A(r * 2, direction, length, length * 1.01, 250.0 + p, r % 3, r % 2 == 0));
        } else {
          courses.push_back(L(r * 2, direction, length));
        }
      }
      std::optional<double> closure;  // Null now and then
      // Every eleventh parcel keeps a Null closure.
      if (p % 11 != 0) closure = 0.001 * (p % 90);
      AddParcel(std::string(names[p % 7]) + " " + std::to_string((p * 7919) % 1000), closure, courses);
    }
    t.Commit();
  }
  // The expected output is built by calling the per-parcel block functions in the order
  // ListParcels returns, skipping parcels without courses as the build does.
  std::string text;
  std::string csv;
  for (const ParcelListEntry& parcel : ListParcels(db)) {
    const std::vector<StoredCourse> courses = ReadCourses(db, parcel.ParcelID);
    if (courses.empty()) continue;
    text += LotClosureReport(parcel.Parcel, courses, ComputeFigures(courses, settings), settings);
    csv += LotClosureCsv(parcel.Parcel, courses, settings);
  }
  // More than four 64 KiB pieces of text, so the build's writes cannot fit in one piece.
  ASSERT_GT(text.size(), 4u * 64 * 1024);
  const BuildResult r = Full(Option(PassFail::All));
  ASSERT_EQ(r.status, BuildResult::Status::Built) << r.message;
  EXPECT_TRUE(r.preview == text);  // not printed: some 700 KB
  EXPECT_TRUE(ReadFile(paths.text) == text);
  EXPECT_TRUE(ReadFile(paths.csv) == csv);
}

// An empty project gives NoData with the same message from both builders.
TEST_F(BuildersTest, NoParcelsAndFailuresGiveAMessageAndNoPreview) {
  BuildResult r = Full(Option(PassFail::All));
  EXPECT_EQ(r.status, BuildResult::Status::NoData);
  EXPECT_EQ(r.message, "There is no data to print.");
  EXPECT_EQ(Summary(Option(PassFail::All)).message, "There is no data to print.");

  AddParcel("East", 1.0, {L(0, "N90°0'0\"E", 1)});
  // A text path inside a missing folder makes the build fail with a message and no preview.
  paths.text = folder.File("missing-folder/temp.rpt");
  r = Full(Option(PassFail::All));
  EXPECT_EQ(r.status, BuildResult::Status::Failed);
  EXPECT_NE(r.message.find("cannot be written"), std::string::npos) << r.message;
  EXPECT_TRUE(r.preview.empty());

  // A database failure in the middle of the build.
  paths.text = folder.File("temp.rpt");
  // With the courses table dropped, reading fails in the middle of the build, and both builders
  // report Failed.
  db.Execute("DROP TABLE tblMeasurements");
  r = Full(Option(PassFail::All));
  EXPECT_EQ(r.status, BuildResult::Status::Failed);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(Summary(Option(PassFail::All)).status, BuildResult::Status::Failed);
}

// A build told of every parcel: without its text held, it writes the files
// the build with the text writes; steps that stop it leave a part.
TEST_F(BuildersTest, ABuildInStepsWritesTheSameFilesAndStopsWhenTold) {
  // Six parcels with courses and one without; the step counts below include the empty one, so the
  // total is 7.
  for (int p = 0; p < 6; ++p) AddParcel("Lot " + std::to_string(p), 0.01 * p, {L(0, "N90°0'0\"E", 10.0 + p)});
  AddParcel("Empty", 0.0, {});
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "summary");
    // The reference files come from a build that also holds the preview text.
    const BuildResult held = full ? Full(Option(PassFail::All)) : Summary(Option(PassFail::All));
    ASSERT_EQ(held.status, BuildResult::Status::Built);
    const std::string text = ReadFile(paths.text);
    const std::string csv = ReadFile(paths.csv);
    DatabaseReportProject project(db);
    std::vector<std::pair<std::size_t, std::size_t>> told;
    BuildOptions options;
    // Without preview text the build must write the same files and return an empty preview.
    options.previewText = false;
    // Records each step call and always answers true, so the build runs to the end.
    options.steps = [&](std::size_t done, std::size_t total) {
      told.emplace_back(done, total);
      return true;
    };
    const BuildResult r = full ? BuildFullReport(project, Option(PassFail::All), settings, paths, options)
                               : BuildSummaryReport(project, Option(PassFail::All), settings, paths, options);
    ASSERT_EQ(r.status, BuildResult::Status::Built);
    EXPECT_TRUE(r.preview.empty());
    EXPECT_EQ(ReadFile(paths.text), text);
    EXPECT_EQ(ReadFile(paths.csv), csv);
    // One call per parcel, counted 1 to 7 out of 7.
    const std::vector<std::pair<std::size_t, std::size_t>> each = {{1, 7}, {2, 7}, {3, 7}, {4, 7},
                                                                   {5, 7}, {6, 7}, {7, 7}};
    EXPECT_EQ(told, each);

    // Answering false once three parcels are done stops the build as Stopped, with no preview.
    options.steps = [](std::size_t done, std::size_t) { return done < 3; };
    const BuildResult stopped = full ? BuildFullReport(project, Option(PassFail::All), settings, paths, options)
                                     : BuildSummaryReport(project, Option(PassFail::All), settings, paths, options);
    EXPECT_EQ(stopped.status, BuildResult::Status::Stopped);
    EXPECT_TRUE(stopped.preview.empty());
  }
}

// RunFolder returns the same folder on every call. The folder is a directory with owner-only
// permissions, and both scratch paths lie inside it.
TEST(RunFolderTest, ScratchFilesLiveInAPrivateFolderOfTheRun) {
  const std::string folder = RunFolder();
  EXPECT_EQ(RunFolder(), folder);
  const auto status = std::filesystem::status(folder);
  EXPECT_TRUE(std::filesystem::is_directory(status));
  EXPECT_EQ(status.permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  EXPECT_EQ(RunScratchPaths().text, folder + "/temp.rpt");
  EXPECT_EQ(RunScratchPaths().csv, folder + "/tempcsv.rpt");
}

// A parcel whose misclosure shows as 0 gets no misclosure direction in the
// full report nor in the summary (the direction of its floating-point
// remainder would be noise); one that misses shows its direction.
TEST_F(BuildersTest, NoMisclosureDirectionWhereTheMisclosureShowsAsZero) {
  // Three lots that close (Lot 1, Square, and Back west, whose 0.1 + 0.2 - 0.3 leaves a
  // floating-point remainder) and East, which misses by 1234.5.
  AddLotOne();
  AddParcel("Square", 0.0,
            {L(0, "N0°0'0\"E", 100), L(1, "N90°0'0\"E", 100), L(2, "S0°0'0\"E", 100), L(3, "S90°0'0\"W", 100)});
  AddParcel("Back west", 0.0, {L(0, "N90°0'0\"E", 0.1), L(1, "N90°0'0\"E", 0.2), L(2, "S90°0'0\"W", 0.3)});
  AddParcel("East", 1234.5, {L(0, "N90°0'0\"E", 1234.5)});
  const BuildResult r = Full(Option(PassFail::All));
  ASSERT_EQ(r.status, BuildResult::Status::Built) << r.message;
  const struct {
    const char* lot;
    const char* lines;
  } blocks[] = {
      {"Lot 1", "Misclosure Direction   : \r\nMisclosure Distance    : 0\r\n"},
      {"Square", "Misclosure Direction   : \r\nMisclosure Distance    : 0\r\n"},
      {"Back west", "Misclosure Direction   : \r\nMisclosure Distance    : 0\r\n"},
      {"East", "Misclosure Direction   : N90° 0'0\"W\r\nMisclosure Distance    : 1234.5\r\n"},
  };
  for (const auto& b : blocks) {
    // The parcel's block starts at its heading.
    const std::size_t block = r.preview.find(std::string("Lot # ") + b.lot + "\r\n");
    ASSERT_NE(block, std::string::npos) << b.lot << "\n" << r.preview;
    // The first Misclosure Direction after the heading must be the expected pair of lines, so a
    // closing lot's direction field is empty.
    EXPECT_EQ(r.preview.find("Misclosure Direction", block), r.preview.find(b.lines, block)) << b.lot << "\n" << r.preview;
  }
  const BuildResult s = Summary(Option(PassFail::All));
  ASSERT_EQ(s.status, BuildResult::Status::Built) << s.message;
  for (const char* lot : {"Lot 1", "Square", "Back west", "East"}) {
    // The summary line is found by the name between blanks.
    const std::size_t line = s.preview.find(std::string(" ") + lot + " ");
    ASSERT_NE(line, std::string::npos) << lot << "\n" << s.preview;
    const std::string text = s.preview.substr(line, s.preview.find("\r\n", line) - line);
    // Only East's summary line carries a degree sign, that is, a closure direction.
    EXPECT_EQ(text.find("°") != std::string::npos, std::string(lot) == "East") << text;
  }
}

namespace two_form {

// The lines of a report block that carry figures computed from the
// directions, the misclosure direction apart.
std::vector<std::string> FigureLines(const std::string& block) {
  // Collects, in block order, the Total Distance, Misclosure Distance, Precision and AREA lines
  // and the two "= " unit lines after AREA: six lines for a complete block. Lines keep their
  // trailing CR, since getline splits only at LF.
  std::vector<std::string> out;
  std::istringstream in(block);
  std::string line;
  bool area = false;
  while (std::getline(in, line)) {
    for (const char* label : {"Total Distance", "Misclosure Distance", "Precision", "AREA"}) {
      if (line.rfind(label, 0) == 0) out.push_back(line);
    }
    if (area && line.find("= ") != std::string::npos) out.push_back(line);
    // The flag turns on at the AREA line, so only the conversion lines after it are taken.
    area = area || line.rfind("AREA", 0) == 0;
  }
  return out;
}

// The full report's block of one parcel.
std::string Block(const std::string& report, const std::string& name) {
  // The block runs from the parcel's heading to the next heading, or to the end of the report for
  // the last parcel; an unknown name gives an empty string.
  const std::string head = "Lot Closure Report - Lot # " + name + "\r\n";
  const std::size_t start = report.find(head);
  if (start == std::string::npos) return "";
  return report.substr(start, report.find("Lot Closure Report", start + head.size()) - start);
}

// The summary's line of one parcel without its closure bearing column.
std::string SummaryFigures(const std::string& report, const std::string& name) {
  // Takes the first line whose 24-column name field contains the name. It reads area, closure,
  // direction and precision as blank-separated words and returns all but the direction; with no
  // such line it returns an empty string.
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 24 && line.substr(0, 24).find(name) != std::string::npos) {
      std::istringstream words(line.substr(24));
      std::string area, closure, bearing, precision;
      words >> area >> closure >> bearing >> precision;
      return area + " " + closure + " " + precision;
    }
  }
  return "";
}

}  // namespace two_form

// A lot entered in bearings keeps its figures in a project switched to
// azimuths, and one entered in azimuths in a project switched to bearings:
// the full and the summary report print the same area, closure, precision
// and total distance for each form in either mode.
TEST_F(BuildersTest, EveryLotIsReportedWithItsOwnFiguresInEitherMode) {
  namespace lots = ::korvalo::test::two_form_lots;
  // Each lot is stored twice, with " B" for its bearing directions and " Z" for its azimuth ones;
  // c.plus maps to sign 0 and its absence to 1.
  for (const lots::Lot& lot : lots::Lots()) {
    for (const bool azimuths : {false, true}) {
      std::vector<Course> courses;
      int row = 0;
      for (const lots::Course& c : lot.courses) {
        const std::string direction = lots::Deg(azimuths ? c.azimuth : c.bearing);
        const double length = std::stod(c.distance);
        courses.push_back(c.arc ? A(row, direction, length, std::stod(c.arcLength), std::stod(c.radius), c.plus ? 0 : 1)
                                : L(row, direction, length));
        ++row;
      }
      AddParcel(lot.name + (azimuths ? " Z" : " B"), 0.0, courses);
    }
  }
  std::map<bool, std::string> full;
  std::map<bool, std::string> summary;
  // Both reports are built once in a bearing project and once in an azimuth project.
  for (const bool bearingMode : {true, false}) {
    settings.traverse.direction.bearing = bearingMode;
    settings.directionHeading = bearingMode ? "BEARING" : "AZIMUTH";
    const BuildResult f = Full(Option(PassFail::All));
    ASSERT_EQ(f.status, BuildResult::Status::Built) << f.message;
    full[bearingMode] = f.preview;
    const BuildResult s = Summary(Option(PassFail::All));
    ASSERT_EQ(s.status, BuildResult::Status::Built) << s.message;
    summary[bearingMode] = s.preview;
  }
  for (const lots::Lot& lot : lots::Lots()) {
    // The reference is the bearing form in a bearing project. It must give all six figure lines
    // and a non-zero area, so the comparisons below cannot pass on empty figures.
    const std::vector<std::string> reference = two_form::FigureLines(two_form::Block(full[true], lot.name + " B"));
    ASSERT_EQ(reference.size(), 6u) << lot.name;
    EXPECT_EQ(reference[3].find("AREA                   : 0 "), std::string::npos) << reference[3];
    const std::string referenceSummary = two_form::SummaryFigures(summary[true], lot.name + " B");
    ASSERT_FALSE(referenceSummary.empty()) << lot.name;
    for (const bool bearingMode : {true, false}) {
      for (const char* form : {" B", " Z"}) {
        SCOPED_TRACE(lot.name + form + (bearingMode ? " in a bearing project" : " in an azimuth project"));
        // Each of the four combinations of form and mode must print the reference figures.
        EXPECT_EQ(two_form::FigureLines(two_form::Block(full[bearingMode], lot.name + form)), reference);
        EXPECT_EQ(two_form::SummaryFigures(summary[bearingMode], lot.name + form), referenceSummary);
      }
    }
  }
}

// The reports compute a lot's area as the editor does: the figure closed
// from the traverse's end point back to its start, the same whichever way
// round its courses are stored, in every edition (the cul-de-sac lot misses
// its start by 0.04).
TEST_F(BuildersTest, ALotStoredEitherWayRoundIsReportedWithOneArea) {
  namespace turning = ::korvalo::test::turning_lots;
  // Converts the shared geometry rows into stored courses; a ticked minus box becomes sign 1.
  const auto stored = [](const std::vector<geometry::CourseRow>& rows) {
    std::vector<Course> courses;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const geometry::CourseRow& r = rows[i];
      const int row = static_cast<int>(i);
      courses.push_back(r.kind == geometry::CourseKind::Arc
                            ? A(row, r.direction, std::stod(r.distance), std::stod(r.arcLength), std::stod(r.radius),
                                r.minusBox == geometry::kTicked ? 1 : 0)
                            : L(row, r.direction, std::stod(r.distance)));
    }
    return courses;
  };
  // The same cul-de-sac lot is stored in its own order and reversed.
  AddParcel("Cul one way", 0.0, stored(turning::CulDeSac()));
  AddParcel("Cul other way", 0.0, stored(turning::Reversed(turning::CulDeSac())));
  for (const Edition edition : {Edition::A2004, Edition::R14, Edition::Standalone}) {
    SCOPED_TRACE(static_cast<int>(edition));
    settings.traverse.edition = edition;
    settings.traverse.errDecimal = 2;
    const BuildResult f = Full(Option(PassFail::All));
    ASSERT_EQ(f.status, BuildResult::Status::Built) << f.message;
    const std::vector<std::string> one = two_form::FigureLines(two_form::Block(f.preview, "Cul one way"));
    ASSERT_EQ(one.size(), 6u) << f.preview;
    // With 2 decimals the AREA line must start with 27820.35 sq.f.; rfind at position 0 tests for
    // a prefix.
    EXPECT_EQ(one[3].rfind("AREA                   : 27820.35 sq.f.", 0), 0u) << one[3];
    EXPECT_EQ(two_form::FigureLines(two_form::Block(f.preview, "Cul other way")), one);
    const BuildResult s = Summary(Option(PassFail::All));
    ASSERT_EQ(s.status, BuildResult::Status::Built) << s.message;
    EXPECT_EQ(two_form::SummaryFigures(s.preview, "Cul other way"), two_form::SummaryFigures(s.preview, "Cul one way"));
    // The summary's area field starts with the same 27,820.35, with its separator.
    EXPECT_EQ(two_form::SummaryFigures(s.preview, "Cul one way").substr(0, 9), "27,820.35");
  }
}

// No figure of any report carries a double's noise: a figure is printed
// with the digits it has. The total of fifty distances of two places each
// has two places, where the doubles' sum is 8689.70000000001; the full and
// the summary report and their TXT, RTF and CSV copies are read for any
// number with more places than a report prints (the acres' six).
TEST_F(BuildersTest, NoFigureCarriesADoublesNoise) {
  // Fifty two-place distances whose double sum carries noise.
  const double fifty[] = {151.45, 134.12, 239.53, 136.17, 119.09, 283.55, 78.01,  283.4,  117.37, 289.6,
                          95.4,   288.06, 35.06,  296.15, 225.29, 239.94, 122.82, 202.46, 265.82, 270.97,
                          232.77, 8.27,   84.56,  221.84, 295.95, 148.89, 210.76, 286.08, 138.77, 79.85,
                          233.14, 162.8,  186.5,  234.56, 13.15,  139.43, 205.18, 239.27, 30.89,  116.5,
                          27.43,  266.46, 80.52,  244.47, 272.35, 225.91, 185.31, 114.63, 69.17,  60.03};
  double sum = 0.0;
  for (const double d : fifty) sum += d;
  ASSERT_EQ(NumberText(sum), "8689.70000000001");  // the noise the lot would show
  struct Lot {
    std::string name;
    std::vector<Course> courses;
    std::string total;
  };
  std::vector<Lot> lots;
  {
    // The expected total keeps the distances' two places: 8689.7.
    Lot lot{"Fifty", {}, "8689.7"};
    // Round and round a ten-sided figure: the directions do not matter here.
    for (int k = 0; k < 50; ++k) {
      // Directions run N0 to N80 east in steps of 10.
      lot.courses.push_back(L(k, "N" + std::to_string(k % 9 * 10) + "°0'0\"E", fifty[k]));
    }
    lots.push_back(lot);
  }
  // 100.333 + 0.1 + 0.2 + 100.333 + 0.3 = 201.266, where 0.1 + 0.2 alone carries noise as doubles.
  lots.push_back({"Thirds", {L(0, "N0°0'0\"E", 100.333), L(1, "N90°0'0\"E", 0.1), L(2, "N90°0'0\"E", 0.2),
                             L(3, "S0°0'0\"E", 100.333), L(4, "S90°0'0\"W", 0.3)},
                  "201.266"});
  // The total counts the arc course's 50.2, not its 52.36 arc: 100.1 + 50.2 + 100.1 + 50.2 =
  // 300.6.
  lots.push_back({"Curve", {L(0, "N0°0'0\"E", 100.1), A(1, "N90°0'0\"E", 50.2, 52.36, 50.0, 0),
                            L(2, "S0°0'0\"E", 100.1), L(3, "S90°0'0\"W", 50.2)},
                  "300.6"});
  for (const Lot& lot : lots) AddParcel(lot.name, 0.0, lot.courses);
  const BuildResult full = Full(Option(PassFail::All));
  ASSERT_EQ(full.status, BuildResult::Status::Built) << full.message;
  for (const Lot& lot : lots) {
    EXPECT_NE(full.preview.find("Total Distance         : " + lot.total + "\r\n"), std::string::npos) << lot.name;
  }
  const std::string csv = ReadFile(paths.csv);
  const BuildResult summary = Summary(Option(PassFail::All));
  ASSERT_EQ(summary.status, BuildResult::Status::Built) << summary.message;

  struct Output {
    const char* what;
    std::string text;
  };
  std::vector<Output> outputs = {{"full report", full.preview}, {"full report CSV", csv},
                                 {"summary report", summary.preview}};
  // Exports each built report to TXT and RTF, and the full report also to CSV from the scratch
  // CSV; each copy must save before it is read back.
  const struct {
    const char* file;
    const BuildResult* built;
    bool full;
  } copies[] = {{"full.txt", &full, true},     {"full.rtf", &full, true},       {"full.csv", &full, true},
                {"summary.txt", &summary, false}, {"summary.rtf", &summary, false}};
  for (const auto& copy : copies) {
    const ExportResult r =
        ExportReport(folder.File(copy.file), ExportSource{copy.built->preview, copy.full, paths.csv});
    ASSERT_EQ(r.status, ExportResult::Status::Saved) << copy.file << " " << r.message;
    outputs.push_back({copy.file, ReadFile(folder.File(copy.file))});
  }
  // Any number with a fractional part; group 1 holds its decimals.
  const std::regex number(R"([0-9][0-9,]*\.([0-9]+))");
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.what);
    for (auto it = std::sregex_iterator(o.text.begin(), o.text.end(), number); it != std::sregex_iterator(); ++it) {
      // No output may print more than six places.
      EXPECT_LE((*it)[1].length(), 6) << it->str();
    }
  }
}

}  // namespace
}  // namespace korvalo::reports
