#include "geometry/drawing.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "common/numbers.h"
#include "common/utf8.h"

namespace korvalo::geometry {
namespace {

// Passes on only calls whose every number is finite. A call that would carry
// a value that is not finite (an arc whose centre lies beyond any picture) is
// not made: that course is left out, as an arc that cannot be formed is, and
// the rest of the figure is drawn.
class FiniteCanvas {
 public:
  explicit FiniteCanvas(ParcelCanvas& canvas) : canvas_(canvas) {}

  // Whether any call was left out.
  bool refused() const { return refused_; }

  void Line(double x1, double y1, double x2, double y2, int colour) {
    if (Check({x1, y1, x2, y2})) canvas_.Line(x1, y1, x2, y2, colour);
  }
  void Arc(double cx, double cy, double radius, int colour, double startRad, double endRad) {
    if (Check({cx, cy, radius, startRad, endRad})) {
      canvas_.Arc(cx, cy, radius, colour, startRad, endRad);
    }
  }
  void Rectangle(double x1, double y1, double x2, double y2) {
    if (Check({x1, y1, x2, y2})) canvas_.Rectangle(x1, y1, x2, y2);
  }

 private:
  bool Check(std::initializer_list<double> values) {
    for (double v : values) {
      if (!std::isfinite(v)) {
        refused_ = true;
        return false;
      }
    }
    return true;
  }

