// The checks before a save: arc signs, arc consistency and the order and
// accumulation of the save validation's boxes.
#include "geometry/save_checks.h"

#include <gtest/gtest.h>

#include "script_dialogs.h"
#include "test_rows.h"

namespace korvalo::geometry {
namespace {

using namespace test_rows;

// Builds the settings the tests start from: bearings, four error decimals, the edition's course
// limit, area and tangent checks on, a tangent tolerance of 10 seconds (10/3600 of a degree) and a
// warning range of 5 degrees. Tests needing another case copy it and change one field.
SaveCheckSettings Settings(Edition edition = Edition::A2004) {
  SaveCheckSettings s;
  s.traverse.direction = kBearing;
  s.traverse.errDecimal = 4;
  s.traverse.edition = edition;
  s.traverse.courseLimit = CourseLimitFor(edition);
  s.addAreaCheck = true;
  s.tangentCheck = true;
  s.tangentTolerance = 10.0 / 3600.0;
  s.warningRange = 5.0;
  return s;
}

// Pads the list with default rows up to limit (80 by default) so it has the grid's full row count.
// Default rows are empty rows, which the save treats as no gap when they follow the last course.
std::vector<CourseRow> Rows(std::vector<CourseRow> rows, int limit = 80) {
  rows.resize(static_cast<std::size_t>(limit));
  return rows;
}

// A line heading away from the arc's start at a right angle, so that no
// joint is examined closely: the arc is checked alone.
std::vector<CourseRow> WithArc(const CourseRow& arc) { return Rows({L("N90dW", "10"), arc}); }

// Ending of the arc question in the default edition; the Standalone edition ends it with "Would
// you like to save it?" instead.
const std::string kKeepValues = ". Would you like to continue using your values and save this parcel anyways?";

// Each arc has radius 100 and chord 100, a 60 degree angle, so its length is 100·π/3 ≈ 104.72. A
// typed length agrees when it equals this at its own number of decimals: 104.7 and 105 agree, and
// 104.8 is told 104.7. The 300 degree major arc is 523.6 long, so 520 is told 524. A chord of 200
// is the diameter and gives π·100 ≈ 314.16. A radius of 100000 makes an arc of 10 over a chord of
// 10 agree.
TEST(VerifyArcsTest, LengthChordAndRadius) {
  struct Case {
    const char* what;
    const char* arc;
    const char* chord;
    const char* radius;
    std::vector<std::string> boxes;  // expected; a question is answered No
  };
  // Course #2 is the arc at row index 1, counted from one.
  const std::string shouldBe =
      "ask: Warning: In course #2 the arc length does not agree with the radius and chord length. "
      "The arc length should be ";
  const std::vector<Case> cases = {
      {"agrees at two decimals", "104.72", "100", "100", {}},
      {"agrees at one decimal", "104.7", "100", "100", {}},
      {"agrees at no decimal", "105", "100", "100", {}},
      {"disagrees: names the length at the typed decimals", "104.8", "100", "100", {shouldBe + "104.7" + kKeepValues}},
      {"arc equal to its chord", "10", "10", "100000", {}},
      {"arc shorter than its chord", "9.99", "10", "100", {"notice: ERROR: The arc length must be greater than the chord length."}},
      {"chord longer than the diameter, no question", "40", "30", "10", {"notice: ERROR: The chord length can not be greater than 2 x radius."}},
      {"major arc", "523.6", "100", "100", {}},
      {"major arc disagreeing", "520", "100", "100", {shouldBe + "524" + kKeepValues}},
      {"half circle", "314.16", "200", "100", {}},
      {"half circle disagreeing: the half circumference", "314.3", "200", "100", {shouldBe + "314.2" + kKeepValues}},
      {"not a number", "1.2.3", "100", "100", {"notice: ERROR: The arc length, chord length or radius of course #2 is not a number."}},
  };
  // Every "ask:" box is given one No and notices take no answer. A case passes only with no box,
  // because any notice is an error and any No refuses.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::deque<bool> answers;
    for (const std::string& b : c.boxes) {
      if (b.rfind("ask:", 0) == 0) answers.push_back(false);
    }
    ScriptDialogs dialogs(answers);
    // WithArc places the arc at row index 1, after a line whose joint with it is not examined.
    const CheckResult r = VerifyArcs(WithArc(A("N30dE", c.arc, c.chord, c.radius, SegmentSign::Plus)), Settings(),
                                     dialogs);
    EXPECT_EQ(dialogs.Boxes(), c.boxes);
    EXPECT_EQ(r.ok, c.boxes.empty());
    // A failing arc marks its arc-length field at row index 1 (counted from zero), and the mark is
    // logged before the box appears.
    if (!c.boxes.empty()) {
      // The arc-length field is marked before its box.
      EXPECT_EQ(dialogs.log.front(), "mark: 1 arc length");
      EXPECT_EQ(r.marks, (std::vector<FieldMark>{{1, CourseField::ArcLength}}));
    }
  }
}

// Both arcs disagree and are asked about in row order. The check passes only when both answers are
// Yes; a No to either one fails it.
TEST(VerifyArcsTest, AnyNoFailsAndAYesKeepsTheValues) {
  const auto rows = Rows({A("N30dE", "104.8", "100", "100", SegmentSign::Plus),
                          A("N90dE", "104.8", "100", "100", SegmentSign::Plus)});
  for (const auto& [answers, ok] : std::vector<std::pair<std::deque<bool>, bool>>{
           {{true, true}, true}, {{false, true}, false}, {{true, false}, false}}) {
    ScriptDialogs dialogs(answers);
    EXPECT_EQ(VerifyArcs(rows, Settings(), dialogs).ok, ok);
  }
}

// Standalone rows are padded to 50. Its wording differs ("cannot", "save it?"), and the chord
// notice for row 2 comes before the question about row 3.
TEST(VerifyArcsTest, StandaloneWording) {
  ScriptDialogs dialogs({false});
  VerifyArcs(Rows({L("N90dW", "10"), A("N30dE", "40", "30", "10", SegmentSign::Plus),
                   A("N30dE", "104.8", "100", "100", SegmentSign::Plus)},
                  50),
             Settings(Edition::Standalone), dialogs);
  EXPECT_EQ(dialogs.Boxes(),
            (std::vector<std::string>{"notice: ERROR: The chord length cannot be greater than 2 x radius.",
                                      "ask: Warning: In course #3 the arc length does not agree with the radius "
                                      "and chord length. The arc length should be 104.7. Would you like to save it?"}));
}

// A greyed Unconfirmed sign and a row with both boxes unticked both count as unconfirmed. The
// check only marks the row buttons of rows 1 and 3 and shows no box of its own.
TEST(CheckSegmentsConfirmedTest, MarksEveryArcWithoutATickedSign) {
  CourseRow greyed = A("N30dE", "104.72", "100", "100", SegmentSign::Unconfirmed);
  CourseRow unticked = greyed;
  unticked.plusBox = kUnticked;
  unticked.minusBox = kUnticked;
  const auto rows = Rows({L("N0dE", "10"), greyed, A("N30dE", "104.72", "100", "100", SegmentSign::Minus),
                          unticked, A("N30dE", "104.72", "100", "100", SegmentSign::Plus)});
  ScriptDialogs dialogs;
  const CheckResult r = CheckSegmentsConfirmed(rows, Settings(), dialogs);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.marks, (std::vector<FieldMark>{{1, CourseField::RowButton}, {3, CourseField::RowButton}}));
  EXPECT_TRUE(dialogs.Boxes().empty());
}

