#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/two_form_lots.h"

// The reverse of every direction of the two-form lots, written in the form
// of the direction, as a surveyor writes it by hand: a bearing's quadrant
// letters swapped, an azimuth's degrees turned by 180 with its minutes and
// seconds as they were written (an azimuth written without them gains empty
// ones: "00d" gives "180d'\""). Texts use "d" for the degree sign.
namespace korvalo::test::two_form_lots {

// A rectangle 120 by 80 closed by a "-" arc on its last side, its minutes
// and seconds written with two digits (closure 0.04).
inline const Lot& Quarters() {
  static const Lot lot = {"Quarters",
                          {Line("N45d00'00\"E", "45d00'00\"", "120"), Line("S45d00'00\"E", "135d00'00\"", "80"),
                           Line("S45d00'00\"W", "225d00'00\"", "120.04"),
                           Arc("N45d00'00\"W", "315d00'00\"", "87.5673", "80", "60", false)}};
  return lot;
}

// The two-form lots and Quarters.
inline std::vector<Lot> ReversalLots() {
  std::vector<Lot> lots = Lots();
  lots.push_back(Quarters());
  return lots;
}

struct Reversal {
  std::string text;
  std::string reversed;
};

inline const std::vector<Reversal>& Reversals() {
  static const std::vector<Reversal> table = {
      // Square.
      {"N0d0'0\"E", "S0d0'0\"W"},
      {"N90d0'0\"E", "S90d0'0\"W"},
      {"S0d0'0\"E", "N0d0'0\"W"},
      {"S90d0'0\"W", "N90d0'0\"E"},
      {"0d0'0\"", "180d0'0\""},
      {"90d0'0\"", "270d0'0\""},
      {"180d0'0\"", "0d0'0\""},
      {"270d0'0\"", "90d0'0\""},
      // Curves.
      {"N0dE", "S0dW"},
      {"N90dE", "S90dW"},
      {"S0dE", "N0dW"},
      {"S90dW", "N90dE"},
      {"00d", "180d'\""},
      {"90d", "270d'\""},
      {"180d", "0d'\""},
      {"270d", "90d'\""},
      {"0d'\"", "180d'\""},
      {"90d'\"", "270d'\""},
      {"180d'\"", "0d'\""},
      {"270d'\"", "90d'\""},
      // Odd angles.
      {"N45d30'15\"E", "S45d30'15\"W"},
      {"S70d40'48\"E", "N70d40'48\"W"},
      {"S10d5'0\"W", "N10d5'0\"E"},
      {"N80d0'0\"W", "S80d0'0\"E"},
      {"N12d34'56\"W", "S12d34'56\"E"},
      {"45d30'15\"", "225d30'15\""},
      {"109d19'12\"", "289d19'12\""},
      {"190d5'0\"", "10d5'0\""},
      {"280d0'0\"", "100d0'0\""},
      {"347d25'4\"", "167d25'4\""},
      // Quarters.
      {"N45d00'00\"E", "S45d00'00\"W"},
      {"S45d00'00\"E", "N45d00'00\"W"},
      {"S45d00'00\"W", "N45d00'00\"E"},
      {"N45d00'00\"W", "S45d00'00\"E"},
      {"45d00'00\"", "225d00'00\""},
      {"135d00'00\"", "315d00'00\""},
      {"225d00'00\"", "45d00'00\""},
      {"315d00'00\"", "135d00'00\""},
  };
  return table;
}

// The reverse of a direction of the lots above or of a reverse listed
// ("d" for the degree sign).
inline std::string Reversed(const std::string& text) {
  for (const Reversal& r : Reversals()) {
    if (r.text == text) return r.reversed;
  }
  for (const Reversal& r : Reversals()) {
    if (r.reversed == text) return r.text;
  }
  ADD_FAILURE() << "no reverse listed for " << text;
  return "";
}

}  // namespace korvalo::test::two_form_lots
