#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editor/frm_editor.h"
#include "platform/forms/testing.h"
#include "storage/parcel_store.h"
#include "storage/program_state.h"
#include "support/project_rows.h"
#include "support/two_form_editor.h"
#include "support/two_form_reversal.h"

// The editor of either edition reversing the directions of a lot written in
// bearings and of one written in azimuths, in a bearing project and in an
// azimuth project: each command turns a direction into its true reverse in
// the form it is written, the figures follow, and Save stores the reverse
// (or, for directions of the other form, refuses and keeps the stored lot).
namespace korvalo::test::two_form_lots {

// What differs between the editions: how a lot is stored beforehand and
// where the Edit menu's reversals are.
struct ReversalRoads {
  std::function<void(const std::string& name, std::vector<geometry::CourseRow> rows)> store;
  std::function<void(int row)> flipBearing;   // Edit > Flip bearing on a row
  std::function<void()> restoreAllToNorth;    // Edit > Restore all to North
};

// Every message box while it lives, answered with its first button (Yes,
// OK), and the texts shown.
class AnsweredBoxes {
 public:
  AnsweredBoxes() {
    previous_ = forms::SetPromptHandler([this](const forms::Prompt& p) {
      forms::PromptAnswer answer;
      if (p.kind != forms::PromptKind::Message) {
        ADD_FAILURE() << "unexpected prompt: " << p.text;
        return answer;
      }
      texts.push_back(p.text);
      answer.button = p.ButtonSet() == forms::vbYesNo || p.ButtonSet() == forms::vbYesNoCancel ? forms::vbYes
                                                                                                 : forms::vbOK;
      return answer;
    });
  }
  ~AnsweredBoxes() { forms::SetPromptHandler(previous_); }
  AnsweredBoxes(const AnsweredBoxes&) = delete;
  AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;
  std::vector<std::string> texts;

 private:
  forms::PromptHandler previous_;
};

// The stored directions of a parcel, in row order, with "d" for the degree
// sign.
inline std::vector<std::string> StoredDirections(const std::string& parcel) {
  std::vector<std::string> out;
  for (RawFields& f : RawRowsOf(Program().ProjectPath,
                                "SELECT m.Direction FROM tblMeasurements m JOIN tblParcel p ON m.ParcelID = "
                                "p.ParcelID WHERE p.Parcel = '" + parcel + "' ORDER BY m.RowNo")) {
    if (!f["Direction"].empty() && f["Direction"] != "NULL") {
      out.push_back(utf8::ReplaceAll(f["Direction"], utf8::kDegree, "d"));
    }
  }
  return out;
}

inline double StoredArea(const std::string& parcel) {
  const std::vector<RawFields> rows =
      RawRowsOf(Program().ProjectPath, "SELECT Area FROM tblParcel WHERE Parcel = '" + parcel + "'");
  return rows.size() == 1 ? std::stod(rows[0].at("Area")) : -1.0;
}

// A caption's number ("10,005.00" reads 10005).
inline double CaptionNumber(const std::string& caption) { return std::stod(utf8::ReplaceAll(caption, ",", "")); }

inline forms::TextBox& DirectionBox(editor::FrmEditor& e, const Course& c, int k) {
  return c.arc ? e.txtBearingArc(k) : e.txtBearingLine(k);
}

// The direction texts of a lot's courses, "d" for the degree sign.
inline std::vector<std::string> Directions(const Lot& lot, bool azimuths) {
  std::vector<std::string> out;
  for (const Course& c : lot.courses) out.push_back(azimuths ? c.azimuth : c.bearing);
  return out;
}

inline std::vector<std::string> ShownDirections(editor::FrmEditor& e, const Lot& lot) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < lot.courses.size(); ++k) {
    out.push_back(utf8::ReplaceAll(DirectionBox(e, lot.courses[k], static_cast<int>(k)).Text(), utf8::kDegree, "d"));
  }
  return out;
}

inline std::string Named(const Lot& lot, bool azimuths, bool bearingMode, const std::string& what) {
  return lot.name + (azimuths ? " Z " : " B ") + what + (bearingMode ? " in bearings" : " in azimuths");
}

// The lot of each form opened for editing in a project of each mode, one
// case at a time: the lots are stored first (`what` names them, Named), and
// for each case the project's mode is set, every message box is answered
// (AnsweredBoxes), the stored lot is shown (its figures are the reference)
// and Edit is clicked before `body` runs. With `lotPerMode` each mode has a
// lot of its own, and the trace is its name; otherwise one lot serves both
// modes and the trace names the project's mode. `body` sets `reachedEnd` as
// its last statement: a body stopped short by a fatal failure of its own
// ends the cases there and leaves the project's mode as it is (a fatal
// failure inside a road it calls does not). After the last case the project
// is set to bearings again.
using ReversalCase = std::function<void(const Lot& lot, bool azimuths, bool bearingMode, const std::string& name,
                                        AnsweredBoxes& boxes, const Shown& reference, bool& reachedEnd)>;
