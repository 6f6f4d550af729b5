#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/save_prompts.h"
#include "geometry/traverse.h"

// The checks a parcel passes before it is saved: a name, a first course,
// confirmed arc signs, arcs whose length agrees with their chord and radius,
// tangency, and valid directions.
namespace korvalo::geometry {

// A row that is not complete while a later row of the grid is: the courses
// after it would be neither shown nor judged with the ones before, so a save
// refuses the grid.
struct CourseGap {
  int row = 0;         // from 0
  bool empty = false;  // the row holds no text at all
};
std::optional<CourseGap> FindCourseGap(const std::vector<CourseRow>& rows, int courseLimit);

// "Course 3 is empty: fill it, or delete it with a right click on its
// number, before saving." ("is incomplete" for a row holding some texts).
std::string CourseGapNotice(const CourseGap& gap);

// Save's refusal of a course whose direction does not read in the project's
// mode (WithCause adds why).
inline constexpr const char* kInvalidBearingValue = "The bearing value is invalid.";

// Why a direction the project's mode refuses is refused, when it is a valid
// direction of the other form: "135°00'00\" is an azimuth, and this project
// is set to bearings (Options)" (the text as typed, without blanks around
// it); "" otherwise.
std::string OtherFormCause(std::string_view direction, const DirectionSettings& settings);

// The message with the cause put in before its first period: "The bearing
// value is invalid." becomes "The bearing value is invalid: <cause>.". The
// message as it is when the cause is "".
std::string WithCause(std::string_view message, const std::string& cause);

struct CheckResult {
  bool ok = true;
  std::vector<FieldMark> marks;  // in the order they were made
};

// Every arc row the save stores (CourseCount) has "+" or "-" ticked (a
// greyed box is not ticked). Each arc without a confirmed sign has its row
// button marked; no message.
CheckResult CheckSegmentsConfirmed(const std::vector<CourseRow>& rows, const SaveCheckSettings& settings,
                                   SaveDialogs& dialogs);

// Every arc row the save stores: the arc at least as long as its chord, the chord at
// most the diameter, and the arc length typed agreeing, at the decimals it is
// typed with, with the length computed from chord and radius (the longer arc
// when the arc typed is longer than half the circle). A disagreement asks
// whether to keep the values; only a Yes lets the save go on. An arc whose
// length, chord or radius is not a number fails with a message of its own.
// Each failing arc's length field is marked before its box.
CheckResult VerifyArcs(const std::vector<CourseRow>& rows, const SaveCheckSettings& settings,
                       SaveDialogs& dialogs);

struct SaveValidation {
  bool ok = true;
  std::vector<FieldMark> marks;   // every mark, in order; the last focus mark is where the focus ends
  std::vector<bool> nonTangFlags; // the tangency check's flags, for the save to store
};

// Runs the checks in their order and shows a box for each problem: the name
// (the text of the visible name box: the new-parcel box or the parcel list),
// the first course or, when a later row is complete, the first row that is
// not (CourseGapNotice), the arc signs (a message only when
// settings.addAreaCheck), the arcs and the tangency (both always run), then
// the directions, where the first invalid one is focused and reported (with
// OtherFormCause) and ends the checks. Every check after the first course
// looks at the courses the save stores (CourseCount).
SaveValidation ValidateForSave(const std::string& parcelName, const std::vector<CourseRow>& rows,
                               const SaveCheckSettings& settings, SaveDialogs& dialogs);

}  // namespace korvalo::geometry