// An empty name and a first row without a distance each give a notice, and the name's notice comes
// first. A row that holds only a direction is no course.
TEST(ValidateForSaveTest, NoNameAndNoFirstCourseGiveTwoMessagesInOrder) {
  ScriptDialogs dialogs;
  const SaveValidation v = ValidateForSave("", Rows({L("N0dE", "")}), Settings(), dialogs);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(dialogs.Boxes(), (std::vector<std::string>{"notice: You cannot save without parcel name.",
                                                       "notice: You cannot save the parcel without at least one course."}));
}

// The boxes come in the order name, segment sign, arc, direction. N95dE at row 3 is an invalid
// bearing, since its angle is over 90 degrees. S91dW at row 5 is invalid too but gives neither box
// nor mark, because only the first bad direction is reported.
TEST(ValidateForSaveTest, EveryCheckSpeaksInItsOrderAndOnlyTheFirstBadDirection) {
  // Row 1: an arc whose sign is not confirmed; row 2: an arc shorter than its
  // chord; row 3 a line 2 degrees off the tangent of row 2... rows 4 and 6
  // have invalid directions.
  CourseRow unconfirmed = A("N30dE", "104.72", "100", "100", SegmentSign::Unconfirmed);
  const auto rows = Rows({L("N90dW", "10"), unconfirmed, A("S10dW", "20", "30", "50", SegmentSign::Plus),
                          L("N95dE", "10"), L("N0dE", "10"), L("S91dW", "10")});
  ScriptDialogs dialogs;
  const SaveValidation v = ValidateForSave("", rows, Settings(), dialogs);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(dialogs.Boxes(),
            (std::vector<std::string>{"notice: You cannot save without parcel name.",
                                      "notice: You must confirm segment area (+/-) before saving.",
                                      "notice: ERROR: The arc length must be greater than the chord length.",
                                      "notice: The bearing value is invalid."}));
  EXPECT_EQ(v.marks, (std::vector<FieldMark>{{1, CourseField::RowButton},
                                             {2, CourseField::ArcLength},
                                             {3, CourseField::LineDirection}}));
}

