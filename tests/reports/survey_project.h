#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "report_fixture.h"

// A project of 20 parcels as a surveyor's office holds them: squares and
// rectangles, lots with a "+" and a "-" arc, a cul-de-sac lot whose major arc
// bulges beyond its corners, lots of 36 and 60 courses, a lot of 12.5 ha, a
// name of the full 24 characters, a traverse left open by 2,000 units, small
// lots turning clockwise and counter-clockwise. The same figures serve a
// project in feet and one in metres.
namespace korvalo::reports::survey {

struct SurveyParcel {
  std::string name;
  std::vector<Course> courses;
};

// The bearing text of a direction given clockwise from north in degrees,
// whole seconds ("N21°48'05\"W").
inline std::string Bearing(double azimuth) {
  azimuth = std::fmod(std::fmod(azimuth, 360.0) + 360.0, 360.0);
  const char* ns = "N";
  const char* ew = "E";
  double angle = azimuth;
  if (azimuth > 90 && azimuth <= 270) {
    ns = "S";
    angle = 180 - azimuth;
  } else if (azimuth > 270) {
    angle = 360 - azimuth;
  }
  if (azimuth > 180) ew = "W";
  if (angle < 0) angle = -angle;
  long seconds = std::lround(angle * 3600);
  char text[48];
  std::snprintf(text, sizeof text, "%s%ld°%02ld'%02ld\"%s", ns, seconds / 3600, seconds / 60 % 60, seconds % 60, ew);
  return text;
}

// Line courses through the corners (east, north), the last back to the first.
inline std::vector<Course> Through(const std::vector<std::pair<double, double>>& corners) {
  std::vector<Course> courses;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto [e0, n0] = corners[i];
    const auto [e1, n1] = corners[(i + 1) % corners.size()];
    const double de = e1 - e0, dn = n1 - n0;
    const double length = std::round(std::hypot(de, dn) * 1000) / 1000;
    courses.push_back(L(static_cast<int>(i), Bearing(std::atan2(de, dn) * 180 / M_PI), length));
  }
  return courses;
}

// A regular polygon of `sides` corners on a circle of `radius`.
inline std::vector<Course> Polygon(int sides, double radius, bool clockwise) {
  std::vector<std::pair<double, double>> corners;
  for (int k = 0; k < sides; ++k) {
    const double a = (clockwise ? -1 : 1) * 2 * M_PI * k / sides;
    corners.emplace_back(radius * std::cos(a), radius * std::sin(a));
  }
  return Through(corners);
}

inline std::vector<SurveyParcel> Parcels() {
  std::vector<SurveyParcel> parcels;
  parcels.push_back({"A01", Through({{0, 0}, {0, 100}, {100, 100}, {100, 0}})});
  // A rectangle with a "+" arc along its top.
  parcels.push_back({"A05",
                     {L(0, "N0°00'00\"E", 150), A(1, "N90°00'00\"E", 100, 108.021, 80, 0),
                      L(2, "S0°00'00\"E", 150), L(3, "S90°00'00\"W", 100)}});
  // The cul-de-sac lot: its major arc bulges far beyond its corners.
  parcels.push_back({"A07",
                     {L(0, "N21°48'05\"W", 161.55), L(1, "N26°33'54\"E", 67.08),
                      A(2, "S90°00'00\"E", 60, 249.81, 50, 0), L(3, "S26°33'54\"E", 67.08),
                      L(4, "S21°48'05\"W", 161.55)}});
  parcels.push_back({"LOT B",
                     {L(0, "N0°00'00\"E", 120), L(1, "N90°00'00\"E", 90), A(2, "S0°00'00\"E", 120, 128.7, 100, 1),
                      L(3, "S90°00'00\"W", 90)}});
  parcels.push_back({"LOT 1A", Through({{0, 0}, {40, 90}, {110, 95}, {130, 10}})});
  // 500 by 250: 12.5 ha in metres.
  parcels.push_back({"Lot 12", Through({{0, 0}, {0, 250}, {500, 250}, {500, 0}})});
  parcels.push_back({"Lot 36 courses", Polygon(36, 200, true)});
  parcels.push_back({"Lot 60 courses", Polygon(60, 300, false)});
  parcels.push_back({"Parcel with a long name!", Through({{0, 0}, {0, 80}, {60, 80}, {60, 0}})});
  // Left open by 2,000: its misclosure is wider than its column.
  parcels.push_back({"Lot 19 open", {L(0, "N0°00'00\"E", 2000), L(1, "N90°00'00\"E", 100)}});
  for (int k = 2; parcels.size() < 20; ++k) {
    const int sides = 3 + k % 5;
    parcels.push_back({"Lot " + std::to_string(k), Polygon(sides, 40.0 + 7 * k, k % 2 == 0)});
  }
  return parcels;
}

}  // namespace korvalo::reports::survey
