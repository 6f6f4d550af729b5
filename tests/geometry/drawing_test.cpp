#include "geometry/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/turning_lots.h"
#include "test_rows.h"

namespace korvalo::geometry {
namespace {

using namespace test_rows;

struct Call {
  std::string what;  // "clear", "line", "arc", "rectangle"
  double a = 0, b = 0, c = 0, d = 0;
  int colour = -1;
  double start = 0, end = 0;
};

class RecordingCanvas : public ParcelCanvas {
 public:
  std::vector<Call> calls;
  void Clear() override { calls.push_back({"clear"}); }
  void Line(double x1, double y1, double x2, double y2, int colour) override {
    calls.push_back({"line", x1, y1, x2, y2, colour});
  }
  void Arc(double cx, double cy, double radius, int colour, double start, double end) override {
    calls.push_back({"arc", cx, cy, radius, 0, colour, start, end});
  }
  void Rectangle(double x1, double y1, double x2, double y2) override {
    calls.push_back({"rectangle", x1, y1, x2, y2});
  }
  // The editor's numbers: 1 to 9 narrower than 10 and up.
  std::pair<double, double> CourseLabelSize(int k) const override {
    return {k < 9 ? 135.0 : 180.0, 180.0};
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const Call& c : calls) n += c.what == what;
    return n;
  }
  const Call& First(const std::string& what) const {
    for (const Call& c : calls) {
      if (c.what == what) return c;
    }
    static const Call none{"none"};
    return none;
  }
};

TraverseSettings Settings() {
  TraverseSettings s;
  s.errDecimal = 2;
  return s;
}

int VisibleLabels(const DrawingResult& r) {
  int n = 0;
  for (const CourseLabel& l : r.labels) n += l.visible;
  return n;
}

TEST(DrawParcel, NothingToDraw) {
  struct Case {
    const char* what;
    std::vector<CourseRow> rows;
    bool traverseComputed;
  };
  const Case cases[] = {
      {"row 0 incomplete", {L("N0dE", ""), L("N0dE", "100")}, false},
      {"no width or height: due east", {L("N90dE", "100")}, true},
      {"no width: two courses due east", {L("N90dE", "100"), L("N90dE", "50")}, true},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    const DrawingResult r = DrawParcel(c.rows, Settings(), 2655, 2655, canvas);
    ASSERT_EQ(canvas.calls.size(), 1u) << c.what;
    EXPECT_EQ(canvas.calls[0].what, "clear") << c.what;
    EXPECT_EQ(r.labels.size(), 80u);
    EXPECT_EQ(VisibleLabels(r), 0) << c.what;
    EXPECT_EQ(r.coord.has_value(), c.traverseComputed) << c.what;
    EXPECT_FALSE(r.completed);
  }
}

TEST(DrawParcel, DueNorthIsDrawn) {
  RecordingCanvas canvas;
  const DrawingResult r = DrawParcel({L("N0dE", "100")}, Settings(), 2655, 2655, canvas);
  EXPECT_EQ(canvas.Count("line"), 1);
  EXPECT_EQ(canvas.Count("rectangle"), 1);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(VisibleLabels(r), 1);
}

TEST(DrawParcel, FitsAndCentresTheFigure) {
  // 1000 wide, 500 high in a square picture of 2655, centred. The square
  // less 400 would give a scale of 2.255; the number of the east side
  // (135 twips wide, 100 right of its midpoint) must end 30 twips inside the
  // border at 2575, with a twip for the points' rounding: its midpoint may
  // lie 1327.5 - 80 - 30 - 1 - 100 - 135 = 981.5 twips right of the
  // centre, 500 units, so the scale is 1.963.
  const std::vector<CourseRow> rows = {L("N90dE", "1000"), L("N0dE", "500"), L("S90dW", "1000"),
                                       L("S0dE", "500")};
  RecordingCanvas canvas;
  const DrawingResult r = DrawParcel(rows, Settings(), 2655, 2655, canvas);
  ASSERT_TRUE(r.coord.has_value());
  const Coord& c = *r.coord;
  EXPECT_EQ(c[0].x, 346);   // 1327.5 - 981.5
  EXPECT_EQ(c[1].x, 2309);  // 1327.5 + 981.5
  EXPECT_EQ(c[0].y, 1818);  // 1818.25
  EXPECT_EQ(c[2].y, 837);   // 836.75
  EXPECT_EQ(r.totalDistance, 3000.0);
  ASSERT_EQ(canvas.Count("line"), 4);
  EXPECT_EQ(canvas.First("line").colour, kBlack);
  const Call& border = canvas.First("rectangle");
  EXPECT_EQ(border.c, 2575);
  EXPECT_EQ(border.d, 2575);

  // A figure whose numbers have room keeps the square less 400: a diamond,
  // whose sides' midpoints lie half way out, in a picture of 6000.
  RecordingCanvas diamond;
  const DrawingResult d = DrawParcel({L("N45dE", "100"), L("S45dE", "100"), L("S45dW", "100"), L("N45dW", "100")},
                                     Settings(), 6000, 6000, diamond);
  EXPECT_NEAR((*d.coord)[2].x - (*d.coord)[0].x, 5600, 1);

  // A 3000 x 2000 box: a square of 100 would get 1600 twips from the
  // height, but the number below it needs 100 + 180 twips under the
  // bottom side, 30 inside the border at 1920: 1000 - 80 - 30 - 1 - 100 -
  // 180 = 609 twips below the centre for 50 units.
  RecordingCanvas wide;
  const DrawingResult w = DrawParcel({L("N90dE", "100"), L("N0dE", "100"), L("S90dW", "100"),
                                      L("S0dE", "100")},
                                     Settings(), 3000, 2000, wide);
  EXPECT_EQ((*w.coord)[1].x - (*w.coord)[0].x, 1218);
  EXPECT_EQ((*w.coord)[0].x, 891);
  EXPECT_EQ((*w.coord)[0].y, 1609);
}

TEST(DrawParcel, LabelsSitOutwardFromTheMidpoints) {
  const std::vector<CourseRow> rows = {L("N90dE", "1000"), L("N0dE", "500"), L("S90dW", "1000"),
                                       L("S0dE", "500")};
  RecordingCanvas canvas;
  const DrawingResult r = DrawParcel(rows, Settings(), 2655, 2655, canvas);
  ASSERT_EQ(VisibleLabels(r), 4);
  // Course 1 runs along the bottom, its midpoint exactly on the vertical
  // centre line: the number goes to the right.
  EXPECT_EQ(r.labels[0].left, 1327.5 + 100);
  EXPECT_EQ(r.labels[0].top, 1818 + 100);
  // Course 2 runs up the right side.
  EXPECT_EQ(r.labels[1].left, 2309 + 100);
  EXPECT_EQ(r.labels[1].top, 1327.5 + 100);  // exactly on the middle: outward below
  EXPECT_EQ(r.labels[3].left, 346 - 100);
}

// A triangle whose first course is an arc of chord 100 running east.
std::vector<CourseRow> ArcTriangle(const std::string& arc, const std::string& radius,
                                   SegmentSign sign) {
  return {A("N90dE", arc, "100", radius, sign), L("N0dE", "100"), L("S45dW", "141.4213562373")};
}

TEST(DrawParcel, ArcColoursSidesAndTheFlatArcRule) {
  struct Case {
    const char* what;
    std::string arc, radius;
    SegmentSign sign;
    std::string drawnAs;
    int colour;
  };
  const Case cases[] = {
      {"minor arc, sagitta ratio 0.025", "100.0417136", "1000", SegmentSign::Plus, "arc", kDarkGreen},
      {"flat arc, ratio 0.0125", "100.0104196", "2000", SegmentSign::Plus, "line", kDarkGreen},
      {"flat \"-\" arc", "100.0104196", "2000", SegmentSign::Minus, "line", kRed},
      {"\"-\" arc", "100.0417136", "1000", SegmentSign::Minus, "arc", kRed},
      {"unconfirmed: cyan chord", "100.0417136", "1000", SegmentSign::Unconfirmed, "line", kCyan},
      {"unconfirmed chord longer than the diameter", "100", "10", SegmentSign::Unconfirmed, "line", kCyan},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    const DrawingResult r = DrawParcel(ArcTriangle(c.arc, c.radius, c.sign), Settings(), 2655, 2655, canvas);
    EXPECT_TRUE(r.completed) << c.what;
    ASSERT_GE(canvas.calls.size(), 2u);
    const Call& first = canvas.calls[1];
    EXPECT_EQ(first.what, c.drawnAs) << c.what;
    EXPECT_EQ(first.colour, c.colour) << c.what;
  }
}

TEST(DrawParcel, MinusArcBulgesToTheOtherSide) {
  const auto centreY = [](SegmentSign sign) {
    RecordingCanvas canvas;
    const DrawingResult r =
        DrawParcel(ArcTriangle("100.0417136", "1000", sign), Settings(), 2655, 2655, canvas);
    const Call& arc = canvas.First("arc");
    return arc.b - ((*r.coord)[0].y + (*r.coord)[1].y) / 2;
  };
  // The triangle lies north of its eastward chord (its courses run
  // counter-clockwise). "+": the arc bulges out of it, down on the screen,
  // its centre above the chord; "-" into it.
  EXPECT_LT(centreY(SegmentSign::Plus), 0);
  EXPECT_GT(centreY(SegmentSign::Minus), 0);
}

// A "+" arc adds its segment to the area, so it bulges out of the lot; a
// "-" arc takes it away and bulges into it; whichever way the courses run.
// The point half way from the chord's middle to the arc's middle lies
// outside the lot's polygon for "+" and inside it for "-": each lot as
// written and travelled the other way round, minor, major and half circles.
TEST(DrawParcel, AnArcBulgesOutOfTheLotForPlusAndIntoItForMinusWhicheverWayItRuns) {
  namespace lots = ::korvalo::test::turning_lots;
  const std::string half = "314.159265358979";
  struct Lot {
    const char* name;
    std::vector<CourseRow> rows;
  };
  const Lot written[] = {
      {"cul-de-sac lot (counter-clockwise)", lots::CulDeSac()},
      {"lot starting with a quarter circle (counter-clockwise)", lots::CurveFirst()},
      {"cul-de-sac lot with a major arc (clockwise)",
       {L("N21d48'05\"W", "161.55"), L("N26d33'54\"E", "67.08"),
        A("S90d00'00\"E", "249.81", "60.00", "50.00", SegmentSign::Plus), L("S26d33'54\"E", "67.08"),
        L("S21d48'05\"W", "161.55")}},
      {"lot with a half circle on its west side (clockwise)",
       {A("N0dE", half, "200", "100", SegmentSign::Plus), L("N90dE", "300"), L("S0dE", "200"),
        L("S90dW", "300")}},
  };
  for (const Lot& lot : written) {
    for (const bool reversed : {false, true}) {
      for (const SegmentSign sign : {SegmentSign::Plus, SegmentSign::Minus}) {
        const bool plus = sign == SegmentSign::Plus;
        SCOPED_TRACE(std::string(lot.name) + (reversed ? ", travelled the other way round" : "") +
                     (plus ? ", \"+\"" : ", \"-\""));
        std::vector<CourseRow> rows = lots::WithSign(lot.rows, sign);
        if (reversed) rows = lots::Reversed(rows);
        RecordingCanvas canvas;
        const DrawingResult r = DrawParcel(rows, Settings(), 2655, 2655, canvas);
        ASSERT_TRUE(r.completed);
        ASSERT_EQ(canvas.Count("arc"), 1);
        const Call& call = canvas.First("arc");
        EXPECT_EQ(call.colour, plus ? kDarkGreen : kRed);
        const lots::DrawnArc arc{call.a, call.b, call.c, call.start, call.end};
        const int k = lots::FirstArc(rows);
        EXPECT_EQ(lots::BulgesIntoTheLot(*r.coord, r.lastRow, k, arc), !plus);
        // Drawn whole on either side: the arc's ends are the course's.
        const Point p = (*r.coord)[static_cast<std::size_t>(k)];
        const Point q = (*r.coord)[static_cast<std::size_t>(k) + 1];
        for (const double angle : {arc.start, arc.end}) {
          const Point end = arc.At(angle);
          EXPECT_LT(std::min(std::hypot(end.x - p.x, end.y - p.y), std::hypot(end.x - q.x, end.y - q.y)), 2.0);
        }
      }
    }
  }
}

TEST(DrawParcel, SemicirclesAreDrawnWholeOnTheirOwnSide) {
  const std::string half = "314.159265358979";
  struct Case {
    const char* what;
    std::vector<CourseRow> rows;
    double start, end;  // counter-clockwise on the screen
  };
  const Case cases[] = {
      // End points straight below and above the centre; the figure lies east
      // of the chord, the "+" half bulges west (top, left, bottom).
      {"north chord, +",
       {A("N0dE", half, "200", "100", SegmentSign::Plus), L("N90dE", "100"), L("S0dE", "200"),
        L("S90dW", "100")},
       kPi / 2, 3 * kPi / 2},
      {"north chord, -",
       {A("N0dE", half, "200", "100", SegmentSign::Minus), L("N90dE", "100"), L("S0dE", "200"),
        L("S90dW", "100")},
       3 * kPi / 2, kPi / 2},
      // The end point level with the centre on its right is at angle 0.
      {"east chord, +",
       {A("N90dE", half, "200", "100", SegmentSign::Plus), L("S0dE", "100"), L("S90dW", "200"),
        L("N0dE", "100")},
       0, kPi},
      {"west chord, +",
       {A("S90dW", half, "200", "100", SegmentSign::Plus), L("N0dE", "100"), L("N90dE", "200"),
        L("S0dE", "100")},
       kPi, 0},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    const DrawingResult r = DrawParcel(c.rows, Settings(), 2655, 2655, canvas);
    EXPECT_TRUE(r.completed) << c.what;
    ASSERT_EQ(canvas.Count("arc"), 1) << c.what;
    EXPECT_NEAR(canvas.First("arc").start, c.start, 1e-9) << c.what;
    EXPECT_NEAR(canvas.First("arc").end, c.end, 1e-9) << c.what;
  }
}

// An arc that cannot be formed (a chord longer than the diameter, a radius
// of 0) is left out: the courses after it and the border are drawn.
TEST(DrawParcel, AnArcThatCannotBeFormedIsLeftOutAndTheRestDrawn) {
  struct Case {
    const char* what;
    CourseRow arc;
  };
  const Case cases[] = {
      {"chord longer than the diameter", A("N90dE", "200", "150", "50", SegmentSign::Plus)},
      {"radius 0", A("N90dE", "200", "150", "0", SegmentSign::Plus)},
      {"radius 0 and arc 0", A("N90dE", "0", "150", "0", SegmentSign::Minus)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCanvas canvas;
    const DrawingResult r =
        DrawParcel({L("N0dE", "100"), c.arc, L("S0dE", "100"), L("S90dW", "150")}, Settings(), 2655, 2655, canvas);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(canvas.Count("line"), 3);
    EXPECT_EQ(canvas.Count("arc"), 0);
    EXPECT_EQ(canvas.Count("rectangle"), 1);
    EXPECT_EQ(VisibleLabels(r), 4);
    EXPECT_EQ(r.lastRow, 3);
  }
}

TEST(DrawParcel, MajorArcGoesTheLongWay) {
  // Chord 100, radius 60, arc longer than half the circle.
  RecordingCanvas canvas;
  const DrawingResult r = DrawParcel({A("N90dE", "250", "100", "60", SegmentSign::Plus),
                                      L("S0dE", "100"), L("S90dW", "100"), L("N0dE", "100")},
                                     Settings(), 2655, 2655, canvas);
  EXPECT_TRUE(r.completed);
  const Call& arc = canvas.First("arc");
  ASSERT_EQ(arc.what, "arc");
  double sweep = arc.end - arc.start;
  if (sweep < 0) sweep += kTwoPi;
  EXPECT_GT(sweep, kPi);
}

bool AllFinite(const Call& c) {
  for (double v : {c.a, c.b, c.c, c.d, c.start, c.end}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The canvas never receives a value that is not finite. A figure of 1e155 is
// drawn like any other; an arc whose centre lies beyond any picture is left
// out, as an arc that cannot be formed is, and the rest drawn with the
// border; a picture of no finite size shows nothing.
TEST(DrawParcel, NeverDrawsAValueThatIsNotFinite) {
  const std::string e155 = "1" + std::string(155, '0');
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<CourseRow> rows;
    double width, height;
    int lines, arcs, rectangles;
    bool completed;
  };
  const Case cases[] = {
      {"three lines of 1e155", {L("N0dE", e155), L("N90dE", e155), L("S0dE", e155)}, 3000, 2000,
       3, 0, 1, true},
      {"major arc of radius 3e299 on a picture of 1e-7",
       {L("N0dE", "0.0000001"),
        A("N90dE", "1" + std::string(300, '0'), "0.0000001", "3" + std::string(299, '0'),
          SegmentSign::Plus),
        L("S0dE", "0.0000001")},
       3000, 2000, 2, 0, 1, false},
      {"picture of infinite width", {L("N0dE", "100"), L("N90dE", "100")}, inf, 2000, 0, 0, 0, false},
      {"picture of NaN height", {L("N0dE", "100"), L("N90dE", "100")}, 3000, std::nan(""), 0, 0, 0,
       false},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    const DrawingResult r = DrawParcel(c.rows, Settings(), c.width, c.height, canvas);
    for (const Call& call : canvas.calls) EXPECT_TRUE(AllFinite(call)) << c.what << " " << call.what;
    EXPECT_EQ(canvas.Count("line"), c.lines) << c.what;
    EXPECT_EQ(canvas.Count("arc"), c.arcs) << c.what;
    EXPECT_EQ(canvas.Count("rectangle"), c.rectangles) << c.what;
    EXPECT_EQ(r.completed, c.completed) << c.what;
    for (const CourseLabel& label : r.labels) {
      EXPECT_TRUE(std::isfinite(label.left) && std::isfinite(label.top)) << c.what;
    }
  }
}

// Lots whose drawing once passed the border: a cul-de-sac lot whose major
// arc bulges far beyond its corner points (walked clockwise with a "+" arc,
// and its mirror image walked counter-clockwise with a "-" arc, which bulges
// into the lot, and with a "+" arc, which bulges out of it), a rectangle
// with a "+" arc on its north side, and plain lots whose numbers run along
// the bottom edge.
struct Lot {
  const char* name;
  std::vector<CourseRow> rows;
  int arcs;
};

std::vector<Lot> LotsToFit() {
  const std::string bulb = "249.81";
  return {
      {"A07 clockwise",
       {L("N21d48'05\"W", "161.55"), L("N26d33'54\"E", "67.08"),
        A("S90d00'00\"E", bulb, "60.00", "50.00", SegmentSign::Plus), L("S26d33'54\"E", "67.08"),
        L("S21d48'05\"W", "161.55")},
       1},
      {"A07 counter-clockwise",
       {L("N21d48'05\"E", "161.55"), L("N26d33'54\"W", "67.08"),
        A("N90d00'00\"W", bulb, "60.00", "50.00", SegmentSign::Minus), L("S26d33'54\"W", "67.08"),
        L("S21d48'05\"E", "161.55")},
       1},
      {"A07 counter-clockwise, \"+\"",
       {L("N21d48'05\"E", "161.55"), L("N26d33'54\"W", "67.08"),
        A("N90d00'00\"W", bulb, "60.00", "50.00", SegmentSign::Plus), L("S26d33'54\"W", "67.08"),
        L("S21d48'05\"E", "161.55")},
       1},
      {"A05: rectangle with a \"+\" arc",
       {L("N0dE", "80"), A("N90dE", "118.21", "100", "60", SegmentSign::Plus), L("S0dE", "80"),
        L("S90dW", "100")},
       1},
      {"LOT B: square, clockwise", {L("N0dE", "100"), L("N90dE", "100"), L("S0dE", "100"), L("S90dW", "100")}, 0},
      {"LOT 1A: tall lot, counter-clockwise",
       {L("N90dE", "60"), L("N0dE", "150"), L("S90dW", "60"), L("S0dE", "150")},
       0},
  };
}

// Points along a recorded arc, counter-clockwise from its start to its end.
std::vector<Point> ArcPoints(const Call& arc) {
  double sweep = arc.end - arc.start;
  if (sweep < 0) sweep += kTwoPi;
  std::vector<Point> points;
  for (int i = 0; i <= 360; ++i) {
    const double angle = arc.start + sweep * i / 360;
    points.push_back({arc.a + arc.c * std::cos(angle), arc.b - arc.c * std::sin(angle)});
  }
  return points;
}

// Every line end, every arc point and every shown number lies inside the
// border, in the editor's picture, a zoomed one and the square the picture
// report prints; and the figure still fills the picture.
TEST(DrawParcel, TheWholeParcelLiesInsideTheBorder) {
  struct Size {
    double width, height;
  };
  for (const Size size : {Size{2655, 2655}, Size{9480, 5450}, Size{5400, 7200}, Size{7875, 7875}}) {
    for (const Lot& lot : LotsToFit()) {
      SCOPED_TRACE(std::string(lot.name) + " on " + std::to_string(size.width) + " x " +
                   std::to_string(size.height));
      RecordingCanvas canvas;
      const DrawingResult r = DrawParcel(lot.rows, Settings(), size.width, size.height, canvas);
      ASSERT_TRUE(r.completed);
      ASSERT_EQ(canvas.Count("arc"), lot.arcs);
      const Call& border = canvas.First("rectangle");
      std::vector<Point> drawn;
      for (const Call& c : canvas.calls) {
        if (c.what == "line") {
          drawn.push_back({c.a, c.b});
          drawn.push_back({c.c, c.d});
        } else if (c.what == "arc") {
          for (const Point& p : ArcPoints(c)) drawn.push_back(p);
        }
      }
      double minX = size.width, maxX = 0, minY = size.height, maxY = 0;
      for (const Point& p : drawn) {
        EXPECT_GT(p.x, border.a);
        EXPECT_LT(p.x, border.c);
        EXPECT_GT(p.y, border.b);
        EXPECT_LT(p.y, border.d);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
      for (std::size_t k = 0; k < r.labels.size(); ++k) {
        const CourseLabel& label = r.labels[k];
        if (!label.visible) continue;
        const auto [w, h] = canvas.CourseLabelSize(static_cast<int>(k));
        EXPECT_GT(label.left, border.a) << "number " << k + 1;
        EXPECT_LT(label.left + w, border.c) << "number " << k + 1;
        EXPECT_GT(label.top, border.b) << "number " << k + 1;
        EXPECT_LT(label.top + h, border.d) << "number " << k + 1;
      }
      // Centred, and at least half the smaller side across.
      const double side = std::min(size.width, size.height);
      EXPECT_GT(std::max(maxX - minX, maxY - minY), side / 2);
      EXPECT_NEAR((minX + maxX) / 2, size.width / 2, 2);
      EXPECT_NEAR((minY + maxY) / 2, size.height / 2, 2);
    }
  }
}

}  // namespace
}  // namespace korvalo::geometry