// With addAreaCheck off, the unconfirmed sign gives no box, and the invalid quadrant letter of row
// 3 is still found. Only the last mark is compared, so marks from the earlier checks do not matter
// here.
TEST(ValidateForSaveTest, UnconfirmedSignWithoutAreaCheckStillChecksLaterDirections) {
  SaveCheckSettings settings = Settings();
  settings.addAreaCheck = false;
  const auto rows = Rows({L("N90dW", "10"), A("N30dE", "104.72", "100", "100", SegmentSign::Unconfirmed),
                          L("S50dE", "10"), L("N30dX", "10")});
  ScriptDialogs dialogs;
  const SaveValidation v = ValidateForSave("Lot 1", rows, settings, dialogs);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(dialogs.Boxes(), (std::vector<std::string>{"notice: The bearing value is invalid."}));
  EXPECT_EQ(v.marks.back(), (FieldMark{3, CourseField::LineDirection}));
}

// The courses shown, judged and stored are the rows from the first while
// they are complete. A row that is not complete before one that is would
// leave courses out of the figures: the save is refused, naming the row (an
// empty first row too), and nothing past the gap is judged. Rows left empty
// or incomplete after the last course are no gap.
TEST(ValidateForSaveTest, AGapBeforeACourseIsRefusedNamingTheRow) {
  // Shared ending of every gap refusal; only the course number and "empty" or "incomplete" change.
  const std::string fill = ": fill it, or delete it with a right click on its number, before saving.";
  // A default-constructed row is an empty row.
  const CourseRow e;  // an empty row
  struct Case {
    const char* what;
    std::vector<CourseRow> rows;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"a square with row 3 empty",
       {L("N0dE", "100"), L("N90dE", "100"), e, L("S0dE", "100"), L("S90dW", "100")},
       {"notice: Course 3 is empty" + fill}},
      {"an empty first row before four courses",
       {e, L("N0dE", "100"), L("N90dE", "100"), L("S0dE", "100"), L("S90dW", "100")},
       {"notice: Course 1 is empty" + fill}},
      {"a closed square, row 5 empty, then a course",
       {L("N0dE", "100"), L("N90dE", "100"), L("S0dE", "100"), L("S90dW", "100"), e, L("N0dE", "5")},
       {"notice: Course 5 is empty" + fill}},
      {"row 3 holding a direction only",
       {L("N0dE", "100"), L("N90dE", "100"), L("S0dE", ""), L("S0dE", "100")},
       {"notice: Course 3 is incomplete" + fill}},
      {"an arc without its radius before a course",
       {L("N0dE", "100"), A("N90dE", "104.72", "100", "", SegmentSign::Plus), L("S0dE", "100")},
       {"notice: Course 2 is incomplete" + fill}},
      {"an arc past the gap that would fail every arc check is not judged",
       {L("N0dE", "100"), L("N90dE", "100"), e, L("S0dE", "100"), A("S90dW", "5", "10", "2", SegmentSign::Unconfirmed)},
       {"notice: Course 3 is empty" + fill}},
      {"a square and empty rows after it", {L("N0dE", "100"), L("N90dE", "100"), L("S0dE", "100"), L("S90dW", "100")}, {}},
      {"a square and an incomplete row after it",
       {L("N0dE", "100"), L("N90dE", "100"), L("S0dE", "100"), L("S90dW", "100"), e, L("N0dE", "")},
       {}},
      {"no course at all", {}, {"notice: You cannot save the parcel without at least one course."}},
  };
  // Each case runs in both editions, padded to that edition's course limit, so the gap rules do
  // not depend on the edition.
  for (const Edition edition : {Edition::A2004, Edition::Standalone}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (edition == Edition::Standalone ? ", standalone" : ""));
      const SaveCheckSettings settings = Settings(edition);
      ScriptDialogs dialogs;
      const SaveValidation v = ValidateForSave("Lot 1", Rows(c.rows, settings.traverse.courseLimit), settings, dialogs);
      EXPECT_EQ(v.ok, c.boxes.empty());
      EXPECT_EQ(dialogs.Boxes(), c.boxes);
    }
  }
}

