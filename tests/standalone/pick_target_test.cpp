#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "editor/course_grid.h"
#include "standalone/frm_main_commands.h"
#include "viewer_fixture.h"

// The pick target after the row operations: whatever the user does to the
// rows (insert before or after, delete, clear, a line made a curve by the
// toggle or by a pick, a scroll), exactly one course box shows the focus
// highlight, it is the box of the course the user last worked in, and the
// next press in the viewer fills that box.
namespace korvalo::standalone::test {
namespace {

using namespace forms;
using editor::kFocusColour;

const std::string kDeg = "\u00B0";

class PickTargetTest : public ViewerWindowTest {
 protected:
  void SetUp() override {
    ViewerWindowTest::SetUp();
    // A distance text, and a curve label's parts as a plat writes them.
    const std::string path =
        Dxf("lot.dxf", LayerTable({{"0", 7, 0}}),
            Join({Text("T1", "0", 0, 0, 2, 0, "150.00'"), Text("T2", "0", 0, 20, 2, 0, "CB=N 10%%D00'00\" E"),
                  Text("T3", "0", 0, 40, 2, 0, "L=100.00'"), Text("T4", "0", 0, 60, 2, 0, "C=95.00'"),
                  Text("T5", "0", 0, 80, 2, 0, "R=60.00'")}));
    ASSERT_EQ(Load(path), 0);
    // The frame's menus, as the program wires them.
    commands = std::make_unique<MainCommands>(*editor, *main, *policy, *link);
  }
  void TearDown() override {
    commands.reset();
    ViewerWindowTest::TearDown();
  }
  void Press(double y) { View().Viewer(1).OnViewerMouseDown(vbLeftButton, 1.0, y + 1.0); }

  // The lot of the report: four courses typed, the last box typed row 3's
  // distance.
  void TypeTheSquare() {
    Fresh();
    const char* directions[] = {"N0D00'00\"E", "N90D00'00\"E", "S0D00'00\"E", "S90D00'00\"W"};
    for (int k = 0; k < 4; ++k) {
      editor->txtBearingLine(k).SetFocus();
      testing::UserType(editor->txtBearingLine(k), directions[k]);
      editor->txtDistanceLine(k).SetFocus();
      testing::UserType(editor->txtDistanceLine(k), "100");
    }
  }
  void Popup(int row, const char* item) {
    prompts.ExpectPopup("mnuPopup", item);
    testing::UserMouseClick(editor->cmdNo(row), vbRightButton);
    ASSERT_EQ(prompts.Pending(), 0);
  }
  // Every course box showing the focus highlight.
  std::vector<TextBox*> GreenBoxes() {
    std::vector<TextBox*> green;
    for (int k = 0; k < editor->CourseLimit(); ++k) {
      for (TextBox* box : {&editor->txtBearingLine(k), &editor->txtDistanceLine(k), &editor->txtBearingArc(k),
                           &editor->txtArc(k), &editor->txtChord(k), &editor->txtRadius(k)}) {
        if (box->BackColor() == kFocusColour) green.push_back(box);
      }
    }
    return green;
  }
  // Exactly one box is green, and it is the box the focus record names.
  TextBox* TheOneTarget() {
    const std::vector<TextBox*> green = GreenBoxes();
    EXPECT_EQ(green.size(), 1u);
    EXPECT_GE(policy->FocusRow, 1);
    TextBox* target = policy->FieldBox(policy->FocusRow - 1, policy->FocusField);
    EXPECT_NE(target, nullptr);
    if (green.size() != 1 || !target) return nullptr;
    EXPECT_EQ(green[0], target) << green[0]->Name() << "(" << green[0]->Index() << ") is green, the target is "
                                << target->Name() << "(" << target->Index() << ")";
    return target;
  }

