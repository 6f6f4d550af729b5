#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "geometry/direction.h"
#include "geometry/traverse.h"

// Deed lots with a curve, as written one way round and travelled the other
// way round, for the tests that hold an arc to the side its sign gives
// whichever way a lot's courses run. Texts use "d" for the degree sign.
namespace korvalo::test::turning_lots {

inline std::string Deg(const std::string& text) { return utf8::ReplaceAll(text, "d", utf8::kDegree); }

inline const geometry::DirectionSettings kBearings{true, "%%D"};

inline geometry::CourseRow Line(const std::string& direction, const std::string& distance) {
  return geometry::CourseRow::Line(Deg(direction), distance);
}

inline geometry::CourseRow Arc(const std::string& chordDirection, const std::string& arcLength,
                               const std::string& chord, const std::string& radius, geometry::SegmentSign sign) {
  return geometry::CourseRow::Arc(Deg(chordDirection), arcLength, chord, radius, sign);
}

// A cul-de-sac lot whose courses run counter-clockwise; its "-" curve is
// the bulb the lot wraps around (area 27,820.35 whichever way round: the
// figure closed from the end point, 0.04 short of the start).
inline std::vector<geometry::CourseRow> CulDeSac(geometry::SegmentSign sign = geometry::SegmentSign::Minus) {
  return {Line("N73d13'49\"E", "275.02"), Line("N17d23'41\"W", "56.70"),
          Arc("N47d23'41\"W", "52.36", "50.00", "50.00", sign), Line("S75d21'12\"W", "250.29"),
          Line("S17d23'41\"E", "109.00")};
}

// A lot whose courses run counter-clockwise from a "-" quarter circle whose
// tangents are N72°36'19"E at its start and S17°23'41"E at its end.
inline std::vector<geometry::CourseRow> CurveFirst(geometry::SegmentSign sign = geometry::SegmentSign::Minus) {
  return {Arc("S62d23'41\"E", "78.54", "70.71", "50.00", sign), Line("N74d12'33\"E", "250.10"),
          Line("N17d23'41\"W", "218.00"), Line("S71d26'24\"W", "295.06"), Line("S15d32'50\"E", "155.08")};
}

// The same lot travelled the other way round: the courses in the opposite
// order, every direction reversed, every arc's sign kept (its segment is
// added to the lot or taken away from it whichever way it is walked).
inline std::vector<geometry::CourseRow> Reversed(std::vector<geometry::CourseRow> rows) {
  std::reverse(rows.begin(), rows.end());
  for (geometry::CourseRow& row : rows) row.direction = geometry::ReverseDirection(row.direction, kBearings);
  return rows;
}

// The rows with every arc's sign set to `sign`.
inline std::vector<geometry::CourseRow> WithSign(std::vector<geometry::CourseRow> rows, geometry::SegmentSign sign) {
  for (geometry::CourseRow& row : rows) {
    if (row.kind == geometry::CourseKind::Arc) {
      row = geometry::CourseRow::Arc(row.direction, row.arcLength, row.distance, row.radius, sign);
    }
  }
  return rows;
}

// Whether a point lies inside the polygon over points 0 to n + 1.
inline bool InsidePolygon(const geometry::Coord& coord, int n, geometry::Point t) {
  bool inside = false;
  for (int i = 0, j = n; i <= n; j = i++) {
    const geometry::Point a = coord[static_cast<std::size_t>(i)];
    const geometry::Point b = coord[static_cast<std::size_t>(j)];
    if ((a.y > t.y) != (b.y > t.y) && t.x < (b.x - a.x) * (t.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// An arc as a picture draws it: centre, radius and the angles it runs
// between, counter-clockwise on the screen (y downward).
struct DrawnArc {
  double cx = 0.0, cy = 0.0, radius = 0.0;
  double start = 0.0, end = 0.0;

  geometry::Point At(double angle) const {
    return {cx + radius * std::cos(angle), cy - radius * std::sin(angle)};
  }
  geometry::Point Middle() const {
    double sweep = end - start;
    if (sweep < 0.0) sweep += geometry::kTwoPi;
    return At(start + sweep / 2.0);
  }
};

// Whether the arc drawn for row k bulges into the lot: the point half way
// from its chord's middle to its own middle lies inside the polygon of the
// picture's points 0 to lastRow + 1.
inline bool BulgesIntoTheLot(const geometry::Coord& picture, int lastRow, int k, const DrawnArc& arc) {
  const geometry::Point p = picture[static_cast<std::size_t>(k)];
  const geometry::Point q = picture[static_cast<std::size_t>(k) + 1];
  const geometry::Point bulge = arc.Middle();
  return InsidePolygon(picture, lastRow, {((p.x + q.x) / 2.0 + bulge.x) / 2.0, ((p.y + q.y) / 2.0 + bulge.y) / 2.0});
}

// The first arc row of `rows`, -1 when there is none.
inline int FirstArc(const std::vector<geometry::CourseRow>& rows) {
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (rows[k].kind == geometry::CourseKind::Arc) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace korvalo::test::turning_lots
