#pragma once

#include <string>
#include <utility>
#include <vector>

// A plat's curve label as drawings write it, for the pick tests of both
// editions: its parts, each picked after a line course's direction, and
// what they give. An angle that is no direction, a fraction, a mixed number
// (a whole number and a fraction, "155 1/2'", also drawn as two texts) and a
// length in feet and inches give no length, and the line stays a line; a
// radius, arc length or chord with its label and foot mark gives its number;
// the chord bearing starts the next course, also written with a mark that
// looks like the degree sign. Non-ASCII characters are written as the
// "\U+XXXX" codes a drawing holds.
namespace korvalo::test_data {

struct CurveLabelPick {
  CurveLabelPick(std::string text, std::string distance, std::string next, std::string nextDistance = "",
                 std::string then = "")
      : text(std::move(text)),
        distance(std::move(distance)),
        next(std::move(next)),
        nextDistance(std::move(nextDistance)),
        then(std::move(then)) {}
  std::string text;
  std::string distance;      // the line course's distance
  std::string next;          // the next course's direction
  std::string nextDistance;  // the next course's distance
  // A second text picked right after the first (in the same selection, or
  // pressed next); none when empty.
  std::string then;
};

inline const std::vector<CurveLabelPick>& CurveLabelParts() {
  static const std::vector<CurveLabelPick> parts = {
      {"\\U+0394=29\\U+00B039'19\"", "", ""},
      {"\\U+0394=30%%d00'00\"", "", ""},
      {"\\S1/2;", "", ""},
      {"1/2", "", ""},
      {"R=300.00'", "300.00", ""},
      {"L=155.27'", "155.27", ""},
      {"CB=S 70\\U+00B040'48\" E", "", "S70\u00B040'48\"E"},
      {"CH=153.55'", "153.55", ""},
      // A mixed number is one value the pick cannot read: neither its whole
      // part nor its fraction is placed, written with a blank, a stacked
      // fraction, "½" or the fraction slash. A direction before it in the
      // same text still starts the next course.
      {"L=155 1/2'", "", ""},
      {"R=300 \\S1/2;'", "", ""},
      {"CH=153 \\U+00BD'", "", ""},
      {"CH=153 3\\U+20448'", "", ""},
      {"N 10%%d00'00\" E 50 \\S1/2;'", "", "N10\u00B000'00\"E"},
      // A fraction in raised and lowered digits.
      {"50 \\U+00B9\\U+2044\\U+2082'", "", ""},
      {"N45%%d30'15\"E 50 \\U+00B9\\U+2044\\U+2082'", "", "N45\u00B030'15\"E"},
      {"CH=153 \\U+2077/\\U+2088'", "", ""},
      // A whole number and the fraction drawn as a text of its own; a number
      // followed by anything else keeps its value.
      {"50", "", "", "", "1/2'"},
      {"50", "", "", "", "\\U+00BD"},
      {"N20%%d00'00\"E 50", "", "N20\u00B000'00\"E", "", "1/2'"},
      {"50", "50", "N20\u00B000'00\"E", "", "N20%%d00'00\"E"},
      {"50", "50", "", "", "1/2 MILE"},
      // Feet and inches.
      {"50' 6\"", "", ""},
      {"50'6\"", "", ""},
      {"50'-6 1/2\"", "", ""},
      {"N20%%d00'00\"E 50' 6\"", "", "N20\u00B000'00\"E"},
      // The masculine ordinal, the ring above and the ring operator as the
      // degree sign: a direction, placed with the degree sign; an angle
      // written with one is no length.
      {"N30\\U+00BA00'00\"E 60.00'", "", "N30\u00B000'00\"E", "60.00"},
      {"N 30\\U+02DA00'00\" E 60.00'", "", "N30\u00B000'00\"E", "60.00"},
      {"S5\\U+22180'0\"W", "", "S5\u00B00'0\"W"},
      {"\\U+0394=12\\U+00BA30'00\"", "", ""},
      {"\\U+0394=12\\U+02DA30'00\"", "", ""},
  };
  return parts;
}

// The whole label, one multi-line text.
inline const std::string kWholeCurveLabel =
    "\\U+0394=29\\U+00B039'19\"\\PR=300.00'\\PL=155.27'\\PCB=S 70\\U+00B040'48\" E\\PCH=153.55'";

}  // namespace korvalo::test_data
