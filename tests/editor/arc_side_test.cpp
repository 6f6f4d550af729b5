// The linked edition's editor draws and checks every arc on the side its
// sign gives, as the area counts it, whichever way a lot's courses run: "+"
// bulges out of the lot, "-" into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parcel_editor_fixture.h"
#include "support/turning_lots_editor.h"

namespace korvalo::editor::test {
namespace {

namespace lots = ::korvalo::test::turning_lots;
using geometry::SegmentSign;

struct Typed {
  std::string what;
  std::vector<geometry::CourseRow> rows;
  const char* area;  // shown, when the lot gives it; nullptr: not looked at
};

// Each lot typed as written (its courses run counter-clockwise) and the
// other way round, with each sign; the cul-de-sac's area either way round,
// its bulb taken away with "-".
std::vector<Typed> TypedLots() {
  std::vector<Typed> typed;
  for (const SegmentSign sign : {SegmentSign::Minus, SegmentSign::Plus}) {
    const bool plus = sign == SegmentSign::Plus;
    const std::string mark = plus ? ", +" : ", -";
    typed.push_back({"cul-de-sac" + mark, lots::CulDeSac(sign), plus ? "28273.28" : "27820.35"});
    // One lot, one area, whichever way round it is typed.
    typed.push_back({"cul-de-sac the other way round" + mark, lots::Reversed(lots::CulDeSac(sign)),
                     plus ? "28273.28" : "27820.35"});
    typed.push_back({"curve first" + mark, lots::CurveFirst(sign), nullptr});
    typed.push_back({"curve last" + mark, lots::Reversed(lots::CurveFirst(sign)), nullptr});
  }
  return typed;
}

TEST_F(ParcelEditorTest, EachArcIsDrawnOnTheSideOfItsSignWhicheverWayTheLotRuns) {
  for (const Edition edition : {Edition::A2004, Edition::R14}) {
    LoadEditor(edition);
    OpenProject(edition == Edition::R14 ? "Lots14" : "Lots");
    for (const Typed& t : TypedLots()) {
      SCOPED_TRACE(t.what + (edition == Edition::R14 ? " (R14)" : ""));
      forms::testing::UserClick(editor->cmdInsert);
      editor->txtParcel.SetText(t.what);
      lots::EnterRows(*editor, t.rows);
      ASSERT_EQ(editor->Result.LastRow, 4);
      if (t.area) {
        EXPECT_EQ(editor->lblArea.Caption(), t.area);
      }
      lots::ExpectTheArcOnTheSideOfItsSign(*editor, t.rows);
      forms::testing::UserClick(editor->cmdCancel);
    }
    EXPECT_TRUE(boxes.empty());
    editor.reset();
  }
}

// Save asks about the joints of the arc as it is drawn: the quarter circle
// meets its lines at right angles with "-" (nothing asked), and about 1.6
// and 1.9 degrees off tangent with "+" (asked, and stored when answered
// Yes), typed either way round.
TEST_F(ParcelEditorTest, SaveAsksAboutTheTangentsOfTheArcAsItIsDrawn) {
  const std::string deg(utf8::kDegree);
  struct Case {
    const char* what;
    std::vector<geometry::CourseRow> rows;
    std::vector<Box> boxes;
  };
  const Case cases[] = {
      {"curve first, -", lots::CurveFirst(SegmentSign::Minus), {}},
      {"curve last, -", lots::Reversed(lots::CurveFirst(SegmentSign::Minus)), {}},
      {"curve last, +",
       lots::Reversed(lots::CurveFirst(SegmentSign::Plus)),
       {{"Please check the bearing of first line and the tangential bearing (N17" + deg +
             "23'44\"W) of last arc. Would you like to save?",
         forms::vbYesNo},
        {"Please check the bearing of 4th line and the tangential bearing (S72" + deg +
             "36'9\"W) of 5th arc. Would you like to save?",
         forms::vbYesNo}}},
      {"curve first, +",
       lots::CurveFirst(SegmentSign::Plus),
       {{"Please check the tangential bearing (N17" + deg +
             "23'44\"W) of first arc and the bearing of last line. Would you like to save?",
         forms::vbYesNo},
        {"Please check the tangential bearing (S72" + deg +
             "36'9\"W) of 1th arc and the bearing of 2th line. Would you like to save?",
         forms::vbYesNo}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadEditor();
    OpenProject("Tangents " + std::to_string(n++));
    ProjectSettings& s = Program().ProjectSettings;
    s.TangentCheck = true;
    s.TangentTolerance = 10.0 / 3600;
    s.WarningRange = 5.0;
    forms::testing::UserClick(editor->cmdInsert);
    editor->txtParcel.SetText(c.what);
    lots::EnterRows(*editor, c.rows);
    boxes.clear();
    forms::testing::UserClick(editor->cmdSave);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_FALSE(editor->Editing());
    EXPECT_EQ(editor->cbxParcel.ListCount(), 1);
    editor.reset();
  }
}

}  // namespace
}  // namespace korvalo::editor::test