  ParcelCanvas& canvas_;
  bool refused_ = false;
};

// Angle of a point about a centre, counter-clockwise as seen on the screen
// (y downward), in [0, 2pi).
double ScreenAngle(double cx, double cy, double px, double py) {
  double a = std::atan2(cy - py, px - cx);
  if (a < 0.0) a += kTwoPi;
  if (a >= kTwoPi) a = 0.0;
  return a;
}

// How an arc row is drawn between p and q, in coordinates whose y runs
// downward as on the screen.
struct ArcShape {
  enum class Kind {
    None,     // no shape: nothing is drawn, the drawing goes on
    Ends,     // a chord longer than the diameter: the course is left out
    Flat,     // a straight line from p to q in the arc's colour
    Circular  // an arc of radius r about (cx, cy) from start to end
  };
  Kind kind = Kind::None;
  int colour = kBlack;
  double cx = 0.0, cy = 0.0, r = 0.0;
  double start = 0.0, end = 0.0;  // counter-clockwise as seen on the screen
};

// The arc of `row` from p to q at `scale` units a survey unit, in a figure
// whose courses run round it as `turning` says. The centre's offset from the
// chord's midpoint is rounded to settings.errDecimal places when
// `roundCentre` (as the picture draws it).
ArcShape ShapeArc(const CourseRow& row, const std::string& direction, Point p, Point q, double scale,
                  const TraverseSettings& settings, Turning turning, bool roundCentre) {
  ArcShape shape;
  shape.colour = row.plusBox == kTicked ? kDarkGreen : kRed;
  // Every arc is drawn bulging to the left of its drawn direction: an arc
  // that bulges to the right of its chord is drawn from the other end. The
  // chord is turned in the form it is written, whatever the mode
  // (ReverseDirection reads the form itself).
  const bool left = BulgesLeft(row, turning);
  const std::string drawn = left ? direction : ReverseDirection(direction, settings.direction);

  const auto arcLength = ReadMeasure(row.arcLength);
  const auto radiusValue = ReadMeasure(row.radius);
  const double chord = ReadMeasure(row.distance).value_or(0.0);
  // An arc whose arc length or radius cannot be read has no shape to draw.
  if (!arcLength || !radiusValue) return shape;
  const double a = *arcLength;
  const double radius = *radiusValue;
  const double half = chord / 2.0;
  if (half > radius) {
    shape.kind = ArcShape::Kind::Ends;
    return shape;
  }

  std::string copy = drawn;
  const double theta = CalAngle(copy, settings.direction) * kPi / 180.0;
  double d = std::sqrt(radius * radius - half * half);
  // A radius whose square overflows: the same distance without the squares.
  if (!std::isfinite(d)) d = std::sqrt(radius - half) * std::sqrt(radius + half);
  const double mx = (p.x + q.x) / 2.0;
  const double my = (p.y + q.y) / 2.0;
  const bool minor = kPi * radius > a;
  double ox = d * scale * std::sin(theta);
  double oy = d * scale * std::cos(theta);
  if (roundCentre) {
    ox = RoundHalfEven(ox, settings.errDecimal);
    oy = RoundHalfEven(oy, settings.errDecimal);
  }
  shape.cx = minor ? mx + ox : mx - ox;
  shape.cy = minor ? my + oy : my - oy;
  shape.r = radius * scale;

  const double angleP = ScreenAngle(shape.cx, shape.cy, p.x, p.y);
  const double angleQ = ScreenAngle(shape.cx, shape.cy, q.x, q.y);
  const double a1 = std::min(angleP, angleQ);
  const double a2 = std::max(angleP, angleQ);
  const auto arc = [&](double from, double to) {
    shape.kind = ArcShape::Kind::Circular;
    shape.start = from;
    shape.end = to;
  };
  if (std::fabs((a2 - a1) - kPi) < 1e-9) {
    // A half circle: both ways are half a turn, so the angles cannot choose.
    // Every arc bulges to the left of its drawn direction, which seen on the
    // screen is counter-clockwise from Q to P, or from P to Q when it is
    // drawn the other way.
    if (left) {
      arc(angleQ, angleP);
    } else {
      arc(angleP, angleQ);
    }
  } else if (minor) {
    // A zero chord has no sagitta ratio; there is nothing to draw.
    if (half == 0.0) return shape;
    if ((radius - d) / half > 0.02) {
      if (a2 - a1 > kPi) {
        arc(a2, a1);
      } else {
        arc(a1, a2);
      }
    } else {
      shape.kind = ArcShape::Kind::Flat;
    }
  } else if (a2 - a1 >= kPi) {
    arc(a1, a2);
  } else {
    arc(a2, a1);
  }
  return shape;
}

// Draws the arc of row r from p to q. False when it cannot be formed (a chord
// longer than the diameter, a radius of 0) and is left out.
bool DrawArc(const CourseRow& row, const std::string& direction, Point p, Point q, double scale,
             const TraverseSettings& settings, Turning turning, FiniteCanvas& canvas) {
  const ArcShape shape = ShapeArc(row, direction, p, q, scale, settings, turning, true);
  switch (shape.kind) {
    case ArcShape::Kind::None: return true;
    case ArcShape::Kind::Ends: return false;
    case ArcShape::Kind::Flat: canvas.Line(p.x, p.y, q.x, q.y, shape.colour); return true;
    case ArcShape::Kind::Circular:
      canvas.Arc(shape.cx, shape.cy, shape.r, shape.colour, shape.start, shape.end);
      return true;
  }
  return true;
}

// A box that grows to take in points.
struct Extents {
  double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
  void Add(double x, double y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

// Takes in the drawn arc of `shape` (y downward) as survey points (y
// upward) where it runs due east, north, west or south of its centre; its
// end points are the course's corner points, taken in already.
void AddArcExtent(const ArcShape& shape, Extents& extents) {
  double sweep = shape.end - shape.start;
  if (sweep < 0.0) sweep += kTwoPi;
  // East, north, west and south of the centre, in exact steps: an angle's
  // sine or cosine is not exactly 0 and would move a point of a huge radius.
  const double unit[4][2] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
  for (int quarter = 0; quarter < 4; ++quarter) {
    double from = quarter * kPi / 2.0 - shape.start;
    while (from < 0.0) from += kTwoPi;
    if (from > sweep) continue;
    const double x = shape.cx + shape.r * unit[quarter][0];
    const double y = shape.cy - shape.r * unit[quarter][1];
    // A shape beyond any number widens nothing.
    if (std::isfinite(x) && std::isfinite(y)) extents.Add(x, -y);
  }
}

// The figure in survey units as it is drawn: the corner points and every arc
// that can be formed.
Extents FigureExtents(const std::vector<CourseRow>& rows, const Coord& coord, int n,
                      const TraverseSettings& settings, Turning turning, const Extents& corners) {
  Extents extents = corners;
  for (int r = 0; r <= n; ++r) {
    const CourseRow& row = rows[static_cast<std::size_t>(r)];
    if (row.kind == CourseKind::Line || (row.plusBox != kTicked && row.minusBox != kTicked)) continue;
    const Point p = coord[static_cast<std::size_t>(r)];
    const Point q = coord[static_cast<std::size_t>(r) + 1];
    // Survey points mirrored, so that y runs downward as the shape expects.
    const ArcShape shape = ShapeArc(row, utf8::RemoveBlanks(row.direction), {p.x, -p.y}, {q.x, -q.y},
                                    1.0, settings, turning, false);
    if (shape.kind == ArcShape::Kind::Circular) AddArcExtent(shape, extents);
  }
  return extents;
}

// The largest scale at which every course number's label, placed outward
// from its course's midpoint (survey units) with the figure's box centred,
// stays kBorderGap inside the border; infinity when no label limits it. A
// label that cannot fit at any scale (a picture too small) sets no limit.
double LabelScale(const Coord& coord, int n, const Extents& figure, double width, double height,
                  const ParcelCanvas& canvas) {
  const double cx = (figure.minX + figure.maxX) / 2.0;
  const double cy = (figure.minY + figure.maxY) / 2.0;
  // A point rounds to a whole twip, so its midpoint may move by one.
  constexpr double kRounding = 1.0;
  double scale = std::numeric_limits<double>::infinity();
  // Distance from the centre (scale units) and the twips it may take there.
  const auto limit = [&](double distance, double room) {
    if (distance > 0.0 && room > 0.0) scale = std::min(scale, room / distance);
  };
  for (int r = 0; r <= n; ++r) {
    const Point p = coord[static_cast<std::size_t>(r)];
    const Point q = coord[static_cast<std::size_t>(r) + 1];
    const double dx = (p.x + q.x) / 2.0 - cx;
    const double dy = cy - (p.y + q.y) / 2.0;  // downward, as on the screen
    const auto [w, h] = canvas.CourseLabelSize(r);
    // Right of the centre line the label starts 100 twips right of the
    // midpoint, left of it 100 twips left; below, 100 down; above, 100 up.
    limit(dx, width / 2.0 - kBorderInset - kBorderGap - kRounding - 100.0 - w);
    limit(-dx, width / 2.0 - kBorderGap - kRounding - 100.0);
    limit(dy, height / 2.0 - kBorderInset - kBorderGap - kRounding - 100.0 - h);
    limit(-dy, height / 2.0 - kBorderGap - kRounding - 100.0);
  }
  return scale;
}

}  // namespace

DrawingResult DrawParcel(const std::vector<CourseRow>& rows, const TraverseSettings& settings,
                         double width, double height, ParcelCanvas& canvas) {
  DrawingResult result;
  result.labels.assign(static_cast<std::size_t>(std::max(settings.courseLimit, 0)), CourseLabel{});
  result.lastRow = FindLastLine(rows, settings);
  canvas.Clear();
  if (result.lastRow < 0) return result;

  const int n = result.lastRow;
  FiniteCanvas checked(canvas);
  Traverse traverse = CalCoord(rows, n, settings);
  result.totalDistance = traverse.totalDistance;
  Coord& coord = traverse.coord;
  // Which way the courses run, from the survey points before they are scaled.
  const Turning turning = FigureTurning(coord, n);
  const auto point = [&](int i) -> Point& { return coord[static_cast<std::size_t>(i)]; };

  Extents corners;
  for (int i = 0; i <= n + 1; ++i) corners.Add(point(i).x, point(i).y);
  const double size = width > height ? height - 400.0 : width - 400.0;

  // A figure without width or height cannot be scaled: nothing is drawn.
  if (corners.maxX == corners.minX || corners.maxY == corners.minY || !std::isfinite(width) ||
      !std::isfinite(height) || !std::isfinite(std::fabs(size / (corners.maxX - corners.minX))) ||
      !std::isfinite(std::fabs(size / (corners.maxY - corners.minY)))) {
    result.coord = std::move(coord);
    return result;
  }
  // The whole figure fits the square, and every number the picture.
  const Extents figure = FigureExtents(rows, coord, n, settings, turning, corners);
  const double sx = std::fabs(size / (figure.maxX - figure.minX));
  const double sy = std::fabs(size / (figure.maxY - figure.minY));
  double scale = std::min({sx, sy, LabelScale(coord, n, figure, width, height, canvas)});
  // Should the arcs' extent not give a scale, the corner points do.
  if (!(scale > 0.0) || !std::isfinite(scale)) {
    scale = std::min(std::fabs(size / (corners.maxX - corners.minX)),
                     std::fabs(size / (corners.maxY - corners.minY)));
  }
  const double offX = width / 2.0 - (figure.minX + figure.maxX) * scale / 2.0;
  const double offY = height / 2.0 - (figure.minY + figure.maxY) * scale / 2.0;
  for (int i = 0; i <= n + 1; ++i) {
    Point& pt = point(i);
    pt.x = RoundHalfEven(scale * pt.x + offX, 0);
    pt.y = RoundHalfEven(height - (scale * pt.y + offY), 0);
  }

  for (int r = 0; r <= n; ++r) {
    const Point p = point(r);
    const Point q = point(r + 1);
    CourseLabel& label = result.labels[static_cast<std::size_t>(r)];
    label.visible = true;
    const double mx = (p.x + q.x) / 2.0;
    const double my = (p.y + q.y) / 2.0;
    label.left = mx >= width / 2.0 ? mx + 100.0 : mx - 100.0;
    label.top = my >= height / 2.0 ? my + 100.0 : my - 100.0;
  }

  // A course that cannot be drawn (an arc that cannot be formed, a shape
  // beyond any number) is left out; the courses after it and the border are
  // drawn all the same.
  bool whole = true;
  for (int r = 0; r <= n; ++r) {
    const CourseRow& row = rows[static_cast<std::size_t>(r)];
    const Point p = point(r);
    const Point q = point(r + 1);
    if (row.kind == CourseKind::Line) {
      checked.Line(p.x, p.y, q.x, q.y, kBlack);
    } else if (row.plusBox != kTicked && row.minusBox != kTicked) {
      checked.Line(p.x, p.y, q.x, q.y, kCyan);
    } else {
      whole = DrawArc(row, utf8::RemoveBlanks(row.direction), p, q, scale, settings, turning, checked) && whole;
    }
  }
  checked.Rectangle(0.0, 0.0, width - 80.0, height - 80.0);
  whole = whole && !checked.refused();
  result.completed = whole;
  result.coord = std::move(coord);
  return result;
}

}  // namespace korvalo::geometry
