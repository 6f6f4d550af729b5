/*
 * Writes directions as degree-minute-second text, from a pair of points or a decimal angle, turns
 * a direction a quarter to the left, and measures how far two directions are from parallel. Split
 * breaks a decimal angle into whole degrees, whole minutes and fractional seconds, and Joined
 * writes them with the degree sign and marks; both serve BearingFromPoints and DecimalToDMS.
 * RotateLeft90 and AngleDifference read their texts through CalDegree and CalAngle.
 */
#include "geometry/bearing.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/utf8.h"

namespace korvalo::geometry {
namespace {

struct Dms {
  double degrees;
  double minutes;
  double seconds;  // with its fraction
};

// Both cuts are floors: 12.5125 gives 12 degrees, 30.75 minutes cut to 30, then 45 seconds.
Dms Split(double angle) {
  Dms dms;
  dms.degrees = std::floor(angle);
  const double minutes = (angle - dms.degrees) * 60.0;
  dms.minutes = std::floor(minutes);
  dms.seconds = (minutes - dms.minutes) * 60.0;
  return dms;
}

std::string Joined(double degrees, double minutes, double seconds) {
  return NumberText(degrees) + std::string(utf8::kDegree) + NumberText(minutes) + "'" +
         NumberText(seconds) + "\"";
}

}  // namespace

std::string BearingFromPoints(double x1, double y1, double x2, double y2,
                              const DirectionSettings& settings) {
  const std::string ns = y2 > y1 ? "N" : "S";
  const std::string ew = x2 > x1 ? "E" : "W";
  const std::string degree(utf8::kDegree);
  // Points that are not finite have no direction between them.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
    return "";
  }
  // Equal north values would divide by zero below; equal east values there count as west.
  if (y2 == y1) {
    if (settings.bearing) return "N90" + degree + " 0'0\"" + ew;
    return (ew == "E" ? "90" : "270") + degree + " 0'0\"";
  }
  // The angle from the north-south axis, 0 to 90; an azimuth is then turned into its quadrant, so
  // SW with 30 gives 210 and due north (a 0, west) gives 360.
  double a = std::atan(std::fabs((x2 - x1) / (y2 - y1))) * 180.0 / kPi;
  if (!settings.bearing) {
    const std::string quadrant = ns + ew;
    if (quadrant == "NW") {
      a = 360.0 - a;
    } else if (quadrant == "SW") {
      a = a + 180.0;
    } else if (quadrant == "SE") {
      a = 180.0 - a;
    }
  }
  const Dms dms = Split(a);
  const std::string text = Joined(dms.degrees, dms.minutes, std::trunc(dms.seconds));
  return settings.bearing ? ns + text + ew : text;
}

std::string DecimalToDMS(double angle) {
  const Dms dms = Split(angle);
  // 390.5 gives 30°30'0", since only the degrees are taken modulo 360.
  return Joined(std::fmod(dms.degrees, 360.0), dms.minutes, RoundHalfEven(dms.seconds, 0));
}

std::string RotateLeft90(std::string_view direction, const DirectionSettings& modeSettings) {
  // The turned direction is written in the form of the direction given.
  const DirectionSettings settings = ReadingSettings(direction, modeSettings);
  if (!settings.bearing) {
    std::string copy(direction);
    // Adding 270 turns an azimuth left by 90 once DecimalToDMS reduces it.
    return DecimalToDMS(CalDegree(copy, settings) + 270.0);
  }
  const std::u32string chars = utf8::Decode(utf8::RemoveBlanks(direction));
  if (chars.size() < 2) return "";
  const char32_t first = utf8::AsciiUpper(chars.front());
  const char32_t last = utf8::AsciiUpper(chars.back());
  std::string middle = utf8::Encode(chars.substr(1, chars.size() - 2));
  // The complement moves the bearing into the next quadrant: N30°E gives N60°0'0"W.
  const std::string r = DecimalToDMS(90.0 - CalDegree(middle, settings));
  if (first == U'N' && last == U'E') return "N" + r + "W";
  if (first == U'N' && last == U'W') return "S" + r + "W";
  if (first == U'S' && last == U'W') return "S" + r + "E";
  if (first == U'S' && last == U'E') return "N" + r + "E";
  return "";
}

double AngleDifference(std::string_view p, std::string_view q, const DirectionSettings& settings) {
  std::string a(p);
  std::string b(q);
  // Angles of texts that are no valid direction may lie a turn or more apart;
  // whole turns make no difference to parallel lines.
  const double d = std::fmod(std::fabs(CalAngle(b, settings) - CalAngle(a, settings)), 360.0);
  // d is 0 to 360, so the smallest of the three is 0 to 90; d of 170 gives 10.
  return std::min({d, std::fabs(180.0 - d), 360.0 - d});
}

}  // namespace korvalo::geometry
