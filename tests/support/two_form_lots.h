#pragma once

#include <string>
#include <vector>

#include "common/utf8.h"
#include "geometry/traverse.h"

// Lots written twice, once in quadrant bearings and once in azimuths, for
// the tests that hold a lot's figures to be the same whichever form its
// directions are written in and whichever mode the project is in. Texts use
// "d" for the degree sign.
namespace korvalo::test::two_form_lots {

struct Course {
  bool arc = false;
  std::string bearing;
  std::string azimuth;
  std::string distance;  // the line's distance or the arc's chord
  std::string arcLength;
  std::string radius;
  bool plus = true;
};

struct Lot {
  std::string name;
  std::vector<Course> courses;
};

inline Course Line(std::string bearing, std::string azimuth, std::string distance) {
  return {false, std::move(bearing), std::move(azimuth), std::move(distance), "", "", true};
}

inline Course Arc(std::string bearing, std::string azimuth, std::string arcLength, std::string chord,
                  std::string radius, bool plus) {
  return {true, std::move(bearing), std::move(azimuth), std::move(chord), std::move(arcLength),
          std::move(radius), plus};
}

// (An azimuth has three characters at least: "0°" is none, north is "00°".)
// A square with lines at 0, 90, 180 and 270 degrees whose east side is 0.05
// long (closure 0.05); a lot of two straight sides joined by a "+" and a
// "-" quarter circle; lines at odd angles closed by a "+" arc.
inline const std::vector<Lot>& Lots() {
  static const std::vector<Lot> lots = {
      {"Square",
       {Line("N0d0'0\"E", "0d0'0\"", "100"), Line("N90d0'0\"E", "90d0'0\"", "100"),
        Line("S0d0'0\"E", "180d0'0\"", "100.05"), Line("S90d0'0\"W", "270d0'0\"", "100")}},
      {"Curves",
       {Line("N0dE", "00d", "300"), Arc("N90dE", "90d", "157.08", "141.42", "100", true),
        Line("S0dE", "180d", "300"), Arc("S90dW", "270d", "157.08", "141.42", "100", false)}},
      {"Odd angles",
       {Line("N45d30'15\"E", "45d30'15\"", "120.5"), Line("S70d40'48\"E", "109d19'12\"", "153.55"),
        Line("S10d5'0\"W", "190d5'0\"", "200"), Line("N80d0'0\"W", "280d0'0\"", "180"),
        Arc("N12d34'56\"W", "347d25'4\"", "60", "59.6008", "150", true)}},
  };
  return lots;
}

inline std::string Deg(const std::string& text) { return utf8::ReplaceAll(text, "d", utf8::kDegree); }

// The lot's grid rows with its bearings (or its azimuths).
inline std::vector<geometry::CourseRow> Rows(const Lot& lot, bool azimuths) {
  std::vector<geometry::CourseRow> rows;
  for (const Course& c : lot.courses) {
    const std::string direction = Deg(azimuths ? c.azimuth : c.bearing);
    if (c.arc) {
      rows.push_back(geometry::CourseRow::Arc(direction, c.arcLength, c.distance, c.radius,
                                              c.plus ? geometry::SegmentSign::Plus : geometry::SegmentSign::Minus));
    } else {
      rows.push_back(geometry::CourseRow::Line(direction, c.distance));
    }
  }
  return rows;
}

// A closed lot written in the other form than the project's mode (lines of
// 120, 80, 120.04 and 80), and the cause that Save's refusal and the
// focus-loss question name for its first direction.
struct OtherFormLot {
  bool bearingProject = true;
  std::vector<std::string> directions;
  std::vector<std::string> lengths;
  std::string cause;
};

inline const std::vector<OtherFormLot>& OtherFormLots() {
  static const std::vector<OtherFormLot> lots = {
      {true,
       {Deg("45d00'00\""), Deg("135d00'00\""), Deg("225d00'00\""), Deg("315d00'00\"")},
       {"120", "80", "120.04", "80"},
       Deg("45d00'00\"") + " is an azimuth, and this project is set to bearings (Options)"},
      {false,
       {Deg("N45d00'00\"E"), Deg("S45d00'00\"E"), Deg("S45d00'00\"W"), Deg("N45d00'00\"W")},
       {"120", "80", "120.04", "80"},
       Deg("N45d00'00\"E") + " is a bearing, and this project is set to azimuths (Options)"},
  };
  return lots;
}

inline std::vector<geometry::CourseRow> Rows(const OtherFormLot& lot) {
  std::vector<geometry::CourseRow> rows;
  for (std::size_t k = 0; k < lot.directions.size(); ++k) {
    rows.push_back(geometry::CourseRow::Line(lot.directions[k], lot.lengths[k]));
  }
  return rows;
}

}  // namespace korvalo::test::two_form_lots