  std::unique_ptr<MainCommands> commands;
};

// The report's sequence and its kin: after each row operation the green box
// holds the course last typed (the fourth course's distance, or the course
// given), and a pressed distance lands there and nowhere else.
TEST_F(PickTargetTest, TheGreenBoxIsWhereTheNextPickLandsAfterEveryRowOperation) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    int courseRow;  // where the fourth course stands afterwards (-1: gone)
    int targetRow;  // the row of the green distance box
  };
  const Case cases[] = {
      {"Insert After on row 1", [this] { Popup(0, "mnuPopInsertAfter"); }, 4, 4},
      {"Insert Before on row 1", [this] { Popup(0, "mnuPopInsertBefore"); }, 4, 4},
      {"Insert Before on the course itself", [this] { Popup(3, "mnuPopInsertBefore"); }, 4, 4},
      {"Insert After on the course itself", [this] { Popup(3, "mnuPopInsertAfter"); }, 3, 3},
      {"Insert Before from the frame's menu",
       [this] {
         editor->cmdNo(1).SetFocus();
         main->mnuInsertBefore.PerformClick();
       },
       4, 4},
      {"Insert After from the frame's menu",
       [this] {
         editor->cmdNo(1).SetFocus();
         main->mnuInsertAfter.PerformClick();
       },
       4, 4},
      {"Delete a row well above", [this] { Popup(0, "mnuPopDelete"); }, 2, 2},
      {"Delete the row directly above", [this] { Popup(2, "mnuPopDelete"); }, 2, 2},
      // The course is gone: the target stays in its place, on the course
      // that took it (none: the emptied row).
      {"Delete the course itself", [this] { Popup(3, "mnuPopDelete"); }, -1, 3},
      {"Delete a row below", [this] { Popup(5, "mnuPopDelete"); }, 3, 3},
      {"A row above made a curve", [this] { Popup(1, "mnuPopChangeLineCurve"); }, 3, 3},
      {"Scroll", [this] { editor->VScroll1.SetValue(300); }, 3, 3},
      {"Scroll back", [this] {
         editor->VScroll1.SetValue(300);
         editor->VScroll1.SetValue(0);
       },
       3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypeTheSquare();
    editor->frameLine(5).SetEnabled(true);
    editor->cmdNo(5).SetEnabled(true);
    ASSERT_EQ(policy->FocusRow, 4);
    ASSERT_EQ(policy->FocusField, 2);
    c.operation();
    TextBox* target = TheOneTarget();
    ASSERT_EQ(target, &editor->txtDistanceLine(c.targetRow));
    if (c.courseRow >= 0) {
      EXPECT_EQ(editor->txtBearingLine(c.courseRow).Text(), "S90" + kDeg + "00'00\"W");
    }
    // Every other course keeps its distance.
    std::vector<std::string> before;
    for (int k = 0; k < 6; ++k) before.push_back(editor->txtDistanceLine(k).Text());
    Press(0);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(editor->txtDistanceLine(k).Text(), k == c.targetRow ? "150.00" : before[static_cast<std::size_t>(k)])
          << "row " << k;
    }
  }
}

// The focused course made a curve and back, by the Edit menu's toggle and the
// pop-up: the target is its box of the same place in the row's order.
TEST_F(PickTargetTest, TheFocusedCourseMadeACurveKeepsItsTarget) {
  TypeTheSquare();
  Popup(3, "mnuPopChangeLineCurve");
  ASSERT_TRUE(editor->frameArc(3).Visible());
  EXPECT_EQ(TheOneTarget(), &editor->txtArc(3));
  Press(0);
  EXPECT_EQ(editor->txtArc(3).Text(), "150.00");
  EXPECT_EQ(TheOneTarget(), &editor->txtChord(3));

  editor->cmdNo(3).SetFocus();
  main->mnuChangeLineCurve.PerformClick();
  ASSERT_TRUE(editor->frameLine(3).Visible());
  EXPECT_EQ(TheOneTarget(), &editor->txtDistanceLine(3));
}

// A curve label picked part by part after a line course's direction: the
// line becomes a curve, and only the box the next part goes to is green.
TEST_F(PickTargetTest, ACurveLabelPickedIntoALineRowLeavesOneGreenBox) {
  Fresh();
  editor->txtBearingLine(0).SetFocus();
  Press(20);  // CB: the direction
  EXPECT_EQ(TheOneTarget(), &editor->txtDistanceLine(0));
  Press(40);  // L: the distance
  EXPECT_EQ(TheOneTarget(), &editor->txtBearingLine(1));
  Press(60);  // C: a number where a direction is expected makes row 0 a curve
  ASSERT_TRUE(editor->frameArc(0).Visible());
  EXPECT_EQ(TheOneTarget(), &editor->txtRadius(0));
  Press(80);  // R
  EXPECT_EQ(editor->txtRadius(0).Text(), "60.00");
  EXPECT_EQ(TheOneTarget(), &editor->txtBearingLine(1));
}

// Emptying the editor leaves no stale highlight in the rows: the name box
// has the focus, and a press fills it.
TEST_F(PickTargetTest, ClearingTheEditorLeavesNoGreenCourseBox) {
  TypeTheSquare();
  editor->ClearEditor();
  EXPECT_TRUE(GreenBoxes().empty());
  EXPECT_EQ(policy->FocusRow, 0);
  Press(0);
  EXPECT_NE(editor->txtParcel.Text().find("150.00"), std::string::npos);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(editor->txtDistanceLine(k).Text(), "") << "row " << k;
}

}  // namespace
}  // namespace korvalo::standalone::test
