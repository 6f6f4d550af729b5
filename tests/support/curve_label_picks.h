#pragma once

#include <string>
#include <vector>

// A plat's curve label as drawings write it, for the pick tests of both
// editions: its parts, each picked after a line course's direction, and
// what they give. An angle that is no direction, a fraction and a mixed
// number (a whole number and a fraction, "155 1/2'") give no length; a
// radius, arc length or chord with its label and foot mark gives its number;
// the chord bearing starts the next course. Non-ASCII characters are written
// as the "\U+XXXX" codes a drawing holds.
namespace korvalo::test_data {

struct CurveLabelPick {
  std::string text;
  std::string distance;  // the line course's distance
  std::string next;      // the next course's direction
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
  };
  return parts;
}

// The whole label, one multi-line text.
inline const std::string kWholeCurveLabel =
    "\\U+0394=29\\U+00B039'19\"\\PR=300.00'\\PL=155.27'\\PCB=S 70\\U+00B040'48\" E\\PCH=153.55'";

}  // namespace korvalo::test_data
