/*
 * Tests for the editor window: loading the course grid, first-run configuration prompts, the
 * command-line project, the course-limit notice, scrolling and resizing, closure and area figures,
 * and drawing the parcel. Each test builds the window through the fixture's LoadEditor, drives
 * controls as a user or the program would, then checks captions, geometry, the editor's Result
 * figures and the calls a RecordingCanvas captured from picParcel. Scripted prompts are checked
 * with Pending() or Seen(). Loops over editions call editor.reset() at the end of each pass, so
 * the next LoadEditor builds a fresh window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/numbers.h"
#include "editor/grid_layout.h"
#include "editor_fixture.h"
#include "geometry/drawing.h"
#include "platform/dao/dao.h"
#include "storage/system_db.h"
#include "support/picture_checks.h"

namespace korvalo::editor::test {
namespace {

using forms::testing::DrawCall;
using forms::testing::RecordingCanvas;
using forms::testing::UserClick;

// Raw colour values, compared against label ForeColor and the colour carried by recorded draw
// calls.
constexpr forms::Colour kRedColour = 255;
constexpr forms::Colour kDarkGreenColour = 32768;

// A temporary folder of the test's own.
std::filesystem::path TempFolder(const std::string& name) {
  // The process id keeps concurrent test runs apart; the folder is wiped first so files left by an
  // earlier run cannot change the outcome.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("korvalo_editor_" + name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// ---------------------------------------------------------------------------
// The load.

TEST_F(EditorTest, LoadBuildsEveryRowFromRowZero) {
  // Two editions are checked because CourseLimitFor gives each its own row count, and every
  // expected value below is derived from that limit.
  for (Edition edition : {Edition::A2004, Edition::Standalone}) {
    LoadEditor(edition);
    const int limit = CourseLimitFor(edition);
    const int last = limit - 1;
    SCOPED_TRACE(limit);

    // Row 0's caption carries a leading space that row 1's does not; both forms are pinned.
    EXPECT_EQ(editor->cmdNo(0).Caption(), " 1");
    EXPECT_EQ(editor->cmdNo(1).Caption(), "2");
    EXPECT_EQ(editor->cmdNo(last).Caption(), std::to_string(limit));
    EXPECT_FALSE(editor->cmdNo.Exists(limit));
    EXPECT_EQ(editor->lblLineNo(last).Caption(), std::to_string(limit));
    // Number labels are 135 wide for one-digit rows and 180 from two digits on: index 8 shows "9",
    // index 9 shows "10".
    EXPECT_EQ(editor->lblLineNo(last).Width(), 180);
    EXPECT_EQ(editor->lblLineNo(8).Width(), 135);
    EXPECT_EQ(editor->lblLineNo(9).Width(), 180);
    EXPECT_FALSE(editor->lblLineNo(last).Visible());
    EXPECT_EQ(&editor->lblLineNo(last).Parent(), &editor->picParcel);

    // After load CurrentRow sits one past the last row index, at the limit itself.
    EXPECT_EQ(editor->CurrentRow, limit);
    EXPECT_TRUE(editor->CalcEnabled);
    EXPECT_FALSE(editor->ManualInvert);

    for (int k : {0, 1, 9, last}) {
      SCOPED_TRACE(k);
      // Arc frames stack on an 800-twip pitch and line frames on 400, with the row button 100
      // inside its line: for k = 9, arc top 7200, line top 3600, button top 3700.
      EXPECT_EQ(editor->frameArc(k).Top(), 800 * k);
      EXPECT_EQ(editor->frameLine(k).Top(), 400 * k);
      EXPECT_EQ(editor->cmdNo(k).Top(), 400 * k + 100);
      EXPECT_TRUE(editor->frameLine(k).Visible());
      // Only row 0 starts with its arc frame hidden.
      EXPECT_EQ(editor->frameArc(k).Visible(), k != 0);
      // Each row's fields sit in its own frames, where row 0's sit in its.
      EXPECT_EQ(&editor->txtDistanceLine(k).Parent(), &editor->frameLine(k));
      EXPECT_EQ(editor->txtDistanceLine(k).Left(), 2760);
      EXPECT_EQ(&editor->txtRadius(k).Parent(), &editor->frameArc(k));
      EXPECT_EQ(editor->txtRadius(k).Top(), 460);
      // Sign boxes come two per row: index 2k is "+" and 2k+1 is "-", so row 9 uses boxes 18 and
      // 19.
      EXPECT_EQ(&editor->chksign(2 * k + 1).Parent(), &editor->frameArc(k));
      EXPECT_EQ(editor->chksign(2 * k).Caption(), "+");
      EXPECT_EQ(editor->chksign(2 * k).Left(), 2400);
      EXPECT_EQ(editor->chksign(2 * k + 1).Caption(), "-");
      EXPECT_EQ(editor->chksign(2 * k + 1).Left(), 3240);
      EXPECT_TRUE(editor->txtBearingArc(k).Visible());
      EXPECT_EQ(editor->txtBearingLine(k).Text(), "");
      // Locked until a project is open.
      EXPECT_FALSE(editor->txtBearingLine(k).Enabled());
      EXPECT_FALSE(editor->chksign(2 * k + 1).Enabled());
      EXPECT_FALSE(editor->cmdArcInvert(k).Enabled());
    }

    // The scroll range is fixed at 32000, while the scale and step sizes come from the grid_layout
    // helpers for this limit.
    EXPECT_DOUBLE_EQ(editor->ScrollScale, ScrollScaleFor(limit));
    EXPECT_EQ(editor->VScroll1.Max(), 32000);
    EXPECT_EQ(editor->VScroll1.SmallChange(), ScrollStepsFor(limit).smallChange);
    EXPECT_EQ(editor->VScroll1.LargeChange(), ScrollStepsFor(limit).largeChange);
    EXPECT_EQ(editor->PictureNormalWidth, 2655);
    EXPECT_EQ(editor->PictureNormalHeight, 2655);
    EXPECT_EQ(editor->cmdEdit.ToolTipText(), "");

    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Left(), 0);
    EXPECT_EQ(editor->Top(), 0);
    EXPECT_EQ(editor->Width(), 6855);
    // The grid takes what the window height leaves after the 2655-twip picture and 800 twips more.
    EXPECT_EQ(editor->frameBase.Height(), editor->Height() - 2655 - 800);
    EXPECT_EQ(editor->VScroll1.Height(), editor->frameBase.Height());
    EXPECT_FALSE(editor->txtParcel.Visible());
    EXPECT_TRUE(editor->cbxParcel.Visible());
    EXPECT_TRUE(editor->optmodel(1).Value());
    EXPECT_FALSE(editor->optmodel(1).Enabled());
    EXPECT_FALSE(editor->frameBase.Enabled());
    EXPECT_FALSE(editor->mnuEdit.Enabled());
    EXPECT_EQ(editor->Caption(), "Korvalo");
    editor.reset();
  }
}

// The two answers, No then Yes, must reach tblSetting: Bearing false selects azimuths and unitfeet
// false selects metric. Pending() of 0 shows both questions were asked inside LoadEditor.
TEST_F(EditorTest, FirstRunAsksTheInitialConfigurationAfterTheWindowAppears) {
  const std::filesystem::path folder = TempFolder("firstrun");
  Program().ProgramFolder = folder.string();
  BuildSystemDatabase((folder / "Korvalo.zrq").string(), Edition::A2004);
  ASSERT_TRUE(OpenSystemDatabase());  // the start-up's connection, held for the run
  Program().FirstRun = true;

  prompts
      .ExpectMsgBox("What unit of angular measurement would you like to be the default?  "
                    "Yes = Bearing, No = Azimuth.",
                    forms::vbYesNo, forms::vbNo, "Initial configuration")
      .ExpectMsgBox("What unit of linear measurement would you like to be the default?  "
                    "Yes = Metric, No = Imperial.",
                    forms::vbYesNo, forms::vbYes, "Initial configuration");
  LoadEditor();
  EXPECT_EQ(prompts.Pending(), 0);
  EXPECT_TRUE(editor->Visible());

  dao::Database db = OpenSystemDatabaseByPath(false);
  dao::Recordset rs = db.OpenRecordset("SELECT * FROM tblSetting");
  EXPECT_FALSE(dao::AsBool(rs.Get("Bearing")));   // No = azimuths
  EXPECT_FALSE(dao::AsBool(rs.Get("unitfeet")));  // Yes = metric
  rs.Close();
  db.Close();
  // The held connection is released after the test's own handle is closed, and only then is the
  // folder removed.
  Program().SystemDb.reset();
  std::filesystem::remove_all(folder);
}

// Only the quoted existing path becomes the project and runs the open callback; a missing file, a
// path with an added suffix and an empty line leave ProjectPath empty and the callback unused.
TEST_F(EditorTest, CommandLineProjectIsHandedToTheOpenRoadOnlyWhenItExists) {
  const std::filesystem::path folder = TempFolder("cmdline");
  const std::string existing = (folder / "Lots.KvX").string();
  std::ofstream(existing) << "x";
  const std::string missing = (folder / "Gone.kvx").string();

  struct Case {
    std::string commandLine;
    std::string projectPath;
    bool opened;
  };
  const Case cases[] = {
      {"\"" + existing + "\"", existing, true},
      {missing, "", false},  // not taken as the current project
      {existing + ".bak", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // Cleared on each pass so a path set by an earlier case cannot satisfy a later expectation.
    Program().ProjectPath.clear();
    bool opened = false;
    StartupServices startup;
    startup.commandLine = c.commandLine;
    startup.openCommandLineProject = [&] { opened = true; };
    LoadEditor(Edition::A2004, startup);
    EXPECT_EQ(Program().ProjectPath, c.projectPath);
    EXPECT_EQ(opened, c.opened);
    // The parcel-button frame stays disabled after load whether or not a project was handed on.
    EXPECT_FALSE(editor->Frame1.Enabled());
    editor.reset();
  }
  std::filesystem::remove_all(folder);
}

TEST_F(EditorTest, CourseLimitNoticeEmptiesTheQueueWithOneMessage) {
  std::deque<std::string> empty;
  // Called before any message is scripted, so an empty queue is expected to show nothing.
  CourseLimitNotice(empty);  // no message

  prompts.ExpectMsgBox("This version limit is 80 courses.", forms::vbOKOnly);
  std::deque<std::string> left{"N10d20'E", "100.5", "S5dW"};
  // Three leftover courses still give a single message, and the queue is emptied.
  CourseLimitNotice(left);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(prompts.Pending(), 0);
}

// ---------------------------------------------------------------------------
// Scrolling and window size.

class EditorScrollTest : public EditorTest {
 protected:
  // The working arrangement: every row a line row, the project open.
  void LoadAsLineRows(Edition edition) {
    // Hiding every arc frame puts all rows on the 400-twip line pitch, which the expected tops
    // below assume.
    LoadEditor(edition);
    for (int k = 0; k < editor->CourseLimit(); ++k) editor->frameArc(k).SetVisible(false);
    cadlink::EnableProjectUI(*editor, true);
  }
};

TEST_F(EditorScrollTest, ChangePlacesRowsByValueTimesScale) {
  for (Edition edition : {Edition::A2004, Edition::Standalone}) {
    LoadAsLineRows(edition);
    const double scale = editor->ScrollScale;
    SCOPED_TRACE(editor->CourseLimit());

    editor->VScroll1.SetValue(100);
    for (int i : {0, 1, 30, editor->CourseLimit() - 1}) {
      // Expected top is 400·i less value·scale, rounded half to even. With A2004's scale of 2 (the
      // thumb test shows 150 moving rows by 300), row 30 at value 100 sits at 12000 − 200 = 11800.
      const int top = static_cast<int>(RoundHalfEven(400 * i - 100 * scale, 0));
      EXPECT_EQ(editor->frameLine(i).Top(), top) << i;
      EXPECT_EQ(editor->frameArc(i).Top(), top) << i;
      EXPECT_EQ(editor->cmdNo(i).Top(), top + 100) << i;
    }

    // An arc row pushes the rows below it down by 800.
    editor->frameLine(1).SetVisible(false);
    // Row 2's top traces to 400 for row 0 plus 800 for row 1's arc frame, 1200, with its button
    // 100 lower at 1300.
    editor->frameArc(1).SetVisible(true);
    editor->VScroll1.SetValue(0);
    EXPECT_EQ(editor->frameLine(2).Top(), 1200);
    EXPECT_EQ(editor->cmdNo(2).Top(), 1300);
    editor.reset();
  }
}

TEST_F(EditorScrollTest, DraggingTheThumbMovesTheRowsOnlyOnRelease) {
  LoadAsLineRows(Edition::A2004);
  // Only the final position counts: 150 at a scale of 2 moves row 1 up by 300, to 100.
  forms::testing::UserDragThumb(editor->VScroll1, {50, 100, 150});
  EXPECT_EQ(editor->VScroll1.Value(), 150);
  EXPECT_EQ(editor->frameLine(1).Top(), 400 - 300);

  // One arrow click raises the value from 150 to 550, a step of 400, and moves row 1 up by 1100 in
  // all.
  forms::testing::UserScrollArrow(editor->VScroll1, true);
  EXPECT_EQ(editor->VScroll1.Value(), 550);
  EXPECT_EQ(editor->frameLine(1).Top(), 400 - 1100);
}

TEST_F(EditorScrollTest, FocusNarrowsTheRangeToTheRowsInUse) {
  LoadAsLineRows(Edition::A2004);
  // ClearEditor's state: row 0 open, the others locked.
  for (int k = 1; k < editor->CourseLimit(); ++k) {
    editor->frameLine(k).SetEnabled(false);
    editor->frameArc(k).SetEnabled(false);
  }
  editor->VScroll1.SetFocus();
  // With only row 0 enabled, focusing the scroll bar narrows Max to 600.
  EXPECT_EQ(editor->VScroll1.Max(), 600);

  editor->cmdZoom.SetFocus();
  editor->frameLine(1).SetEnabled(true);
  editor->frameLine(2).SetEnabled(true);
  editor->VScroll1.SetFocus();
  // Two more enabled line rows add 200 each: 600 + 2 × 200 = 1000.
  EXPECT_EQ(editor->VScroll1.Max(), 1000);

  // The narrowed range stays when the focus leaves.
  editor->cmdZoom.SetFocus();
  EXPECT_EQ(editor->VScroll1.Max(), 1000);
}

TEST_F(EditorTest, ResizeKeepsTheWidthAndMinimumHeightAndTheGridFollows) {
  for (Edition edition : {Edition::A2004, Edition::Standalone}) {
    LoadEditor(edition);
    // Width is held at 6855 and height raised to the 4550 minimum, so the grid gets 4550 − 2655 −
    // 800 = 1095.
    forms::testing::UserResize(*editor, 9000, 3000);
    EXPECT_EQ(editor->Width(), 6855);
    EXPECT_EQ(editor->Height(), 4550);
    EXPECT_EQ(editor->frameBase.Height(), 4550 - 2655 - 800);
    EXPECT_EQ(editor->VScroll1.Height(), editor->frameBase.Height());

    forms::testing::UserResize(*editor, 6855, 5550);
    EXPECT_EQ(editor->Height(), 5550);
    // At 5550 high the grid gains the extra 1000 twips: 2095.
    EXPECT_EQ(editor->frameBase.Height(), 1095 + 1000);
    EXPECT_EQ(editor->VScroll1.Height(), 1095 + 1000);

    // A picture zoomed to the window's height leaves no room for the grid:
    // the grid keeps its height.
    editor->picParcel.SetHeight(5550);
    // A 5550-high picture would leave 5600 − 5550 − 800, a negative height, so the grid keeps
    // 2095.
    forms::testing::UserResize(*editor, 6855, 5600);
    EXPECT_EQ(editor->frameBase.Height(), 2095);

    // Minimised, the window cannot be sized: nothing changes, no message.
    editor->SetWindowState(forms::vbMinimized);
    editor->SetWindowState(forms::vbNormal);
    EXPECT_EQ(editor->Width(), 6855);
    EXPECT_EQ(prompts.Seen().size(), 0u);
    editor.reset();
  }
}

// ---------------------------------------------------------------------------
// Closure and area through the grid.

TEST_F(EditorTest, ClosedSquareIsPerfectAndGreen) {
  LoadEditor();
  // A tolerance of 0.01 makes an exact closure green and a 0.05 miss red.
  Program().ProjectSettings.ClosureTolerance = 0.01;
  EnterSquare("100");
  // Four filled rows give a last row index of 3.
  EXPECT_EQ(editor->Result.LastRow, 3);
  EXPECT_EQ(editor->lblArea.Caption(), "10000");
  EXPECT_EQ(editor->lblClosure.Caption(), "0");
  EXPECT_EQ(editor->lblPrecision.Caption(), "Perfect");
  EXPECT_EQ(editor->lblClosure.ForeColor(), kDarkGreenColour);
  EXPECT_DOUBLE_EQ(editor->Result.TotalDistance, 400);
  EXPECT_NEAR(editor->Result.Area, 10000, 1e-6);
  EXPECT_TRUE(editor->cmdZoom.Enabled());
  // Survey coordinates after the computation: the corner at (100, 100).
  EXPECT_NEAR(editor->Coord[2].x, 100, 1e-9);
  EXPECT_NEAR(editor->Coord[2].y, 100, 1e-9);
}

TEST_F(EditorTest, LongSideSquareShowsPrecisionAndRedClosure) {
  LoadEditor();
  Program().ProjectSettings.ClosureTolerance = 0.01;
  EnterSquare("100.05");
  EXPECT_EQ(editor->lblClosure.Caption(), "0.05");
  EXPECT_EQ(editor->lblPrecision.Caption(), "1:8001");
  EXPECT_EQ(editor->lblDirection.Caption(), editor->Result.ClosureBearing);
  EXPECT_EQ(editor->lblClosure.ForeColor(), kRedColour);
  EXPECT_DOUBLE_EQ(editor->Result.Closure, 0.05);
}

TEST_F(EditorTest, UnconfirmedArcSignGivesNoArea) {
  LoadEditor();
  // East 100, then a half circle back west: a greyed "-" box leaves the
  // segment's sign open.
  SetLine(0, "N90dE", "100");
  // Row 1's arc has length 157.079632679 (half the circumference for radius 50) on a chord of 100;
  // its sign argument 2 leaves the "-" box greyed.
  SetArc(1, "S90dW", "157.079632679", "100", "50", 2);
  EXPECT_EQ(editor->Result.LastRow, 1);
  EXPECT_EQ(editor->lblArea.Caption(), "N/A");
  EXPECT_EQ(editor->lblClosure.Caption(), "0");
  EXPECT_EQ(editor->lblPrecision.Caption(), "Perfect");
  EXPECT_DOUBLE_EQ(editor->Result.Area, 0);

  // Confirming "+" gives the half disc.
  editor->chksign(3).SetValue(0);
  editor->chksign(2).SetValue(1);
  // Boxes 2 and 3 are row 1's "+" and "-"; with "+" set the area is half of π·50², 3926.99.
  EXPECT_EQ(editor->lblArea.Caption(), "3926.99");
}

TEST_F(EditorTest, TotalDistanceFollowsTheBuild) {
  // The R14 build counts an arc by its length, the others by its chord.
  struct Case {
    Edition edition;
    double total;
  };
  // A2004 adds the arc's chord, 100 + 100 = 200; R14 adds its length, 100 + 157.079632679.
  for (const Case& c : {Case{Edition::A2004, 200}, Case{Edition::R14, 257.079632679}}) {
    LoadEditor(c.edition);
    SetLine(0, "N90dE", "100");
    SetArc(1, "S90dW", "157.079632679", "100", "50", 0);
    EXPECT_NEAR(editor->Result.TotalDistance, c.total, 1e-9);
    editor.reset();
  }
}

TEST_F(EditorTest, NoCompleteRowKeepsTotalAndColour) {
  LoadEditor();
  Program().ProjectSettings.ClosureTolerance = 0.01;
  SetLine(0, "N0dE", "100");
  ASSERT_EQ(editor->lblClosure.ForeColor(), kRedColour);
  ASSERT_NE(editor->lblDirection.Caption(), "");

  // Emptying the only distance leaves no complete row: the labels and closure bearing reset, yet
  // the total distance and the red colour keep their earlier values.
  editor->txtDistanceLine(0).SetText("");
  EXPECT_EQ(editor->Result.LastRow, -1);
  EXPECT_EQ(editor->lblArea.Caption(), "0");
  EXPECT_EQ(editor->lblClosure.Caption(), "0");
  EXPECT_EQ(editor->lblDirection.Caption(), "");
  EXPECT_EQ(editor->lblPrecision.Caption(), "");
  EXPECT_EQ(editor->Result.ClosureBearing, "");
  EXPECT_DOUBLE_EQ(editor->Result.PrecisionRatio, 0);
  EXPECT_DOUBLE_EQ(editor->Result.TotalDistance, 100);
  EXPECT_EQ(editor->lblClosure.ForeColor(), kRedColour);
}

TEST_F(EditorTest, CalcEnabledFalseChangesNothing) {
  LoadEditor();
  SetLine(0, "N0dE", "100");
  const ClosureFigures before = editor->Result;
  RecordingCanvas recorder(editor->picParcel);

  // With CalcEnabled false, entering row 1 and an explicit CalculateAndDraw record no drawing and
  // leave the figures from row 0 alone, including its closure of 100.
  editor->CalcEnabled = false;
  SetLine(1, "N90dE", "100");
  editor->CalculateAndDraw();
  EXPECT_TRUE(recorder.Calls().empty());
  EXPECT_EQ(editor->lblClosure.Caption(), "100");
  EXPECT_EQ(editor->lblDirection.Caption(), before.ClosureBearing);
  EXPECT_EQ(editor->Result.LastRow, before.LastRow);
  EXPECT_DOUBLE_EQ(editor->Result.TotalDistance, before.TotalDistance);

  editor->CalcEnabled = true;
  // Restoring the flag and recomputing picks up row 1 and draws.
  editor->CalculateAndDraw();
  EXPECT_EQ(editor->Result.LastRow, 1);
  EXPECT_FALSE(recorder.Calls().empty());
}

// ---------------------------------------------------------------------------
// The drawing.

int CountKind(const std::vector<DrawCall>& calls, DrawCall::Kind kind) {
  // Counts the recorded calls of one kind.
  int n = 0;
  for (const DrawCall& c : calls) n += c.kind == kind ? 1 : 0;
  return n;
}

TEST_F(EditorTest, DrawingPlacesTheCourseNumbersAndTheBorder) {
  LoadEditor();
  RecordingCanvas recorder(editor->picParcel);
  // Calculation is switched off so the drawing recorded below comes from the explicit Drawing
  // call.
  editor->CalcEnabled = false;
  EnterSquare("100");
  editor->Drawing();

  const std::vector<DrawCall> calls = recorder.SinceClear();
  EXPECT_EQ(CountKind(calls, DrawCall::Kind::Line), 4);
  ASSERT_EQ(CountKind(calls, DrawCall::Kind::Rectangle), 1);
  EXPECT_EQ(calls.back().kind, DrawCall::Kind::Rectangle);
  // The border rectangle is drawn last, inset 80 twips from the 2655-twip picture edge.
  EXPECT_DOUBLE_EQ(calls.back().c, 2655 - 80);

  // The square centred, scaled so that the number of its south side (180
  // twips high, 100 below the side) ends 30 twips over the border at 2575,
  // with a twip for rounding: 936.5 twips below the centre for 50 units.
  // The west side runs from y 2264 up to 391 at x 391; its number sits left
  // of it, below the centre line.
  EXPECT_TRUE(editor->lblLineNo(0).Visible());
  // The west side's number sits 100 twips left of the side at x 391.
  EXPECT_EQ(editor->lblLineNo(0).Left(), 291);
  EXPECT_EQ(editor->lblLineNo(0).Top(), 1428);  // 1427.5 to the even twip
  EXPECT_EQ(editor->lblLineNo(1).Top(), 291);   // the north side, above
  for (int k : {0, 1, 2, 3}) EXPECT_TRUE(editor->lblLineNo(k).Visible()) << k;
  for (int k : {4, 79}) EXPECT_FALSE(editor->lblLineNo(k).Visible()) << k;
  // Picture coordinates until the next computation.
  EXPECT_DOUBLE_EQ(editor->Coord[0].x, 391);
  EXPECT_DOUBLE_EQ(editor->Coord[0].y, 2264);

  // The picture's size is taken afresh: in a wide picture the height and
  // the number below limit the square: 1000 - 80 - 30 - 1 - 100 - 180 = 609
  // twips below the centre for 50 units.
  editor->picParcel.Move(0, 0, 3000, 2000);
  editor->Drawing();
  const std::vector<DrawCall> wide = recorder.SinceClear();
  EXPECT_DOUBLE_EQ(wide.back().c, 3000 - 80);
  EXPECT_DOUBLE_EQ(wide.back().d, 2000 - 80);
  EXPECT_DOUBLE_EQ(editor->Coord[0].x, 1500 - 609);
  EXPECT_DOUBLE_EQ(editor->Coord[0].y, 1000 + 609);

  // Row 0 incomplete: cleared, every number hidden.
  editor->txtBearingLine(0).SetText("");
  editor->Drawing();
  EXPECT_EQ(recorder.SinceClear().size(), 0u);
  EXPECT_EQ(recorder.Calls().back().kind, DrawCall::Kind::Clear);
  for (int k : {0, 1, 2, 3}) EXPECT_FALSE(editor->lblLineNo(k).Visible()) << k;
}

TEST_F(EditorTest, NorthSouthSemicircleIsDrawnWhole) {
  LoadEditor();
  RecordingCanvas recorder(editor->picParcel);
  // A half circle north on a chord of 100, then straight back south.
  SetArc(0, "N0dE", "157.079632679", "100", "50", 0);
  SetLine(1, "S0dE", "100");
  ASSERT_EQ(editor->Result.LastRow, 1);

  const std::vector<DrawCall> calls = recorder.SinceClear();
  ASSERT_EQ(CountKind(calls, DrawCall::Kind::Arc), 1);
  EXPECT_EQ(CountKind(calls, DrawCall::Kind::Line), 1);
  EXPECT_EQ(CountKind(calls, DrawCall::Kind::Rectangle), 1);
  for (const DrawCall& c : calls) {
    if (c.kind != DrawCall::Kind::Arc) continue;
    EXPECT_EQ(c.colour, kDarkGreenColour);
    // A half circle sweeps π between its start and end angles.
    EXPECT_NEAR(std::fabs(c.e - c.d), 3.14159265358979, 1e-6);
  }
  EXPECT_TRUE(editor->lblLineNo(0).Visible());
  EXPECT_TRUE(editor->lblLineNo(1).Visible());
}

// A cul-de-sac lot whose major arc bulges far beyond its corner points, and
// a square whose numbers run along its bottom edge: drawn whole inside the
// border at the picture's normal size, zoomed, and at the square the picture
// report prints.
TEST_F(EditorTest, TheWholeParcelIsDrawnInsideTheBorder) {
  LoadEditor();
  RecordingCanvas recorder(editor->picParcel);
  SetLine(0, "N21d48'05\"W", "161.55");
  SetLine(1, "N26d33'54\"E", "67.08");
  SetArc(2, "S90d00'00\"E", "249.81", "60.00", "50.00", 0);
  SetLine(3, "S26d33'54\"E", "67.08");
  SetLine(4, "S21d48'05\"W", "161.55");
  ASSERT_EQ(editor->Result.LastRow, 4);
  {
    SCOPED_TRACE("normal size");
    // The same parcel is checked at three picture sizes; the zoom click makes the picture as wide
    // as the window.
    picture_checks::ExpectWholeParcelInsideTheBorder(recorder.SinceClear(), *editor, 1);
  }
  editor->Show();
  UserClick(editor->cmdZoom);
  ASSERT_EQ(editor->picParcel.Width(), editor->Width());
  {
    SCOPED_TRACE("zoomed");
    picture_checks::ExpectWholeParcelInsideTheBorder(recorder.SinceClear(), *editor, 1);
  }
  editor->picParcel.Move(0, 0, 7875, 7875);
  editor->Drawing();
  {
    SCOPED_TRACE("the picture report's square");
    picture_checks::ExpectWholeParcelInsideTheBorder(recorder.SinceClear(), *editor, 1);
  }

  // The picture goes back to its normal place and size, the five rows are emptied and row 2 turned
  // back into a line row before the square is entered.
  editor->picParcel.Move(3960, 0, 2655, 2655);
  for (int k = 0; k < 5; ++k) {
    editor->txtBearingLine(k).SetText("");
    editor->txtBearingArc(k).SetText("");
  }
  editor->frameArc(2).SetVisible(false);
  editor->frameLine(2).SetVisible(true);
  EnterSquare("100");
  ASSERT_EQ(editor->Result.LastRow, 3);
  SCOPED_TRACE("square");
  picture_checks::ExpectWholeParcelInsideTheBorder(recorder.SinceClear(), *editor, 0);
}

// A parcel that closes has no misclosure direction, shown or kept for the
// save; one that misses by a shown amount shows where.
TEST_F(EditorTest, NoMisclosureDirectionForAClosingParcel) {
  LoadEditor();
  EnterSquare("100");
  EXPECT_EQ(editor->lblClosure.Caption(), "0");
  EXPECT_EQ(editor->lblDirection.Caption(), "");
  EXPECT_EQ(editor->Result.ClosureBearing, "");

  // A 100.05 side leaves a shown miss of 0.05, so a direction appears and matches the stored
  // closure bearing.
  editor->txtDistanceLine(1).SetText("100.05");
  EXPECT_EQ(editor->lblClosure.Caption(), "0.05");
  EXPECT_NE(editor->lblDirection.Caption(), "");
  EXPECT_EQ(editor->lblDirection.Caption(), editor->Result.ClosureBearing);

  // At no decimals 0.05 shows as 0: no direction.
  Program().ProjectSettings.ErrDecimal = 0;
  editor->CalculateAndDraw();
  EXPECT_EQ(editor->lblClosure.Caption(), "0");
  EXPECT_EQ(editor->lblDirection.Caption(), "");
  EXPECT_EQ(editor->Result.ClosureBearing, "");
}

}  // namespace
}  // namespace korvalo::editor::test
