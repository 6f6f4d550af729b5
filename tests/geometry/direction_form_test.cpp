// A direction is read in the form it is written: a lot entered in bearings
// keeps every figure in a project switched to azimuths, and the other way
// round. The mode still decides what the grid accepts and how new
// directions are written.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "geometry/bearing.h"
#include "geometry/drawing.h"
#include "geometry/tangency.h"
#include "geometry/traverse.h"
#include "script_dialogs.h"
#include "support/two_form_lots.h"
#include "test_rows.h"

namespace korvalo::geometry {
namespace {

using namespace test_rows;
namespace lots = ::korvalo::test::two_form_lots;

TraverseSettings Settings(bool bearingMode) {
  TraverseSettings s;
  s.direction = bearingMode ? kBearing : kAzimuth;
  s.errDecimal = 2;
  return s;
}

std::vector<CourseRow> Grid(const lots::Lot& lot, bool azimuths) {
  std::vector<CourseRow> rows = lots::Rows(lot, azimuths);
  rows.resize(80);
  return rows;
}

// The angle of a direction text modulo a turn, for comparing a bearing with
// an azimuth.
double Turned(const std::string& text, const DirectionSettings& settings) {
  const double a = ReadDirectionAngle(text, settings).value_or(-1.0);
  return std::fmod(a + 720.0, 360.0);
}

struct Form {
  bool azimuthTexts;
  bool bearingMode;
  const char* what;
};

constexpr Form kForms[] = {{false, false, "bearings in an azimuth project"},
                           {true, true, "azimuths in a bearing project"},
                           {true, false, "azimuths in an azimuth project"}};

// Every figure of the closure: area, closure, precision, total distance and
// the points, as the lot gives them in bearings in a bearing project.
TEST(DirectionFormTest, ALotHasTheSameFiguresInEitherFormAndEitherMode) {
  for (const lots::Lot& lot : lots::Lots()) {
    const ClosureResult reference = ComputeClosure(Grid(lot, false), Settings(true));
    ASSERT_EQ(reference.lastRow, static_cast<int>(lot.courses.size()) - 1) << lot.name;
    ASSERT_TRUE(reference.areaAvailable) << lot.name;
    ASSERT_GT(reference.area, 1000.0) << lot.name;
    for (const Form& f : kForms) {
      SCOPED_TRACE(lot.name + ": " + f.what);
      const TraverseSettings settings = Settings(f.bearingMode);
      const ClosureResult r = ComputeClosure(Grid(lot, f.azimuthTexts), settings);
      EXPECT_EQ(r.lastRow, reference.lastRow);
      EXPECT_NEAR(r.area, reference.area, 1e-6);
      EXPECT_EQ(r.areaText, reference.areaText);
      EXPECT_EQ(r.closureText, reference.closureText);
      EXPECT_EQ(r.precisionText, reference.precisionText);
      EXPECT_NEAR(r.totalDistance.value_or(-1), reference.totalDistance.value_or(-2), 1e-9);
      for (int i = 0; i <= r.lastRow + 1; ++i) {
        EXPECT_NEAR(r.coord[static_cast<std::size_t>(i)].x, reference.coord[static_cast<std::size_t>(i)].x, 1e-7);
        EXPECT_NEAR(r.coord[static_cast<std::size_t>(i)].y, reference.coord[static_cast<std::size_t>(i)].y, 1e-7);
      }
      // The closure's direction is written in the project's mode, and
      // points the same way (a lot that closes has none to compare).
      std::string closureDirection = r.closureBearing;
      EXPECT_EQ(IsValidDirection(closureDirection, settings.direction), !reference.closureBearing.empty());
      if (reference.closure > 0) {
        EXPECT_NEAR(Turned(r.closureBearing, settings.direction),
                    Turned(reference.closureBearing, kBearing), 1.0 / 3600);
      }
    }
  }
}

// The square's figures as a surveyor computes them by hand: 0.05 off to the
// south, 10,005 square feet inside.
TEST(DirectionFormTest, TheSquareReadsAsComputedByHandInEitherMode) {
  const lots::Lot& square = lots::Lots()[0];
  for (const bool bearingMode : {true, false}) {
    for (const bool azimuths : {false, true}) {
      const ClosureResult r = ComputeClosure(Grid(square, azimuths), Settings(bearingMode));
      EXPECT_NEAR(r.area, 10005.0, 1e-6) << bearingMode << azimuths;
      EXPECT_DOUBLE_EQ(r.closure, 0.05) << bearingMode << azimuths;
      EXPECT_EQ(r.precisionText, "1:8001") << bearingMode << azimuths;
    }
  }
}

class Recording : public ParcelCanvas {
 public:
  std::vector<std::vector<double>> calls;
  void Clear() override {}
  void Line(double x1, double y1, double x2, double y2, int colour) override {
    calls.push_back({1, x1, y1, x2, y2, static_cast<double>(colour)});
  }
  void Arc(double cx, double cy, double radius, int colour, double start, double end) override {
    calls.push_back({2, cx, cy, radius, static_cast<double>(colour), start, end});
  }
  void Rectangle(double x1, double y1, double x2, double y2) override { calls.push_back({3, x1, y1, x2, y2}); }
  std::pair<double, double> CourseLabelSize(int) const override { return {135.0, 180.0}; }
};

TEST(DirectionFormTest, ALotIsDrawnTheSameInEitherFormAndEitherMode) {
  for (const lots::Lot& lot : lots::Lots()) {
    Recording reference;
    DrawParcel(Grid(lot, false), Settings(true), 3000, 3000, reference);
    ASSERT_GT(reference.calls.size(), lot.courses.size()) << lot.name;
    for (const Form& f : kForms) {
      SCOPED_TRACE(lot.name + ": " + f.what);
      Recording drawn;
      DrawParcel(Grid(lot, f.azimuthTexts), Settings(f.bearingMode), 3000, 3000, drawn);
      ASSERT_EQ(drawn.calls.size(), reference.calls.size());
      for (std::size_t i = 0; i < drawn.calls.size(); ++i) {
        ASSERT_EQ(drawn.calls[i].size(), reference.calls[i].size()) << i;
        for (std::size_t k = 0; k < drawn.calls[i].size(); ++k) {
          EXPECT_NEAR(drawn.calls[i][k], reference.calls[i][k], 1e-3) << "call " << i << " value " << k;
        }
      }
    }
  }
}

// A line into an arc whose start turns 2 degrees off the line is asked
// about in every form and mode; a tangent one is not.
TEST(DirectionFormTest, TheTangencyCheckReadsEachFormAsWritten) {
  const std::vector<lots::Lot> joints = {
      {"off by 2 degrees",
       {lots::Line("N0dE", "00d", "100"), lots::Arc("N32dE", "32d", "104.72", "100", "100", true)}},
      {"tangent", {lots::Line("N0dE", "00d", "100"), lots::Arc("N30dE", "30d", "104.72", "100", "100", true)}},
      // The lot runs clockwise, so its "-" arc bulges to the right and turns left.
      {"tangent, minus arc",
       {lots::Line("N0dW", "00d", "100"), lots::Arc("N30dW", "330d", "104.72", "100", "100", false),
        lots::Line("N90dE", "90d", "300")}},
  };
  for (const lots::Lot& joint : joints) {
    const std::size_t expected = joint.name == "off by 2 degrees" ? 1 : 0;
    for (const bool bearingMode : {true, false}) {
      for (const bool azimuths : {false, true}) {
        SCOPED_TRACE(joint.name + (bearingMode ? ", bearing mode" : ", azimuth mode") +
                     (azimuths ? ", azimuths" : ", bearings"));
        SaveCheckSettings s;
        s.traverse = Settings(bearingMode);
        s.traverse.errDecimal = 4;
        s.tangentCheck = true;
        s.tangentTolerance = 10.0 / 3600;
        s.warningRange = 5.0;
        ScriptDialogs dialogs(std::deque<bool>(expected, true));
        const TangencyResult result = VerifyTangents(Grid(joint, azimuths), s, dialogs);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(dialogs.Boxes().size(), expected);
      }
    }
  }
}

// What the mode still decides: the grid's check, the form of directions
// written from points, reversing and the turn by a quarter.
TEST(DirectionFormTest, TheModeStillDecidesWhatIsValidAndHowDirectionsAreWritten) {
  std::string azimuth = lots::Deg("45d30'15\"");
  std::string bearing = lots::Deg("N45d30'15\"E");
  EXPECT_FALSE(IsValidDirection(azimuth, kBearing));
  EXPECT_FALSE(IsValidDirection(bearing, kAzimuth));
  EXPECT_EQ(BearingFromPoints(0, 0, 1, 1, kBearing), lots::Deg("N45d0'0\"E"));
  EXPECT_EQ(BearingFromPoints(0, 0, 1, 1, kAzimuth), lots::Deg("45d0'0\""));
  EXPECT_EQ(ReverseDirection(lots::Deg("N45d30'E"), kBearing), lots::Deg("S45d30'W"));
  EXPECT_EQ(ReverseDirection(lots::Deg("45d30'"), kAzimuth), lots::Deg("225d30'\""));
  // The turned direction keeps the form of the one given.
  EXPECT_EQ(RotateLeft90(lots::Deg("N45d0'0\"E"), kAzimuth), lots::Deg("N45d0'0\"W"));
  EXPECT_EQ(RotateLeft90(lots::Deg("45d0'0\""), kBearing), lots::Deg("315d0'0\""));
}

// How each text reads: a quadrant bearing as a bearing and an angle part as
// an azimuth in either mode; a text that is a direction of neither form is
// not read at all.
TEST(DirectionFormTest, EachTextReadsInItsOwnFormAndOthersInTheMode) {
  struct Case {
    const char* text;
    double bearingMode;  // NaN: no value
    double azimuthMode;
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"N45dE", 45, 45},
      {"s45d30'w", 224.5, 224.5},
      {"N 45 %%D 30' E", 44.5, 44.5},
      {"45d", 405, 405},
      {"225d30'15\"", 224.49583333333334, 224.49583333333334},
      {"90 %%D", 360, 360},
      {"0d0'0\"", 450, 450},
      // Neither form: no course.
      {"X45dE", none, none},
      {"45", none, none},
      {"5", none, none},
      {"d", none, none},
      {"0d", none, none},
      {"   ", none, none},
      {"", none, none},
  };
  for (const Case& c : cases) {
    const std::string text = lots::Deg(c.text);
    for (const bool bearingMode : {true, false}) {
      const DirectionSettings& settings = bearingMode ? kBearing : kAzimuth;
      const double expected = bearingMode ? c.bearingMode : c.azimuthMode;
      const std::optional<double> fast = ReadDirectionAngle(text, settings);
      const std::optional<double> slow = ReadDirectionAngleByCharacters(text, settings);
      EXPECT_EQ(fast.has_value(), slow.has_value()) << c.text;
      if (std::isnan(expected)) {
        EXPECT_FALSE(fast.has_value()) << c.text << " bearing mode " << bearingMode;
        continue;
      }
      ASSERT_TRUE(fast.has_value()) << c.text << " bearing mode " << bearingMode;
      EXPECT_NEAR(*fast, expected, 1e-9) << c.text << " bearing mode " << bearingMode;
      EXPECT_NEAR(*slow, expected, 1e-9) << c.text << " bearing mode " << bearingMode;
      std::string copy = text;
      EXPECT_NEAR(CalAngle(copy, settings), expected, 1e-9) << c.text << " bearing mode " << bearingMode;
    }
  }
}

}  // namespace
}  // namespace korvalo::geometry