inline void ForEachFormInEitherMode(editor::FrmEditor& e, const ReversalRoads& roads, const std::string& what,
                                    bool lotPerMode, const ReversalCase& body) {
  for (const Lot& lot : ReversalLots()) {
    for (const bool azimuths : {false, true}) {
      if (lotPerMode) {
        for (const bool bearingMode : {true, false}) roads.store(Named(lot, azimuths, bearingMode, what), Rows(lot, azimuths));
      } else {
        roads.store(Named(lot, azimuths, true, what), Rows(lot, azimuths));
      }
    }
  }
  e.Parcel_Bound();
  ProjectSettings& settings = Program().ProjectSettings;
  for (const Lot& lot : ReversalLots()) {
    for (const bool azimuths : {false, true}) {
      for (const bool bearingMode : {true, false}) {
        const std::string name = Named(lot, azimuths, lotPerMode ? bearingMode : true, what);
        SCOPED_TRACE(lotPerMode ? name : name + (bearingMode ? " (bearing project)" : " (azimuth project)"));
        settings.Bearing = bearingMode;
        e.ShowProjectSettings();
        AnsweredBoxes boxes;
        const Shown reference = ShowStored(e, name);
        forms::testing::UserClick(e.cmdEdit);
        bool reachedEnd = false;
        body(lot, azimuths, bearingMode, name, boxes, reference, reachedEnd);
        if (!reachedEnd) return;
      }
    }
  }
  settings.Bearing = true;
  e.ShowProjectSettings();
}

// Each lot in each form, in a project of each mode: the invert buttons of
// the even rows and Edit > Flip bearing on the odd rows turn every course to
// its true reverse; a lot turned all round keeps its area and closure; Save
// stores the reversed lot when its form is the project's, and otherwise
// refuses and leaves the stored lot as it was.
inline void ExpectEveryReversalTurnsEachFormInEitherMode(editor::FrmEditor& e, const ReversalRoads& roads) {
  ForEachFormInEitherMode(e, roads, "reversed", true,
                          [&](const Lot& lot, bool azimuths, bool bearingMode, const std::string& name,
                              AnsweredBoxes& boxes, const Shown& reference, bool& reachedEnd) {
    ASSERT_TRUE(e.Editing());
    std::vector<std::string> reversed;
    for (std::size_t i = 0; i < lot.courses.size(); ++i) {
      const int k = static_cast<int>(i);
      const Course& c = lot.courses[i];
      const std::string before = azimuths ? c.azimuth : c.bearing;
      if (k % 2 == 0) {
        forms::testing::UserClick(c.arc ? e.cmdArcInvert(k) : e.cmdLineInvert(k));
      } else {
        roads.flipBearing(k);
      }
      reversed.push_back(Reversed(before));
      EXPECT_EQ(DirectionBox(e, c, k).Text(), Deg(reversed.back())) << "row " << k;
    }
    EXPECT_EQ(e.lblArea.Caption(), reference.area);
    EXPECT_EQ(e.lblClosure.Caption(), reference.closure);
    EXPECT_TRUE(boxes.texts.empty());
    forms::testing::UserClick(e.cmdSave);
    if (azimuths != bearingMode) {
      // (A lot outside the project's closure tolerance is saved on Yes.)
      EXPECT_EQ(StoredDirections(name), reversed);
      EXPECT_NEAR(StoredArea(name), CaptionNumber(reference.area), 0.01);
    } else {
      // A direction of the other form is refused; the stored lot stays.
      EXPECT_FALSE(boxes.texts.empty());
      EXPECT_EQ(StoredDirections(name), Directions(lot, azimuths));
      forms::testing::UserClick(e.cmdCancel);
    }
    EXPECT_FALSE(e.Editing());
    reachedEnd = true;
  });
}

// Edit > Restore all to North turns each course that points south by the
// rule of its own form (a bearing starting with S; an azimuth of 90 up to
// 270 degrees), in either mode.
inline void ExpectRestoreAllToNorthTurnsEachFormInEitherMode(editor::FrmEditor& e, const ReversalRoads& roads) {
  ForEachFormInEitherMode(e, roads, "north", false,
                          [&](const Lot& lot, bool azimuths, bool /*bearingMode*/, const std::string& /*name*/,
                              AnsweredBoxes& boxes, const Shown& /*reference*/, bool& reachedEnd) {
    roads.restoreAllToNorth();
    std::vector<std::string> expected;
    for (const std::string& text : Directions(lot, azimuths)) {
      const bool south = azimuths ? std::stoi(text) >= 90 && std::stoi(text) < 270 : text.front() == 'S';
      expected.push_back(south ? Reversed(text) : text);
    }
    EXPECT_EQ(ShownDirections(e, lot), expected);
    EXPECT_TRUE(boxes.texts.empty());
    forms::testing::UserClick(e.cmdCancel);
    reachedEnd = true;
  });
}

