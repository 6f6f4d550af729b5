// The area of a lot is that of the figure its courses bound, closed from the
// traverse's end point back to its start: a lot that closes keeps its area,
// one that misses its start has one area whichever way round its courses are
// listed, and courses along one line bound no area. Arc segments add or
// subtract as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/bearing.h"
#include "geometry/direction.h"
#include "geometry/traverse.h"
#include "support/turning_lots.h"
#include "test_rows.h"

namespace korvalo::geometry {
namespace {

using namespace test_rows;
namespace turning = ::korvalo::test::turning_lots;

TraverseSettings Settings() {
  TraverseSettings s;
  s.errDecimal = 2;
  s.closureTolerance = 0.01;
  return s;
}

// A bearing of whole degrees, minutes and seconds and a distance, as a
// surveyor writes them, with the point it moves by worked out here from the
// numbers themselves (not from the text the program reads).
struct Course {
  char ns = 'N';
  int degrees = 0, minutes = 0, seconds = 0;
  char ew = 'E';
  double distance = 0.0;

  std::string Text() const {
    return std::string(1, ns) + std::to_string(degrees) + "d" + std::to_string(minutes) + "'" +
           std::to_string(seconds) + "\"" + std::string(1, ew);
  }
  CourseRow Row() const {
    char length[32];
    std::snprintf(length, sizeof length, "%.2f", distance);
    return L(Text(), length);
  }
  // East and north of the course, from its angle off north or south.
  Point Move() const {
    const double a = (degrees + minutes / 60.0 + seconds / 3600.0) * 3.14159265358979 / 180.0;
    char length[32];
    std::snprintf(length, sizeof length, "%.2f", distance);
    const double d = std::stod(length);
    return {(ew == 'E' ? 1 : -1) * d * std::sin(a), (ns == 'N' ? 1 : -1) * d * std::cos(a)};
  }
};

// The shoelace area of the figure the courses walk from (0, 0), closed from
// the end point back to the start.
double ShoelaceArea(const std::vector<Course>& courses) {
  std::vector<Point> points = {{0.0, 0.0}};
  for (const Course& c : courses) {
    const Point m = c.Move();
    points.push_back({points.back().x + m.x, points.back().y + m.y});
  }
  double twice = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2.0;
}

std::vector<CourseRow> Rows(const std::vector<Course>& courses) {
  std::vector<CourseRow> rows;
  for (const Course& c : courses) rows.push_back(c.Row());
  return rows;
}

// Each lot typed one way round and then the other: the same area and
// closure, the closure's direction reversed.
TEST(ClosedArea, EachLotHasOneAreaWhicheverWayItsCoursesRun) {
  struct Case {
    const char* what;
    std::vector<CourseRow> rows;
    std::string area;  // "" when only the two ways round are compared
  };
  const Case cases[] = {
      {"the cul-de-sac lot, which misses by 0.04", turning::CulDeSac(), "27820.35"},
      {"the cul-de-sac lot with its curve added", turning::CulDeSac(SegmentSign::Plus), ""},
      {"a lot that starts with its curve", turning::CurveFirst(), ""},
      {"two courses along one line", {L("N30dE", "60"), L("N30dE", "150.27")}, "0"},
      {"out and back along one line, short", {L("N30dE", "60"), L("S30dW", "59.5")}, "0"},
      {"a square with a long side", {L("N0dE", "100.05"), L("N90dE", "100"), L("S0dE", "100"), L("S90dW", "100")},
       "10000"},
      {"a closed square", {L("N0dE", "100"), L("N90dE", "100"), L("S0dE", "100"), L("S90dW", "100")}, "10000"},
      {"a single course", {L("N0dE", "100")}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ClosureResult one = ComputeClosure(c.rows, Settings());
    const ClosureResult other = ComputeClosure(turning::Reversed(c.rows), Settings());
    ASSERT_TRUE(one.areaAvailable);
    EXPECT_EQ(one.areaText, other.areaText);
    EXPECT_NEAR(one.area, other.area, 1e-6);
    if (!c.area.empty()) {
      EXPECT_EQ(one.areaText, c.area);
    }
    EXPECT_EQ(one.closureText, other.closureText);
    // The closure points the opposite way, to the second it is written to.
    ASSERT_EQ(one.closureBearing.empty(), other.closureBearing.empty());
    if (!one.closureBearing.empty()) {
      const double a = ReadDirectionAngle(one.closureBearing, kBearing).value();
      const double b = ReadDirectionAngle(other.closureBearing, kBearing).value();
      EXPECT_NEAR(std::fabs(std::remainder(a - b, 360.0)), 180.0, 1.0 / 3600.0 + 1e-9)
          << one.closureBearing << " " << other.closureBearing;
    }
    EXPECT_EQ(one.precisionText, other.precisionText);
  }
}

// A five-course traverse with a 10-ft blunder in its east course (400.00 by
// the deed, 410.00 typed): the figure closed back to the start is the
// trapezoid between y = 0 and y = 300 with parallel sides 10 and 410, whose
// area is (10 + 410) / 2 x 300 = 63,000 by hand.
TEST(ClosedArea, ABlunderedTraverseHasTheAreaOfTheFigureItBounds) {
  const std::vector<Course> courses = {{'N', 0, 0, 0, 'E', 150.0},
                                       {'N', 0, 0, 0, 'E', 150.0},
                                       {'N', 90, 0, 0, 'E', 410.0},
                                       {'S', 53, 7, 48, 'W', 250.0},
                                       {'S', 53, 7, 48, 'W', 250.0}};
  const double shoelace = ShoelaceArea(courses);
  // The bearing of the 3-4-5 diagonal is rounded to the second: the
  // shoelace over the same bearings stays within a square foot of the hand
  // figure.
  EXPECT_NEAR(shoelace, 63000.0, 1.0);
  const ClosureResult r = ComputeClosure(Rows(courses), Settings());
  EXPECT_NEAR(r.area, shoelace, 1e-6);
  EXPECT_EQ(r.closureText, "10");
  const ClosureResult reversed = ComputeClosure(turning::Reversed(Rows(courses)), Settings());
  EXPECT_NEAR(reversed.area, shoelace, 1e-6);
}

// Random traverses, closed or not: the area is the shoelace area of the
// figure closed back to the start, the same when the courses are listed the
// other way round; a lot that closes has the same area from whichever corner
// it is listed; courses along one line bound none.
TEST(ClosedArea, RandomTraversesHaveTheirClosedFiguresArea) {
  std::mt19937 random(20260512);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto course = [&] {
    Course c;
    c.ns = pick(0, 1) ? 'N' : 'S';
    c.ew = pick(0, 1) ? 'E' : 'W';
    c.degrees = pick(0, 89);
    c.minutes = pick(0, 59);
    c.seconds = pick(0, 59);
    c.distance = pick(1, 100000) / 100.0;
    return c;
  };
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<Course> courses;
    const int n = pick(1, 12);
    for (int k = 0; k < n; ++k) courses.push_back(course());
    const std::vector<CourseRow> rows = Rows(courses);
    const double expected = ShoelaceArea(courses);
    const double scale = 1e-9 * std::max(1.0, expected);
    const ClosureResult one = ComputeClosure(rows, Settings());
    const ClosureResult other = ComputeClosure(turning::Reversed(rows), Settings());
    ASSERT_NEAR(one.area, expected, 1e-6 + scale) << trial;
    ASSERT_NEAR(other.area, expected, 1e-6 + scale) << trial;
    EXPECT_EQ(one.closureText, other.closureText) << trial;

    // Closed by a course back to the start, listed from every corner.
    std::vector<CourseRow> closed = rows;
    const Point end = one.coord[static_cast<std::size_t>(n)];
    if (std::hypot(end.x, end.y) > 1.0) {
      const double back = std::hypot(end.x, end.y);
      const std::string bearing = BearingFromPoints(end.x, end.y, 0.0, 0.0, kBearing);
      closed.push_back(CourseRow::Line(bearing, std::to_string(back)));
      const ClosureResult whole = ComputeClosure(closed, Settings());
      // A course written to the second leaves a misclosure e; listed from
      // another corner, the gap moves along the boundary and the figure
      // changes by at most e times the boundary's length.
      const Point gap = whole.coord[closed.size()];
      const double bound = std::hypot(gap.x, gap.y) * whole.totalDistance.value_or(0.0) + 1e-6;
      for (std::size_t start = 1; start < closed.size(); ++start) {
        std::vector<CourseRow> turned(closed.begin() + static_cast<long>(start), closed.end());
        turned.insert(turned.end(), closed.begin(), closed.begin() + static_cast<long>(start));
        EXPECT_NEAR(ComputeClosure(turned, Settings()).area, whole.area, bound) << trial << " from " << start;
      }
    }

    // Along one line, out and back: no area.
    std::vector<Course> line = {courses[0]};
    for (int k = 1; k < n; ++k) {
      Course c = courses[0];
      if (pick(0, 1)) {
        c.ns = c.ns == 'N' ? 'S' : 'N';
        c.ew = c.ew == 'E' ? 'W' : 'E';
      }
      c.distance = courses[static_cast<std::size_t>(k)].distance;
      line.push_back(c);
    }
    const ClosureResult straight = ComputeClosure(Rows(line), Settings());
    EXPECT_EQ(straight.areaText, "0") << trial;
  }
}

// A course whose direction is no direction of either form is no course for
// the figures, as for Save: "45" is not read as due east.
TEST(ClosedArea, ACourseWithoutADirectionStopsTheFigures) {
  TraverseSettings azimuths = Settings();
  azimuths.direction.bearing = false;
  struct Case {
    const char* what;
    std::vector<CourseRow> rows;
    TraverseSettings settings;
    int lastRow;
  };
  const Case cases[] = {
      {"45 first in a bearing project", {L("45", "100"), L("S0d00'00\"E", "100")}, Settings(), -1},
      {"45 first in an azimuth project", {L("45", "100"), L("270d00'00\"", "100")}, azimuths, -1},
      {"a bearing without its east or west", {L("N0dE", "100"), L("N45", "100"), L("S0dE", "100")}, Settings(), 0},
      {"a bearing past its quadrant", {L("N0dE", "100"), L("N91dE", "100"), L("S0dE", "100")}, Settings(), 0},
      {"an azimuth of 400 degrees", {L("00d", "100"), L("400d", "100"), L("180d", "100")}, azimuths, 0},
      {"letters", {L("N0dE", "100"), L("abc", "100")}, azimuths, 0},
      // A direction of the other form is read as written.
      {"an azimuth in a bearing project", {L("N0dE", "100"), L("90d00'00\"", "100")}, Settings(), 1},
  };
  for (const Case& c : cases) {
    const ClosureResult r = ComputeClosure(c.rows, c.settings);
    EXPECT_EQ(r.lastRow, c.lastRow) << c.what;
    EXPECT_EQ(FindLastLine(c.rows, c.settings), c.lastRow) << c.what;
  }
}

}  // namespace
}  // namespace korvalo::geometry
