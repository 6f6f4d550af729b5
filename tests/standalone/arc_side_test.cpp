// KorvaloSA's editor draws and checks every arc on the side its sign gives,
// as the area counts it, whichever way a lot's courses run: "+" bulges out
// of the lot, "-" into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standalone_fixture.h"
#include "support/turning_lots_editor.h"

namespace korvalo::standalone::test {
namespace {

namespace lots = ::korvalo::test::turning_lots;
using geometry::SegmentSign;

class ArcSideTest : public StandaloneProjectTest {
 protected:
  // A new lot typed into the editor of the open project.
  void Type(const std::string& name, const std::vector<geometry::CourseRow>& rows) {
    editor->cmdInsert.OnClick(0);
    editor->txtParcel.SetText(name);
    lots::EnterRows(*editor, rows);
    ASSERT_EQ(editor->Result.LastRow, static_cast<int>(rows.size()) - 1);
  }
};

TEST_F(ArcSideTest, EachArcIsDrawnOnTheSideOfItsSignWhicheverWayTheLotRuns) {
  struct Case {
    const char* what;
    std::vector<geometry::CourseRow> rows;
    const char* area;  // nullptr: not looked at
  };
  const Case cases[] = {
      {"cul-de-sac, -", lots::CulDeSac(SegmentSign::Minus), "27820.35"},
      {"cul-de-sac the other way round, -", lots::Reversed(lots::CulDeSac(SegmentSign::Minus)), "27820.35"},
      {"cul-de-sac, +", lots::CulDeSac(SegmentSign::Plus), "28273.28"},
      {"cul-de-sac the other way round, +", lots::Reversed(lots::CulDeSac(SegmentSign::Plus)), "28273.28"},
      {"curve first, -", lots::CurveFirst(SegmentSign::Minus), nullptr},
      {"curve last, +", lots::Reversed(lots::CurveFirst(SegmentSign::Plus)), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenProject();
    Type(c.what, c.rows);
    if (c.area) {
      EXPECT_EQ(editor->lblArea.Caption(), c.area);
    }
    lots::ExpectTheArcOnTheSideOfItsSign(*editor, c.rows);
    // Zoomed, the same side.
    editor->picParcel.OnDblClick(0);
    ASSERT_EQ(editor->picParcel.Width(), editor->Width());
    lots::ExpectTheArcOnTheSideOfItsSign(*editor, c.rows);
    EXPECT_EQ(prompts.Pending(), 0);
    CloseWindows();
  }
}

// Save/New asks about the joints of the arc as it is drawn: the quarter
// circle meets its lines at right angles with "-" (nothing asked) and about
// 1.6 and 1.9 degrees off tangent with "+", typed either way round.
TEST_F(ArcSideTest, SaveAsksAboutTheTangentsOfTheArcAsItIsDrawn) {
  const std::string deg(utf8::kDegree);
  struct Case {
    const char* what;
    std::vector<geometry::CourseRow> rows;
    std::vector<std::string> questions;
  };
  const Case cases[] = {
      {"curve first, -", lots::CurveFirst(SegmentSign::Minus), {}},
      {"curve last, -", lots::Reversed(lots::CurveFirst(SegmentSign::Minus)), {}},
      {"curve first, +",
       lots::CurveFirst(SegmentSign::Plus),
       {"Please check the tangential bearing (N17" + deg +
            "23'44\"W) of first arc and the bearing of last line. Would you like to save it?",
        "Please check the tangential bearing (S72" + deg +
            "36'9\"W) of 1th arc and the bearing of 2th line. Would you like to save it?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenProject();
    ProjectSettings& s = Program().ProjectSettings;
    s.TangentCheck = true;
    s.TangentTolerance = 10.0 / 3600;
    s.WarningRange = 5.0;
    const int stored = editor->cbxParcel.ListCount();
    Type(c.what, c.rows);
    for (const std::string& question : c.questions) prompts.ExpectMsgBox(question, forms::vbYesNo, forms::vbYes);
    editor->cmdSave.OnClick(0);
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(editor->cbxParcel.ListCount(), stored + 1);
    CloseWindows();
  }
}

}  // namespace
}  // namespace korvalo::standalone::test
