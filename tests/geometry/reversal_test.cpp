// A direction is reversed in the form it is written, whatever the project's
// mode, and auto-invert reads and turns each direction in its own form: a
// lot written in azimuths in a bearing project (or in bearings in an
// azimuth project) is turned exactly as in a project of its own form, and
// no character of a direction is ever cut.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/auto_invert.h"
#include "geometry/direction.h"
#include "geometry/traverse.h"
#include "support/two_form_reversal.h"
#include "test_rows.h"

namespace korvalo::geometry {
namespace {

using namespace test_rows;
namespace lots = ::korvalo::test::two_form_lots;

struct Mode {
  const DirectionSettings* settings;
  const char* name;
};
const Mode kModes[] = {{&kBearing, "bearing project"}, {&kAzimuth, "azimuth project"}};

TEST(ReversalTest, EveryDirectionOfTheLotsTurnsInItsOwnFormInEitherMode) {
  for (const lots::Reversal& r : lots::Reversals()) {
    for (const Mode& mode : kModes) {
      EXPECT_EQ(ReverseDirection(D(r.text), *mode.settings), D(r.reversed)) << r.text << " in a " << mode.name;
      // Turned twice, a direction reads as it did.
      EXPECT_EQ(ReadDirectionAngle(ReverseDirection(D(r.reversed), *mode.settings), *mode.settings),
                ReadDirectionAngle(D(r.text), *mode.settings))
          << r.text << " in a " << mode.name;
    }
  }
}

// The ways a direction of either form may be typed: blanks, lower-case
// letters, the drawing code of the degree sign, the old degree sign.
TEST(ReversalTest, ADirectionTypedAnyWayTurnsInItsFormInEitherMode) {
  struct Case {
    std::string text;
    std::string reversed;
  };
  const Case cases[] = {
      {" 135d 00'00\" ", "315d00'00\""},
      {"135%%D00'00\"", "315d00'00\""},
      {"135\xC3\xB8" "00'00\"", "315d00'00\""},
      {"45d", "225d'\""},
      {"30'", "180d30'\""},
      {"n90d00'00\"e", "S90d00'00\"W"},
      {"S 45d 00'00\" w", "N45d00'00\"E"},
  };
  for (const Case& c : cases) {
    for (const Mode& mode : kModes) {
      EXPECT_EQ(ReverseDirection(D(c.text), *mode.settings), D(c.reversed)) << c.text << " in a " << mode.name;
    }
  }
  // The drawing code in lower case (written without "d" standing in).
  for (const Mode& mode : kModes) {
    EXPECT_EQ(ReverseDirection("135%%d00'00\"", *mode.settings), D("315d00'00\"")) << mode.name;
  }
}

// Auto-invert's comparison angle of a text follows the text's form: a
// bearing's counts counter-clockwise from east, an azimuth's is the azimuth
// turned back by 90 degrees.
TEST(ReversalTest, TheComparisonAngleFollowsTheTextsForm) {
  struct Case {
    std::string text;
    double angle;
  };
  const Case cases[] = {
      {"N30dE", 60},  {"S30dW", 240},           {"n30de", 60},  {"N90d00'00\"W", 180},
      {"30d", 300},   {"135d00'00\"", 45},      {"315d", 225},  {"90d0'30\"", 0},
  };
  for (const Case& c : cases) {
    for (const Mode& mode : kModes) {
      EXPECT_DOUBLE_EQ(AngleFromEast(D(c.text), *mode.settings), c.angle) << c.text << " in a " << mode.name;
    }
  }
}

TraverseSettings Settings(const DirectionSettings& direction) {
  TraverseSettings s;
  s.direction = direction;
  s.errDecimal = 2;
  return s;
}

enum class Texts { Bearings, Azimuths, Mixed };

// The lot's rows in bearings, in azimuths, or mixed (bearings on even rows,
// azimuths on odd ones), the rows in `reversed` turned the wrong way round.
std::vector<CourseRow> Scrambled(const lots::Lot& lot, Texts texts, const std::vector<int>& reversed) {
  const std::vector<CourseRow> bearings = lots::Rows(lot, false);
  const std::vector<CourseRow> azimuths = lots::Rows(lot, true);
  std::vector<CourseRow> rows;
  for (std::size_t i = 0; i < bearings.size(); ++i) {
    const bool azimuth = texts == Texts::Azimuths || (texts == Texts::Mixed && i % 2 == 1);
    rows.push_back(azimuth ? azimuths[i] : bearings[i]);
  }
  for (int r : reversed) {
    std::string& text = rows[static_cast<std::size_t>(r)].direction;
    text = D(lots::Reversed(utf8::ReplaceAll(text, utf8::kDegree, "d")));
  }
  rows.resize(80);
  return rows;
}

const char* Name(Texts t) { return t == Texts::Bearings ? "bearings" : t == Texts::Azimuths ? "azimuths" : "mixed"; }

// Lots whose courses were picked partly the wrong way round: auto-invert
// turns the same rows, to their true reverses, in a bearing project and in
// an azimuth project, and the lot closes again with its own area.
TEST(ReversalTest, AutoInvertTurnsALotOfEitherFormTheSameInEitherMode) {
  // Row 0 is turned only by the azimuth rule (a bearing in row 0 stays), so
  // the first course is left as it is written.
  const std::vector<std::vector<int>> scrambles = {{}, {1}, {2}, {3}, {1, 2}, {2, 3}, {1, 3}};
  for (const lots::Lot& lot : lots::ReversalLots()) {
    const ClosureResult reference = ComputeClosure(Scrambled(lot, Texts::Bearings, {}), Settings(kBearing));
    for (const Texts texts : {Texts::Bearings, Texts::Azimuths, Texts::Mixed}) {
      for (const std::vector<int>& scramble : scrambles) {
        std::vector<std::vector<DirectionWrite>> outcomes;
        for (const Mode& mode : kModes) {
          std::string rowsText;
          for (int r : scramble) rowsText += " " + std::to_string(r);
          SCOPED_TRACE(lot.name + " in " + Name(texts) + ", reversed:" + rowsText + ", " + mode.name);
          const TraverseSettings settings = Settings(*mode.settings);
          std::vector<CourseRow> rows = Scrambled(lot, texts, scramble);
          const std::vector<CourseRow> before = rows;
          const std::vector<DirectionWrite> writes =
              AutoInvertDirections(rows, FindLastLine(rows, settings), settings);
          // Each write is the true reverse of the text it replaced.
          std::vector<std::string> current;
          for (const CourseRow& row : before) current.push_back(row.direction);
          for (const DirectionWrite& w : writes) {
            std::string& text = current[static_cast<std::size_t>(w.row)];
            EXPECT_EQ(w.text, D(lots::Reversed(utf8::ReplaceAll(text, utf8::kDegree, "d")))) << "row " << w.row;
            text = w.text;
          }
          const ClosureResult r = ComputeClosure(rows, settings);
          EXPECT_EQ(r.closureText, reference.closureText);
          EXPECT_EQ(r.areaText, reference.areaText);
          outcomes.push_back(writes);
        }
        EXPECT_EQ(outcomes[0], outcomes[1]) << lot.name << " in " << Name(texts);
      }
    }
  }
}

// A course that doubles back on the one before it is found when the two
// are written in different forms.
TEST(ReversalTest, DoublingBackIsFoundBetweenCoursesOfTwoForms) {
  struct Case {
    std::string previous, course;
    std::string reversed;  // "" when the course stays
  };
  const Case cases[] = {
      {"N10dE", "200d", "20d'\""},    {"10d", "S20dW", "N20dE"},
      {"N10dE", "S20d00'00\"W", "N20d00'00\"E"},
      {"N0dE", "225d", ""},           {"00d", "S45dW", ""},
      {"S80dW", "90d", "270d'\""},    {"260d", "N80dE", "S80dW"},
  };
  for (const Case& c : cases) {
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(c.previous + " then " + c.course + " in a " + mode.name);
      const TraverseSettings settings = Settings(*mode.settings);
      // Courses of no length end where they start: only the doubling-back
      // rule decides ("." reads 0). The first two point north in both forms.
      std::vector<CourseRow> rows = {L("N0dE", "100"), L("00d", "100"), L(c.previous, "0"), L(c.course, ".")};
      rows.resize(80);
      const std::vector<DirectionWrite> writes = AutoInvertDirections(rows, FindLastLine(rows, settings), settings);
      std::vector<DirectionWrite> expected;
      if (!c.reversed.empty()) expected.push_back({3, D(c.reversed)});
      EXPECT_EQ(writes, expected);
    }
  }
}

// The first two courses are oriented by the rule of their own form: an
// azimuth by its whole degrees, a bearing by its last letter, a bearing in
// row 0 never.
TEST(ReversalTest, TheFirstTwoCoursesFollowTheRuleOfTheirForm) {
  struct Case {
    std::string row0, row1;
    std::vector<DirectionWrite> writes;
  };
  const Case cases[] = {
      {"S10dW", "N45dW", {{1, "S45dE"}}},
      {"S10dW", "135d00'00\"", {}},
      {"190d", "N45dE", {{0, "10d'\""}}},
      {"190d", "200d", {{0, "10d'\""}, {1, "20d'\""}}},
      {"S10dW", "200d00'00\"", {{1, "20d00'00\""}}},
      {"269d59'59\"", "S45dW", {{0, "89d59'59\""}, {1, "N45dE"}}},
  };
  for (const Case& c : cases) {
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(c.row0 + " / " + c.row1 + " in a " + mode.name);
      const TraverseSettings settings = Settings(*mode.settings);
      std::vector<CourseRow> rows = {L(c.row0, "100"), L(c.row1, "100"), L("N0dE", "0")};
      rows.resize(80);
      std::vector<DirectionWrite> expected = c.writes;
      for (DirectionWrite& w : expected) w.text = D(w.text);
      std::vector<DirectionWrite> writes = AutoInvertDirections(rows, FindLastLine(rows, settings), settings);
      // Row 2 has no length; only the rows 0 and 1 are looked at here.
      std::erase_if(writes, [](const DirectionWrite& w) { return w.row > 1; });
      EXPECT_EQ(writes, expected);
    }
  }
}

}  // namespace
}  // namespace korvalo::geometry