// Auto turns back a course typed the wrong way round, in either form and
// either mode, and the lot shows its own area and closure again.
inline void ExpectAutoTurnsEachFormInEitherMode(editor::FrmEditor& e, const ReversalRoads& roads) {
  ForEachFormInEitherMode(e, roads, "auto", false,
                          [&](const Lot& lot, bool azimuths, bool /*bearingMode*/, const std::string& /*name*/,
                              AnsweredBoxes& boxes, const Shown& reference, bool& reachedEnd) {
    // The third course typed the wrong way round.
    const Course& third = lot.courses[2];
    const std::string text = azimuths ? third.azimuth : third.bearing;
    DirectionBox(e, third, 2).SetText(Deg(Reversed(text)));
    ASSERT_NE(e.lblClosure.Caption(), reference.closure);
    ASSERT_TRUE(e.cmdAutoInverse.Enabled());
    forms::testing::UserClick(e.cmdAutoInverse);
    std::vector<std::string> expected = Directions(lot, azimuths);
    expected[2] = Reversed(Reversed(text));
    EXPECT_EQ(ShownDirections(e, lot), expected);
    EXPECT_EQ(e.lblArea.Caption(), reference.area);
    EXPECT_EQ(e.lblClosure.Caption(), reference.closure);
    EXPECT_TRUE(boxes.texts.empty());
    forms::testing::UserClick(e.cmdCancel);
    reachedEnd = true;
  });
}

// Texts that are a valid direction of neither form, "d" for the degree sign:
// a bare number, a letter, blanks, a word, letters on the wrong sides, a
// number with two points, a bearing without its east or west, one past its
// quadrant, an azimuth too short or too large, digits without their mark.
inline const std::vector<std::string>& NoDirections() {
  static const std::vector<std::string> texts = {
      "45", "N", "   ", "abc", "E45dW", "1.2.3", "N45", "N91dE", "X45dE", "5d", "45d30", "400d",
      "360000000000000000000d", "N45d30'60\"E", "S 45"};
  return texts;
}

// Each lot in each form, in a project of each mode, with one of
// NoDirections() in its third direction box: the figures are those of the
// lot without that course (the computation stops before it, as at an empty
// box), and neither the row's invert button, nor Edit > Flip bearing on it,
// nor Edit > Restore all to North changes a character of it.
inline void ExpectTextsOfNeitherFormStayAsTyped(editor::FrmEditor& e, const ReversalRoads& roads) {
  ForEachFormInEitherMode(e, roads, "typed", false,
                          [&](const Lot& lot, bool /*azimuths*/, bool /*bearingMode*/, const std::string& /*name*/,
                              AnsweredBoxes& boxes, const Shown& /*reference*/, bool& reachedEnd) {
    const Course& third = lot.courses[2];
    forms::TextBox& box = DirectionBox(e, third, 2);
    for (const std::string& text : NoDirections()) {
      SCOPED_TRACE(text);
      // The figures of the lot without the third course (Restore all to
      // North may have turned the first two).
      box.SetText("");
      const std::string area = e.lblArea.Caption();
      const std::string closure = e.lblClosure.Caption();
      const std::string precision = e.lblPrecision.Caption();
      const auto expectUnchanged = [&](const std::string& typed, const char* after) {
        EXPECT_EQ(box.Text(), typed) << after;
        EXPECT_EQ(e.lblArea.Caption(), area) << after;
        EXPECT_EQ(e.lblClosure.Caption(), closure) << after;
        EXPECT_EQ(e.lblPrecision.Caption(), precision) << after;
      };
      const std::string typed = Deg(text);
      box.SetText(typed);
      expectUnchanged(typed, "typed");
      forms::testing::UserClick(third.arc ? e.cmdArcInvert(2) : e.cmdLineInvert(2));
      expectUnchanged(typed, "the invert button");
      roads.flipBearing(2);
      expectUnchanged(typed, "Flip bearing");
      roads.restoreAllToNorth();
      EXPECT_EQ(box.Text(), typed) << "Restore all to North";
    }
    EXPECT_TRUE(boxes.texts.empty());
    forms::testing::UserClick(e.cmdCancel);
    reachedEnd = true;
  });
}

}  // namespace korvalo::test::two_form_lots
