/*
 * Runs the checks made before a parcel is saved. ValidateForSave calls each check in turn: course
 * gaps, parcel name, unconfirmed arc signs, arc measures, tangency and directions. It gathers
 * their field marks into one list and folds their results into one ok flag. Mark hands each mark
 * to the result and to SaveDialogs at once, so what the grid highlights matches what the caller
 * gets back.
 */
#include "geometry/save_checks.h"

#include <cmath>
#include <cstdio>

#include "common/numbers.h"
#include "common/utf8.h"
#include "geometry/direction.h"
#include "geometry/tangency.h"

namespace korvalo::geometry {
namespace {

void Mark(CheckResult& result, SaveDialogs& dialogs, FieldMark mark) {
  result.marks.push_back(mark);
  dialogs.Mark(mark);
}

// Decimals of a typed number: the characters after its first point, blanks
// not counted.
int TypedDecimals(std::string_view text) {
  // Only the first point counts, and blanks after it are dropped before counting: "1.2.3" gives 3
  // and "1. 25" gives 2.
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  return static_cast<int>(utf8::Length(utf8::RemoveBlanks(text.substr(point + 1))));
}

// The number with exactly `places` decimals, as both sides of the arc
// comparison are written.
std::string FixedText(double value, int places) {
  char buffer[512];
  // Both sides are written with the same number of places and compared as text, so a difference
  // beyond the typed precision never counts.
  std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
  return buffer;
}

// The length of the arc over chord c of radius r: the shorter arc, or the
// longer one when the typed length a is more than half the circle.
double ComputedArcLength(double a, double c, double r) {
  // h is the centre's distance from the chord. For r = 10 and c = 12, h = 8 and the minor arc is
  // 20·atan(12/16) ≈ 12.87. With a typed a above 10π ≈ 31.42, the major arc 62.83 − 12.87 ≈ 49.96
  // is taken.
  const double h = std::sqrt(r * r - (c / 2.0) * (c / 2.0));
  // A chord equal to the diameter: half the circle.
  double length = h == 0.0 ? kPi * r : 2.0 * r * std::atan(c / (2.0 * h));
  if (kPi * r < a) length = kTwoPi * r - length;
  return length;
}

}  // namespace

std::optional<CourseGap> FindCourseGap(const std::vector<CourseRow>& rows, int courseLimit) {
  const int first = CourseCount(rows, courseLimit);
  const int limit = RowLimit(rows, courseLimit);
  // The row just past the counted courses is a gap only when some later row before RowLimit has
  // all its texts. For example, rows 0 and 1 are complete, row 2 is blank and row 3 is complete:
  // the gap is row 2, shown as "Course 3 is empty".
  for (int k = first + 1; k < limit; ++k) {
    if (!RowTextsComplete(rows[static_cast<std::size_t>(k)])) continue;
    const CourseRow& gap = rows[static_cast<std::size_t>(first)];
    const bool empty = gap.direction.empty() && gap.distance.empty() && gap.arcLength.empty() && gap.radius.empty();
    return CourseGap{first, empty};
  }
  return std::nullopt;
}

std::string CourseGapNotice(const CourseGap& gap) {
  return "Course " + std::to_string(gap.row + 1) + (gap.empty ? " is empty" : " is incomplete") +
         ": fill it, or delete it with a right click on its number, before saving.";
}

std::string OtherFormCause(std::string_view direction, const DirectionSettings& settings) {
  DirectionSettings other = settings;
  other.bearing = !settings.bearing;
  std::string mine(direction);
  std::string theirs(direction);
  // Gives a cause only when the text fails in the project's mode and passes in the other. Separate
  // copies are checked because IsValidDirection may strip blanks from the text it is given.
  if (IsValidDirection(mine, settings) || !IsValidDirection(theirs, other)) return {};
  // Named as typed, without the blanks around it; blanks alone name none.
  const std::string named = utf8::TrimBlanks(direction);
  if (named.empty()) return {};
  return named + (other.bearing ? " is a bearing, and this project is set to azimuths (Options)"
                                                 : " is an azimuth, and this project is set to bearings (Options)");
}

std::string WithCause(std::string_view message, const std::string& cause) {
  const std::size_t period = message.find('.');
  // The cause goes in before the message's first period: "Bad value. Fix it." with cause X gives
  // "Bad value: X. Fix it."
  if (cause.empty() || period == std::string_view::npos) return std::string(message);
  return std::string(message.substr(0, period)) + ": " + cause + std::string(message.substr(period));
}

CheckResult CheckSegmentsConfirmed(const std::vector<CourseRow>& rows, const SaveCheckSettings& settings,
                                   SaveDialogs& dialogs) {
  CheckResult result;
  for (int r = 0, count = CourseCount(rows, settings.traverse.courseLimit); r < count; ++r) {
    const CourseRow& row = rows[static_cast<std::size_t>(r)];
    if (row.kind != CourseKind::Arc) continue;
    // A counted arc with neither sign box ticked is marked on its row button.
    if (row.plusBox == kTicked || row.minusBox == kTicked) continue;
    Mark(result, dialogs, {r, CourseField::RowButton});
    result.ok = false;
  }
  return result;
}

CheckResult VerifyArcs(const std::vector<CourseRow>& rows, const SaveCheckSettings& settings,
                       SaveDialogs& dialogs) {
  CheckResult result;
  const bool standalone = settings.traverse.edition == Edition::Standalone;
  for (int r = 0, count = CourseCount(rows, settings.traverse.courseLimit); r < count; ++r) {
    const CourseRow& row = rows[static_cast<std::size_t>(r)];
    if (row.kind != CourseKind::Arc) continue;
    const auto fail = [&](const std::string& text) {
      Mark(result, dialogs, {r, CourseField::ArcLength});
      dialogs.Notice(text);
      result.ok = false;
    };
    double a = 0.0;
    double c = 0.0;
    double radius = 0.0;
    // One unreadable measure stops every further check of that row.
    if (!ReadNumberTo(row.arcLength, a) || !ReadNumberTo(row.distance, c) || !ReadNumberTo(row.radius, radius)) {
      fail("ERROR: The arc length, chord length or radius of course #" + std::to_string(r + 1) +
           " is not a number.");
      continue;
    }
    // An arc equal to its chord passes; only a shorter one fails.
    if (a < c) {
      fail("ERROR: The arc length must be greater than the chord length.");
      continue;
    }
    // This keeps r² − (c/2)² from going negative in ComputedArcLength.
    if (2.0 * radius < c) {
      fail(standalone ? "ERROR: The chord length cannot be greater than 2 x radius."
                      : "ERROR: The chord length can not be greater than 2 x radius.");
      continue;
    }
    const double length = ComputedArcLength(a, c, radius);
    const int n = TypedDecimals(row.arcLength);
    // The computed length is compared at the typed precision. A typed "13" has 0 places: 12.87
    // rounds to 13, so the row passes without a question.
    const double rounded = RoundHalfEven(length, n);
    if (FixedText(rounded, n) == FixedText(a, n)) continue;
    Mark(result, dialogs, {r, CourseField::ArcLength});
    const std::string question =
        "Warning: In course #" + std::to_string(r + 1) +
        " the arc length does not agree with the radius and chord length. The arc length should be " +
        NumberText(rounded) +
        (standalone ? ". Would you like to save it?"
                    : ". Would you like to continue using your values and save this parcel anyways?");
    // The mark stays either way; only a "no" blocks the save.
    if (!dialogs.AskYesNo(question)) result.ok = false;
  }
  return result;
}

SaveValidation ValidateForSave(const std::string& parcelName, const std::vector<CourseRow>& rows,
                               const SaveCheckSettings& settings, SaveDialogs& dialogs) {
  SaveValidation v;
  // The checks go on after a failure, so the user sees every notice at once.
  if (parcelName.empty()) {
    dialogs.Notice("You cannot save without parcel name.");
    v.ok = false;
  }
  // An empty first row before courses is a gap like any other: it is named.
  if (const std::optional<CourseGap> gap = FindCourseGap(rows, settings.traverse.courseLimit)) {
    dialogs.Notice(CourseGapNotice(*gap));
    v.ok = false;
  } else if (rows.empty() || !RowTextsComplete(rows[0])) {
    dialogs.Notice("You cannot save the parcel without at least one course.");
    v.ok = false;
  }
  const CheckResult signs = CheckSegmentsConfirmed(rows, settings, dialogs);
  v.marks = signs.marks;
  // Unconfirmed signs are always marked but block the save only when addAreaCheck is set.
  if (!signs.ok && settings.addAreaCheck) {
    dialogs.Notice("You must confirm segment area (+/-) before saving.");
    v.ok = false;
  }
  const CheckResult arcs = VerifyArcs(rows, settings, dialogs);
  v.marks.insert(v.marks.end(), arcs.marks.begin(), arcs.marks.end());
  TangencyResult tangents = VerifyTangents(rows, settings, dialogs);
  v.nonTangFlags = std::move(tangents.nonTangFlags);
  v.ok = v.ok && arcs.ok && tangents.ok;

  // Every row the save stores has a valid direction.
  for (int k = 0, count = CourseCount(rows, settings.traverse.courseLimit); k < count; ++k) {
    const CourseRow& row = rows[static_cast<std::size_t>(k)];
    std::string direction = row.direction;
    if (IsValidDirection(direction, settings.traverse.direction)) continue;
    const FieldMark mark{k, row.kind == CourseKind::Line ? CourseField::LineDirection : CourseField::ArcDirection};
    v.marks.push_back(mark);
    dialogs.Mark(mark);
    dialogs.Notice(WithCause(kInvalidBearingValue, OtherFormCause(row.direction, settings.traverse.direction)));
    v.ok = false;
    return v;
  }
  return v;
}

}  // namespace korvalo::geometry