// Save's refusal of a direction names the cause when the text is a valid
// direction of the other form; any other invalid text keeps the plain
// sentence. The text is named as typed, without the blanks around it.
TEST(ValidateForSaveTest, ADirectionOfTheOtherFormIsNamedInTheRefusal) {
  // The plain refusal adds a period to this prefix. A direction of the other form adds ": " and
  // the direction as typed instead.
  const std::string invalid = "notice: The bearing value is invalid";
  struct Case {
    bool bearingMode;
    const char* direction;
    std::string box;
  };
  // 135 degrees and 45 degrees are valid azimuths, so bearing mode names them; " 45d " is named
  // without its blanks. N95dE and 400d are valid in neither form, and blanks alone are no
  // direction, so these keep the plain sentence.
  const Case cases[] = {
      {true, "135d00'00\"", invalid + ": " + D("135d00'00\"") + " is an azimuth, and this project is set to bearings (Options)."},
      {true, " 45d ", invalid + ": " + D("45d") + " is an azimuth, and this project is set to bearings (Options)."},
      {false, "N45d00'00\"E", invalid + ": " + D("N45d00'00\"E") + " is a bearing, and this project is set to azimuths (Options)."},
      {false, "s10d30'w", invalid + ": " + D("s10d30'w") + " is a bearing, and this project is set to azimuths (Options)."},
      {true, "N95dE", invalid + "."},
      {true, "400d", invalid + "."},
      {false, "400d", invalid + "."},
      {false, "N95dE", invalid + "."},
      {true, "   ", invalid + "."},
  };
  // Each text is tried as a line and as an arc. The mark goes to the direction field of that kind
  // of row, at row index 0.
  for (const bool arc : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.direction) + (c.bearingMode ? " in bearings" : " in azimuths") + (arc ? ", arc" : ""));
      SaveCheckSettings settings = Settings();
      settings.traverse.direction = c.bearingMode ? kBearing : kAzimuth;
      const CourseRow row = arc ? A(c.direction, "104.72", "100", "100", SegmentSign::Plus) : L(c.direction, "100");
      ScriptDialogs dialogs;
      const SaveValidation v = ValidateForSave("Lot 1", Rows({row}), settings, dialogs);
      EXPECT_FALSE(v.ok);
      ASSERT_FALSE(dialogs.Boxes().empty());
      EXPECT_EQ(dialogs.Boxes().back(), c.box);
      EXPECT_EQ(v.marks.back(), (FieldMark{0, arc ? CourseField::ArcDirection : CourseField::LineDirection}));
    }
  }
}

// The line heads 2 degrees east of the arc's starting tangent (north). This lies inside the window
// from 10 seconds to 5 degrees, so one question is asked. A Yes passes and flags the arc, the
// later course of the joint, with one flag per course. A No refuses the save.
TEST(ValidateForSaveTest, SoundParcelPassesAndHandsOverTheTangencyFlags) {
  const auto rows = Rows({L("N2dE", "100"), A("N30dE", "104.72", "100", "100", SegmentSign::Plus)});
  ScriptDialogs dialogs({true});
  const SaveValidation v = ValidateForSave("Lot 1", rows, Settings(), dialogs);
  EXPECT_TRUE(v.ok);
  EXPECT_EQ(v.nonTangFlags, (std::vector<bool>{false, true}));
  ScriptDialogs no({false});
  EXPECT_FALSE(ValidateForSave("Lot 1", rows, Settings(), no).ok);
}

}  // namespace
}  // namespace korvalo::geometry
