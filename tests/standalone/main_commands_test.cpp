#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "editor/message_boxes.h"
#include "platform/dao/dao.h"
#include "platform/print/printer.h"
#include "platform/shell/shell.h"
#include "reports/editor_reports.h"
#include "reports/frm_report.h"
#include "standalone/frm_main_commands.h"
#include "standalone/standalone_options.h"
#include "storage/messages.h"
#include "storage/parcel_save.h"
#include "storage/project_open.h"
#include "storage/recent_projects.h"
#include "storage/project_db.h"
#include "storage/project_settings.h"
#include "storage/system_db.h"
#include "storage/viewer_settings.h"
#include "storage/windows/start_windows.h"
#include "support/damaged_projects.h"
#include "support/project_rows.h"
#include "viewer_fixture.h"

// The frame's commands: the project roads, the Edit menu, Restore all to
// North, the layer and colour items, Help.
namespace korvalo::standalone::test {
namespace {

using namespace forms;

const std::string kDeg = "\u00B0";

class MainCommandsTest : public ViewerWindowTest {
 protected:
  void SetUp() override {
    ViewerWindowTest::SetUp();
    OpenFreshSystemDatabase();
    drawing = Dxf("Lots.dxf", LayerTable({{"0", 7, 0}}), Text("T1", "0", 0, 0, 2, 0, "LOT 5"));
    viewer::testing::WriteFile(folder.Path() + "/default.dwg", "0\nEOF\n");
    ASSERT_TRUE(CreateProjectDatabase(folder.Path() + "/", "Lots", drawing));
    project = folder.Path() + "/Lots.kvx";
    editor::ShowStorageMessagesInMessageBoxes();
    commands = std::make_unique<MainCommands>(*editor, *main, *policy, *link);
  }
  void TearDown() override {
    commands.reset();
    ViewerWindowTest::TearDown();
    SetMessageSink({});
    Program().SystemDb.reset();
  }
  std::unique_ptr<MainCommands> commands;
  std::string drawing;
  std::string project;
};

TEST_F(MainCommandsTest, OpenKeepsThePreviousProjectUntilTheNewOneReads) {
  // Cancel and a missing file: nothing changes, the editor back on top.
  prompts.ExpectOpenFile(std::nullopt);
  commands->mnuOpen_Click();
  EXPECT_EQ(Program().ProjectPath, "");
  EXPECT_TRUE(editor->TopMost());
  prompts.ExpectOpenFile(folder.Path() + "/Gone.kvx");
  commands->mnuOpen_Click();
  EXPECT_EQ(Program().ProjectPath, "");

  prompts.ExpectOpenFile(project);
  commands->mnuOpen_Click();
  EXPECT_EQ(Program().ProjectPath, project);
  EXPECT_EQ(Program().DrawingPath, drawing);
  EXPECT_TRUE(main->mnuCurrentCAD.Enabled());
  EXPECT_TRUE(View().Dbcocx1.ViewerDrawingOpen());
  EXPECT_EQ(main->Caption(), "Korvalo Main - " + main->mnuHistory(0).Caption());
  EXPECT_TRUE(main->mnuEdit.Enabled());

  // A file that is no project: its message, and the open project stays.
  const std::string notes = folder.Path() + "/notes.kvx";
  viewer::testing::WriteFile(notes, "not a project");
  prompts.ExpectOpenFile(notes).ExpectMsgBox("Can't open the project: " + notes + "\nThe file is not a Korvalo project.",
                                            vbOKOnly);
  commands->mnuOpen_Click();
  EXPECT_EQ(Program().ProjectPath, project);
  EXPECT_EQ(Program().DrawingPath, drawing);

  // While a parcel with a course typed is edited: only the refusal, on both
  // roads.
  editor->txtDistanceLine(0).SetText("100");
  editor->SetEditing(true);
  prompts.ExpectMsgBox(kSaveBeforeNewProject, vbOKOnly).ExpectMsgBox(kSaveBeforeOtherProject, vbOKOnly);
  commands->mnuOpen_Click();
  commands->mnuHistory_Click(0);
  EXPECT_EQ(prompts.Pending(), 0);
}

// Copies of a project harmed so that they cannot be read truly (empty, a
// format or layout that does not read, a courses index that misses a
// parcel, a table or field a project needs dropped): the cause told, the
// open project kept, the file unchanged. One
// whose header asks for a newer writer opens for viewing and says so.
TEST_F(MainCommandsTest, OpenTellsWhyAHarmedProjectCannotBeRead) {
  ParcelToSave square;
  square.name = "Lot 1";
  for (const std::string& d : {"N0" + kDeg + "E", "N90" + kDeg + "E", "S0" + kDeg + "E", "S90" + kDeg + "W"}) {
    square.rows.push_back(geometry::CourseRow::Line(d, "100"));
  }
  square.rows.resize(50);
  ASSERT_TRUE(SaveNewParcel(ParcelStoreContext{project, 2, 50, Edition::Standalone}, square).has_value());
  prompts.ExpectOpenFile(project);
  commands->mnuOpen_Click();
  ASSERT_EQ(Program().ProjectPath, project);

  int n = 0;
  for (const damaged_projects::Harm& harm : damaged_projects::UnopenableHarms()) {
    SCOPED_TRACE(harm.what);
    const std::string file = folder.Path() + "/Harmed" + std::to_string(n++) + ".kvx";
    std::filesystem::copy_file(project, file);
    harm.apply(file);
    const std::string bytes = damaged_projects::FileBytes(file);
    prompts.ExpectOpenFile(file).ExpectMsgBox(damaged_projects::Told(harm, file), vbOKOnly);
    commands->mnuOpen_Click();
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(Program().ProjectPath, project);
    EXPECT_EQ(Program().DrawingPath, drawing);
    EXPECT_TRUE(damaged_projects::FileBytes(file) == bytes) << "the file was changed";
  }

  const std::string marked = folder.Path() + "/Marked.kvx";
  std::filesystem::copy_file(project, marked);
  damaged_projects::SetByte(marked, 18, 3);
  const std::string bytes = damaged_projects::FileBytes(marked);
  prompts.ExpectOpenFile(marked).ExpectMsgBox(ReadOnlyFormatProjectText(marked), vbOKOnly + vbInformation);
  commands->mnuOpen_Click();
  EXPECT_EQ(prompts.Pending(), 0);
  EXPECT_EQ(Program().ProjectPath, marked);
  EXPECT_TRUE(damaged_projects::FileBytes(marked) == bytes) << "the file was written";
}

TEST_F(MainCommandsTest, RecentProjectRoad) {
  Program().RecentProjects[0] = folder.Path() + "/Gone.kvx";
  prompts.ExpectMsgBox("Can't open the project: " + folder.Path() + "/Gone.kvx\nThe file does not exist.", vbOKOnly);
  commands->mnuHistory_Click(0);
  EXPECT_EQ(prompts.Pending(), 0);
  EXPECT_EQ(Program().ProjectPath, "");
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  EXPECT_EQ(Program().ProjectPath, project);
  EXPECT_TRUE(main->mnuCurrentCAD.Enabled());
  EXPECT_FALSE(editor->ManualInvert);
}

TEST_F(MainCommandsTest, EditMenuOpeningFollowsTheCurrentRow) {
  Menu* rowItems[] = {&main->mnuDeleteCourse, &main->mnuInsertBefore, &main->mnuInsertAfter, &main->mnuFlipBearing,
                      &main->mnuChangeLineCurve};
  commands->mnuEdit_Click();
  for (Menu* m : rowItems) EXPECT_FALSE(m->Enabled()) << m->Name();
  EXPECT_FALSE(main->mnuNorthing.Enabled());
  policy->EnableProjectUI(true);
  editor->EnableCourseControls(true);
  editor->SetEditing(true);
  editor->CurrentRow = 0;
  commands->mnuEdit_Click();
  for (Menu* m : rowItems) EXPECT_TRUE(m->Enabled()) << m->Name();
  EXPECT_TRUE(main->mnuNorthing.Enabled());
  EXPECT_EQ(main->mnuChangeLineCurve.Caption(), "Change to curve");
  editor->ToggleLineCurve(0);
  commands->mnuEdit_Click();
  EXPECT_EQ(main->mnuChangeLineCurve.Caption(), "Change to line");
  // Insert after on the last row: the limit, nothing changed.
  editor->CurrentRow = 49;
  prompts.ExpectMsgBox("The maximum number of courses is 50.", vbOKOnly);
  commands->mnuInsertAfter_Click();
}

// Edit mode and Flip bearing are the floating editor's own: Edit mode opens
// the name box with the courses, Flip leaves the Auto button as it is.
TEST_F(MainCommandsTest, EditModeAndFlipBearingAreTheFloatingEditors) {
  policy->EnableProjectUI(true);
  policy->EnableCourseControls(false);
  main->mnuEditMode.PerformClick();
  EXPECT_TRUE(editor->txtParcel.Enabled());
  EXPECT_TRUE(editor->txtBearingLine(0).Enabled());
  EXPECT_TRUE(editor->Editing());

  editor->txtBearingLine(0).SetText("N10" + kDeg + "0'0\"E");
  editor->CurrentRow = 0;
  editor->cmdAutoInverse.SetEnabled(true);
  editor->ManualInvert = false;
  main->mnuFlipBearing.PerformClick();
  EXPECT_EQ(editor->txtBearingLine(0).Text(), "S10" + kDeg + "0'0\"W");
  EXPECT_TRUE(editor->ManualInvert);
  EXPECT_TRUE(editor->cmdAutoInverse.Enabled());
}

// This edition's settings load ticks the frame's menus and names the
// direction mode; the Auto button is the editing state's alone.
TEST_F(MainCommandsTest, SettingsLoadLeavesTheAutoButton) {
  Program().ProjectPath = project;
  for (const bool autoInvert : {false, true}) {
    SCOPED_TRACE(autoInvert);
    ASSERT_TRUE(SetProjectSetting(setting::kAutoInvert, dao::Value(autoInvert)));
    for (const bool enabled : {false, true}) {
      editor->cmdAutoInverse.SetEnabled(enabled);
      editor->lblBearing.SetCaption("");
      ASSERT_TRUE(link->LoadProjectSettings());
      EXPECT_EQ(editor->cmdAutoInverse.Enabled(), enabled);
      EXPECT_EQ(main->mnuAutoInvert.Checked(), autoInvert);
      EXPECT_EQ(editor->lblBearing.Caption(), "Bearing");
    }
  }
}

TEST_F(MainCommandsTest, RestoreAllToNorth) {
  struct Case {
    bool bearing;
    std::vector<std::string> before, after;
  };
  // Directions that are no direction of either form (the last two of each)
  // stay as typed, degrees too large for any number included; they end the
  // run of courses the figures are computed from.
  const Case cases[] = {
      {true,
       {"s45" + kDeg + "30'e", "N10" + kDeg + "0'0\"E", "S5" + kDeg + "0'0\"W", "q45" + kDeg + "0'0\"e",
        "s95" + kDeg + "0'0\"e"},
       {"N45" + kDeg + "30'W", "N10" + kDeg + "0'0\"E", "N5" + kDeg + "0'0\"E", "q45" + kDeg + "0'0\"e",
        "s95" + kDeg + "0'0\"e"}},
      {false,
       {"90" + kDeg + "0'0\"", "269" + kDeg + "59'59\"", "89" + kDeg + "0'0\"", "270" + kDeg + "0'0\"",
        "40000" + kDeg + "0'0\"", "180" + kDeg + "75'0\""},
       {"270" + kDeg + "0'0\"", "89" + kDeg + "59'59\"", "89" + kDeg + "0'0\"", "270" + kDeg + "0'0\"",
        "40000" + kDeg + "0'0\"", "180" + kDeg + "75'0\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bearing);
    Program().ProjectSettings.Bearing = c.bearing;
    editor->ClearEditor();
    for (std::size_t r = 0; r < c.before.size(); ++r) {
      editor->txtBearingLine(static_cast<int>(r)).SetText(c.before[r]);
      editor->txtDistanceLine(static_cast<int>(r)).SetText("100");
    }
    editor->ManualInvert = false;
    editor->cmdAutoInverse.SetEnabled(true);
    editor->Result.LastRow = -1;
    commands->mnuNorthing_Click();
    for (std::size_t r = 0; r < c.after.size(); ++r)
      EXPECT_EQ(editor->txtBearingLine(static_cast<int>(r)).Text(), c.after[r]) << r;
    EXPECT_TRUE(editor->ManualInvert);
    // The run's last row is known; this edition's Auto button stays.
    EXPECT_EQ(editor->Result.LastRow, static_cast<int>(c.before.size()) - 3);
    EXPECT_TRUE(editor->cmdAutoInverse.Enabled());
  }
}

TEST_F(MainCommandsTest, HelpOpensTheHelpFileTheEditorsLoadNamed) {
  // The editor was loaded before this program folder was set: its load
  // named the help file of the folder it had then.
  const std::string named = HelpFile();
  ASSERT_NE(named, FileBesideProgram("VORAVidi.hlp"));
  EXPECT_TRUE(named.ends_with("/VORAVidi.hlp"));
  std::vector<std::string> opened;
  const shell::ShellHook previous = shell::SetShellHook([&](const shell::ShellRequest& r) { opened.push_back(r.target); });
  commands->mnuHelp_Click();
  shell::SetShellHook(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], named);
  EXPECT_EQ(main->WindowState(), vbMinimized);
}

// A desktop that opens nothing: each of the frame's Help items says what
// could not be opened, and neither the frame nor the editor is minimised.
TEST_F(MainCommandsTest, HelpItemTheDesktopCannotOpenIsToldAndTheWindowsStay) {
  std::vector<std::string> opened;
  const shell::ShellHook previous = shell::SetShellHook([&](const shell::ShellRequest& r) {
    opened.push_back(r.target);
    return false;
  });
  struct Case {
    Menu FrmMain::*item;
    std::string target;
  };
  const Case cases[] = {
      {&FrmMain::mnuHelp, HelpFile()},
      {&FrmMain::mnuVideoQuick, FileBesideProgram(windows::kStandaloneQuickVideo)},
      {&FrmMain::mnuVideoFullTraining, FileBesideProgram(windows::kStandaloneFullVideo)},
      {&FrmMain::mnuVideoConfg, FileBesideProgram(windows::kStandaloneConfigurationVideo)},
      {&FrmMain::mnuFAQ, shell::kFaqPage},
      {&FrmMain::mnuSupport, std::string("mailto:") + shell::kSupportAddress},
      {&FrmMain::mnuComment, std::string("mailto:") + shell::kCommentsAddress},
      {&FrmMain::mnuWebsite, shell::kHomePage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    opened.clear();
    prompts.ExpectMsgBox(shell::NotOpenedMessage(c.target), vbExclamation);
    ((*main).*c.item).PerformClick();
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(opened, std::vector<std::string>{c.target});
    EXPECT_NE(main->WindowState(), vbMinimized);
    EXPECT_NE(editor->WindowState(), vbMinimized);
  }
  shell::SetShellHook(previous);
}

// A new parcel with nothing typed, as Save or New leaves the editor, is no
// work to save: the report items and Open go on (the empty parcel set aside
// as Cancel sets it aside). With a name or a course typed they refuse.
TEST_F(MainCommandsTest, AnEmptyNewParcelIsNoWorkToSave) {
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  std::vector<editor::FrmEditor::ReportItem> reported;
  editor->SetReportOpener([&](editor::FrmEditor::ReportItem item) { reported.push_back(item); });
  struct Case {
    const char* what;
    std::string name;
    std::string distance;
    bool refused;
  };
  const Case cases[] = {
      {"nothing typed", "", "", false},
      {"a name typed", "LOT 9", "", true},
      {"a course typed", "", "100", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor->cmdInsert_Click();
    ASSERT_TRUE(editor->Editing());
    if (!c.name.empty()) editor->txtParcel.SetText(c.name);
    if (!c.distance.empty()) editor->txtDistanceLine(0).SetText(c.distance);
    reported.clear();
    if (c.refused) prompts.ExpectMsgBox(kSaveBeforeReports, vbOKOnly);
    main->mnuPicReport.PerformClick();
    EXPECT_EQ(reported.empty(), c.refused);
    EXPECT_EQ(editor->Editing(), c.refused);
    if (c.refused) {
      prompts.ExpectMsgBox(kSaveBeforeNewProject, vbOKOnly);
    } else {
      editor->cmdInsert_Click();
      prompts.ExpectOpenFile(project);
    }
    commands->mnuOpen_Click();
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(editor->Editing(), c.refused);
    if (c.refused) editor->cmdCancel_Click();
  }
}

// Choosing a colour stores its code and ticks it; the back colour reloads.
TEST_F(MainCommandsTest, ColourItemsStoreTheirCodes) {
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  testing::UserChooseMenu(main->mnuBlack);
  testing::UserChooseMenu(main->mnuFYellow);
  EXPECT_TRUE(main->mnuBlack.Checked());
  EXPECT_FALSE(main->mnuWhite.Checked());
  EXPECT_TRUE(main->mnuFYellow.Checked());
  EXPECT_EQ(Standalone().ViewerForeColor, 2);
  ResetViewerSettings();
  ASSERT_TRUE(LoadStandaloneProjectSettings());
  EXPECT_EQ(Viewer().BackColor, (Rgb{0, 0, 0}));
  EXPECT_EQ(Viewer().ForeColor, 2);
}

// A project that keeps no colours (made by the linked edition): a colour
// item ticks its colour and uses it for the session, says once that it is not
// stored, and an Apply of the options dialog and a relocated drawing keep it.
TEST_F(MainCommandsTest, AColourTheProjectCannotKeepHoldsForTheSession) {
  // Made by the linked edition, from its own program defaults.
  SetEdition(Edition::A2004);
  BuildSystemDatabase(FileBesideProgram("Korvalo.zrq"), Edition::A2004);
  Program().SystemDb.reset();
  ASSERT_TRUE(OpenSystemDatabase());
  ASSERT_TRUE(CreateProjectDatabase(folder.Path() + "/", "Linked", drawing));
  SetEdition(Edition::Standalone);
  Program().SystemDb.reset();
  ASSERT_TRUE(OpenSystemDatabase());
  const std::string linked = folder.Path() + "/Linked.kvx";
  StandaloneOptions holder(*editor, *main, *link);
  Program().RecentProjects[0] = linked;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, linked);

  prompts.ExpectMsgBox(std::string(kProjectKeepsNoColours) +
                           "\nThe colour chosen holds for this session only: it is not stored in the project.",
                       vbOKOnly);
  testing::UserChooseMenu(main->mnuBlack);
  testing::UserChooseMenu(main->mnuFYellow);
  EXPECT_EQ(prompts.Pending(), 0);
  EXPECT_TRUE(main->mnuBlack.Checked());
  EXPECT_TRUE(main->mnuFYellow.Checked());
  EXPECT_EQ(Standalone().ViewerForeColor, 2);

  options::FrmSetting& dialog = holder.Dialog();
  ASSERT_TRUE(dialog.ShowForProject());
  testing::UserClick(dialog.chkAutoInvert);
  ASSERT_TRUE(dialog.cmdApply_Click());
  EXPECT_EQ(prompts.Seen().size(), 1u);
  EXPECT_EQ(Viewer().BackColor, (Rgb{0, 0, 0}));
  EXPECT_EQ(Standalone().ViewerForeColor, 2);
  EXPECT_TRUE(main->mnuBlack.Checked());
  EXPECT_TRUE(main->mnuFYellow.Checked());
  dialog.Unload();

  // Another drawing for the project: drawn in the session's colours, the
  // menus ticking them, nothing told again.
  const std::string other = Dxf("Other.dxf", LayerTable({{"0", 7, 0}}), Join({Text("O1", "0", 0, 0, 2, 0, "A")}));
  prompts.ExpectOpenFile(other);
  commands->mnuRelocateCAD_Click();
  ASSERT_EQ(Program().DrawingPath, other);
  EXPECT_EQ(prompts.Pending(), 0);
  EXPECT_EQ(prompts.Seen().size(), 2u);
  EXPECT_EQ(Viewer().BackColor, (Rgb{0, 0, 0}));
  EXPECT_EQ(Standalone().ViewerBackColor, 0x000000u);
  EXPECT_EQ(Standalone().ViewerForeColor, 2);
  EXPECT_TRUE(main->mnuBlack.Checked());
  EXPECT_FALSE(main->mnuWhite.Checked());
  EXPECT_TRUE(main->mnuFYellow.Checked());
}

// Apply in the options dialog: the colours stored, then read again, the
// menus ticked and the drawing loaded again in them.
TEST_F(MainCommandsTest, OptionsApplyRefreshesTheViewers) {
  StandaloneOptions holder(*editor, *main, *link);
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  options::FrmSetting& dialog = holder.Dialog();
  ASSERT_TRUE(dialog.ShowForProject());
  dialog.optBackColor(2).SetValue(true);
  dialog.optForeColor(0).SetValue(true);
  main->mnuLayer1(0).PerformClick();  // layer 0 hidden in viewer 1 stays hidden
  ASSERT_TRUE(dialog.cmdApply_Click());
  EXPECT_FALSE(main->mnuLayer1(0).Checked());
  EXPECT_TRUE(main->mnuLayer2(0).Checked());
  View().Dbcocx1.ViewerFindEntityAt(1.0, 1.0, 0);
  EXPECT_EQ(View().Dbcocx1.ViewerEntityFound(), 0);
  EXPECT_EQ(Viewer().BackColor, (Rgb{255, 255, 0}));
  EXPECT_EQ(Standalone().ViewerForeColor, 14);
  EXPECT_TRUE(main->mnuYellow.Checked());
  EXPECT_TRUE(main->mnuFWhite.Checked());
  EXPECT_FALSE(main->mnuFOriginal.Checked());
  EXPECT_TRUE(main->mnuCurrentCAD.Enabled());
  EXPECT_TRUE(View().Dbcocx1.ViewerDrawingOpen());
  dialog.Unload();
}

// The floating editor stays in sight (top-most) beside the options dialog,
// and OK, Apply and Cancel leave it on the lot it shows.
TEST_F(MainCommandsTest, OptionsDialogLeavesTheEditorInSightOnItsLot) {
  for (const char* name : {"Lot 1", "Lot 2"}) {
    ParcelToSave square;
    square.name = name;
    for (const std::string& d : {"N0" + kDeg + "E", "N90" + kDeg + "E", "S0" + kDeg + "E", "S90" + kDeg + "W"}) {
      square.rows.push_back(geometry::CourseRow::Line(d, "100"));
    }
    square.rows.resize(50);
    ASSERT_TRUE(SaveNewParcel(ParcelStoreContext{project, 2, 50, Edition::Standalone}, square).has_value());
  }
  StandaloneOptions holder(*editor, *main, *link);
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  editor->SelectParcelEntry(1);
  const std::string lot = editor->cbxParcel.Text();
  ASSERT_NE(lot.find("Lot 2"), std::string::npos);
  const auto shown = editor->CurrentParcelID;
  options::FrmSetting& dialog = holder.Dialog();
  struct Case {
    const char* button;
    CommandButton options::FrmSetting::*press;
    bool change;
  };
  const Case cases[] = {
      {"OK", &options::FrmSetting::cmdOK, true},
      {"Apply", &options::FrmSetting::cmdApply, true},
      {"Cancel", &options::FrmSetting::cmdCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    testing::UserChooseMenu(main->mnuOptions);
    testing::UserChooseMenu(main->mnuSetting);
    ASSERT_TRUE(dialog.Loaded());
    EXPECT_TRUE(editor->TopMost());
    if (c.change) testing::UserClick(dialog.chkAutoInvert);
    testing::UserClick(dialog.*c.press);
    EXPECT_EQ(editor->cbxParcel.Text(), lot);
    EXPECT_EQ(editor->CurrentParcelID, shown);
    EXPECT_EQ(editor->txtDistanceLine(0).Text(), "100");
    EXPECT_TRUE(editor->TopMost());
    if (dialog.Loaded()) dialog.Unload();
  }
}

// The options dialog stays open beside the frame (it is modeless): what the
// frame's Options switches and colour items store is shown in it with
// nothing to apply, and the user's unapplied change of another box stays and
// is applied with it. A colour picked in the dialog but not applied gives way
// to the colour item chosen afterwards.
TEST_F(MainCommandsTest, OptionsDialogShowsWhatTheFrameMenusStore) {
  dao::Database::Open(project).Execute(
      "UPDATE tblSetting SET ErrDecimal = 3, AddAreaCheck = 0, AutoInvert = 0, TangentCheck = 0, Minimize = 0, "
      "BackColor = 0, ForeColor = 256");
  const auto row = [this] { return korvalo::test::RawRowsOf(project, "SELECT * FROM tblSetting LIMIT 1").at(0); };
  StandaloneOptions holder(*editor, *main, *link);
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  testing::UserChooseMenu(main->mnuOptions);
  testing::UserChooseMenu(main->mnuSetting);
  options::FrmSetting& dialog = holder.Dialog();
  ASSERT_TRUE(dialog.Loaded());

  struct Case {
    Menu FrmMain::*item;
    CheckBox options::FrmSetting::*box;
    const char* field;
  };
  const Case switches[] = {
      {&FrmMain::mnuAutoInvert, &options::FrmSetting::chkAutoInvert, "AutoInvert"},
      {&FrmMain::mnuVerfyCurves, &options::FrmSetting::chkCurveOpt, "AddAreaCheck"},
      {&FrmMain::mnuVerfyTangent, &options::FrmSetting::chkTangent, "TangentCheck"},
      {&FrmMain::mnuMiniWindow, &options::FrmSetting::chkMini, "Minimize"},
  };
  for (const Case& c : switches) {
    SCOPED_TRACE(c.field);
    ASSERT_EQ((dialog.*c.box).Value(), vbUnchecked);
    testing::UserChooseMenu(main->mnuOptions);
    testing::UserChooseMenu((*main).*c.item);
    ASSERT_EQ(row().at(c.field), "1");
    EXPECT_EQ((dialog.*c.box).Value(), vbChecked);
    EXPECT_FALSE(dialog.cmdApply.Enabled());
  }
  EXPECT_TRUE(dialog.txtWarning(0).Enabled());

  testing::UserFocus(dialog.txtErrDecimal);
  dialog.txtErrDecimal.SetSelStart(0);
  dialog.txtErrDecimal.SetSelLength(static_cast<int>(dialog.txtErrDecimal.Text().size()));
  testing::UserType(dialog.txtErrDecimal, "2");
  testing::UserClick(dialog.optBackColor(2));
  testing::UserChooseMenu(main->mnuBlack);
  testing::UserChooseMenu(main->mnuFBlue);
  EXPECT_TRUE(dialog.optBackColor(1).Value());
  EXPECT_TRUE(dialog.optForeColor(3).Value());
  EXPECT_EQ(dialog.txtErrDecimal.Text(), "2");
  EXPECT_TRUE(dialog.cmdApply.Enabled());

  testing::UserClick(dialog.cmdApply);
  const korvalo::test::RawFields stored = row();
  for (const Case& c : switches) EXPECT_EQ(stored.at(c.field), "1") << c.field;
  EXPECT_EQ(stored.at("ErrDecimal"), "2");
  EXPECT_EQ(stored.at("BackColor"), "1");
  EXPECT_EQ(stored.at("ForeColor"), "5");
  EXPECT_TRUE(main->mnuAutoInvert.Checked());
  EXPECT_TRUE(main->mnuBlack.Checked());
  EXPECT_TRUE(main->mnuFBlue.Checked());
  EXPECT_EQ(Program().ProjectSettings.ErrDecimal, 2);
  dialog.Unload();
}

// New: the dialog creates the project and the standalone ending opens it
// with its drawing in both viewers.
TEST_F(MainCommandsTest, NewProjectOpensWithItsDrawing) {
  commands->mnuNew_Click();
  windows::FrmCreate* dialog = commands->CreateDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->txtProjectName.SetText("Block 7");
  dialog->txtProjectLocation.SetText(folder.Path());
  dialog->txtCADFile.SetText(drawing);
  dialog->cmdCreate_Click();
  EXPECT_EQ(Program().ProjectPath, folder.Path() + "/Block 7.kvx");
  EXPECT_EQ(Program().DrawingPath, drawing);
  EXPECT_TRUE(View().Dbcocx1.ViewerDrawingOpen());
  EXPECT_TRUE(main->mnuCurrentCAD.Enabled());
  EXPECT_TRUE(main->mnuEdit.Enabled());
  EXPECT_TRUE(main->mnuWhite.Checked());
  EXPECT_TRUE(main->mnuFOriginal.Checked());
  EXPECT_EQ(main->Caption(), "Korvalo Main - " + main->mnuHistory(0).Caption());
  EXPECT_EQ(editor->Caption(), "Korvalo Editor - " + main->mnuHistory(0).Caption());
  // The editor is ready for the first parcel: fields open, editing, nothing
  // to delete, the focus in the name box.
  EXPECT_TRUE(editor->Visible());
  EXPECT_TRUE(editor->txtParcel.Enabled());
  EXPECT_TRUE(editor->txtBearingLine(0).Enabled());
  EXPECT_TRUE(editor->Editing());
  EXPECT_TRUE(editor->NewParcel);
  EXPECT_FALSE(editor->cmdInsert.Enabled());
  EXPECT_FALSE(editor->cmdDelete.Enabled());
  EXPECT_FALSE(main->mnuDeleteParcel.Enabled());
  EXPECT_EQ(editor->ActiveControl(), &editor->txtParcel);
  // The first pick names the parcel.
  View().Dbcocx1.OnViewerMouseDown(vbLeftButton, 1.0, 1.0);
  EXPECT_EQ(editor->txtParcel.Text(), "LOT 5");
}

// The new-project dialog opens in the middle of the screen, not at its
// corner over the frame's menu bar.
TEST_F(MainCommandsTest, NewProjectDialogOpensCentred) {
  commands->mnuNew_Click();
  windows::FrmCreate* dialog = commands->CreateDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Visible());
  EXPECT_EQ(dialog->Left(), (forms::ScreenWidth() - dialog->Width()) / 2);
  EXPECT_EQ(dialog->Top(), (forms::ScreenHeight() - dialog->Height()) / 2);
  EXPECT_GT(dialog->Top(), 0);
  dialog->cmdCancel.PerformClick();
}

// New whose drawing cannot be loaded, New whose recent-project list
// cannot be read, and New in a folder longer than the 255 characters a
// recent row holds: the project is open and ready for its first parcel; the
// drawing item is usable only with a drawing loaded, and both captions name
// the newest project whatever the list.
TEST_F(MainCommandsTest, NewProjectWithABrokenDrawingOrList) {
  const std::string broken = folder.Path() + "/broken.dxf";
  viewer::testing::WriteFile(broken, "this is not a drawing");
  struct Case {
    const char* name;
    bool drawingLoads;
    bool listReads;
    bool deepFolder;
  };
  for (const Case c : {Case{"Broken drawing", false, true, false}, Case{"Deep folder", true, true, true},
                       Case{"Broken list", true, false, false}}) {
    SCOPED_TRACE(c.name);
    editor->SetCaption("before");
    main->SetCaption("before");
    if (!c.listReads) OpenSystemDatabaseByPath(false).Execute("ALTER TABLE tblRecentProject RENAME TO tblGone");
    commands->mnuNew_Click();
    windows::FrmCreate* dialog = commands->CreateDialog();
    ASSERT_NE(dialog, nullptr);
    const std::string location = c.deepFolder ? MakeDeepFolder(folder.Path()) : folder.Path();
    dialog->txtProjectName.SetText(c.name);
    dialog->txtProjectLocation.SetText(location);
    dialog->txtCADFile.SetText(c.drawingLoads ? drawing : broken);
    if (!c.drawingLoads)
      prompts.ExpectMsgBox(std::string(kOpenDrawingError) + "\n\nNot a DXF, DWG or DGN drawing: " + broken, vbOKOnly);
    if (!c.listReads || c.deepFolder) {
      prompts.ExpectMsgBox("The project was created, but it could not be added to the recent projects.",
                           vbExclamation);
    }
    if (!c.listReads) prompts.ExpectMsgBox(kCreatedListUnreadable, vbOKOnly);
    dialog->cmdCreate_Click();
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(Program().ProjectPath, location + "/" + c.name + ".kvx");
    EXPECT_EQ(main->mnuCurrentCAD.Enabled(), c.drawingLoads);
    // The captions name the new project, also when the list could not be
    // read back or could not keep its row (its newest entry is then the
    // project before).
    const std::string caption = RecentProjectCaption(location + "/", std::string(c.name) + ".kvx");
    EXPECT_EQ(main->Caption(), "Korvalo Main - " + caption);
    EXPECT_EQ(editor->Caption(), "Korvalo Editor - " + caption);
    EXPECT_TRUE(editor->Editing());
    EXPECT_EQ(editor->ActiveControl(), &editor->txtParcel);
    editor->cmdCancel_Click();
  }
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// A surveyor's session: the project opens with its plat on both tabs; a new
// parcel is picked off the drawing (one bearing with the right button),
// closes, is saved, and is there when the project is opened again.
TEST_F(MainCommandsTest, PickAParcelOffThePlatAndSaveIt) {
  const std::string plat =
      Dxf("Lots.dxf", LayerTable({{"0", 7, 0}, {"TEXT", 3, 0}}),
          Join({Text("T1", "TEXT", 0, 0, 2, 0, "LOT 7"), Text("T2", "TEXT", 0, 20, 2, 0, "N 0%%D0'0\" E 100.00"),
                Text("T3", "TEXT", 0, 40, 2, 0, "N 90%%D0'0\" E 100.00"),
                Text("T4", "TEXT", 0, 60, 2, 0, "S 0%%D0'0\" E 100.00")}));
  ASSERT_EQ(plat, drawing);
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  EXPECT_TRUE(View().Dbcocx1.ViewerDrawingOpen());
  EXPECT_TRUE(View().Dbcocx2.ViewerDrawingOpen());

  commands->mnuInsertParcel_Click();
  ASSERT_EQ(editor->ActiveControl(), &editor->txtParcel);
  const auto press = [&](int button, double y) { View().Dbcocx1.OnViewerMouseDown(button, 1.0, y + 1.0); };
  press(vbLeftButton, 0);
  press(vbLeftButton, 20);
  press(vbLeftButton, 40);
  View().SSTab1.SetTab(1);
  View().Dbcocx2.OnViewerMouseDown(vbLeftButton, 1.0, 61.0);
  View().Dbcocx2.OnViewerMouseDown(vbRightButton, 1.0, 41.0);
  EXPECT_EQ(editor->txtParcel.Text(), "LOT 7");
  EXPECT_EQ(editor->txtBearingLine(3).Text(), "S90" + kDeg + "0'0\"W");
  EXPECT_EQ(editor->Result.LastRow, 3);
  EXPECT_NEAR(editor->Result.Closure, 0.0, 1e-9);
  EXPECT_NEAR(editor->Result.Area, 10000.0, 1e-6);

  // Save/New: the parcel is stored and an empty one is begun.
  testing::UserChooseMenu(main->mnuSaveParcel);
  EXPECT_EQ(editor->txtBearingLine(0).Text(), "");
  const std::string stored = Shell("sqlite3 '" + project + "' \"SELECT Parcel FROM tblParcel\"");
  // Names shorter than six characters are stored padded in front.
  EXPECT_EQ(stored, " LOT 7\n");
  const std::string courses = Shell("sqlite3 '" + project + "' \"SELECT COUNT(*) FROM tblMeasurements\"");
  EXPECT_EQ(courses, "4\n");

  // The empty new parcel is cancelled before the project is opened again.
  testing::UserClick(editor->cmdCancel);
  EXPECT_FALSE(editor->Editing());
  commands->mnuHistory_Click(0);
  ASSERT_GE(editor->cbxParcel.ListCount(), 1);
  EXPECT_EQ(editor->cbxParcel.List(0), " LOT 7");
}

// A project whose settings row cannot be read (here: it has none) is not
// opened on either road:
// the open project and its settings stay in force; the loader's own message
// is the only one.
TEST_F(MainCommandsTest, UnreadableSettingsKeepTheOpenProject) {
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  const ProjectSettings before = Program().ProjectSettings;

  ASSERT_TRUE(CreateProjectDatabase(folder.Path() + "/", "Broken", drawing));
  const std::string broken = folder.Path() + "/Broken.kvx";
  dao::Database::Open(broken).Execute("DELETE * FROM tblSetting");
  std::vector<std::string> told;
  SetMessageSink([&](const Message& m) { told.push_back(m.text); });
  for (const bool recent : {true, false}) {
    SCOPED_TRACE(recent);
    told.clear();
    if (recent) {
      Program().RecentProjects[1] = broken;
      commands->mnuHistory_Click(1);
    } else {
      prompts.ExpectOpenFile(broken);
      commands->mnuOpen_Click();
    }
    EXPECT_EQ(Program().ProjectPath, project);
    EXPECT_EQ(Program().ProjectSettings, before);
    EXPECT_EQ(told.size(), 1u);
  }
}

// Relocating to the drawing that is loaded keeps the saved views; another
// drawing forgets their corners and opens whole.
TEST_F(MainCommandsTest, RelocationKeepsOrClearsTheSavedViews) {
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  View().Dbcocx1.ViewerZoomWindow(0, 0, 5, 5);
  const SavedView zoomed = Viewer().Views[0];
  ASSERT_TRUE(ViewIsSaved(zoomed));
  prompts.ExpectOpenFile(drawing);
  commands->mnuRelocateCAD_Click();
  EXPECT_EQ(Viewer().Views[0].trx, zoomed.trx);
  const std::string other = Dxf("Other.dxf", LayerTable({{"0", 7, 0}}),
                                Join({Text("O1", "0", 0, 0, 2, 0, "A"), Text("O2", "0", 300, 300, 2, 0, "B")}));
  prompts.ExpectOpenFile(other);
  commands->mnuRelocateCAD_Click();
  // The dialog offers the DXF files among the drawing types.
  ASSERT_FALSE(prompts.Seen().empty());
  EXPECT_NE(prompts.Seen().back().file.filter.find("DXF Files (*.dxf)|*.dxf"), std::string::npos)
      << prompts.Seen().back().file.filter;
  EXPECT_EQ(Program().DrawingPath, other);
  EXPECT_EQ(main->mnuCurrentCAD.Caption(), other);
  EXPECT_TRUE(main->mnuCurrentCAD.Enabled());
  double v[6];
  View().Dbcocx1.ViewerGetView(v[0], v[1], v[2], v[3], v[4], v[5]);
  EXPECT_GT(v[2] - v[0], 300.0);  // the whole drawing
  EXPECT_TRUE(editor->TopMost());
}

// Relocating to another drawing while the Second View shows forgets the
// First View's saved view in the project file too: the project opened
// again shows the new drawing whole on the First View, not the old
// drawing's corners (a blank view).
TEST_F(MainCommandsTest, RelocationForgetsTheOldViewsInTheProjectFile) {
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  View().SSTab1.SetTab(0);
  View().Dbcocx1.ViewerZoomWindow(0, 0, 5, 5);
  link->FlushViewStores();
  View().SSTab1.SetTab(1);
  const std::string other = Dxf("Other.dxf", LayerTable({{"0", 7, 0}}),
                                Join({Text("O1", "0", 1000, 1000, 2, 0, "A"), Text("O2", "0", 1300, 1300, 2, 0, "B")}));
  prompts.ExpectOpenFile(other);
  commands->mnuRelocateCAD_Click();
  ASSERT_EQ(Program().DrawingPath, other);
  link->FlushViewStores();
  ResetViewerSettings();
  ASSERT_TRUE(LoadStandaloneProjectSettings());
  EXPECT_FALSE(ViewIsSaved(Viewer().Views[0]));
  // Opened again from the recent list, on the First View.
  commands->mnuHistory_Click(0);
  View().SSTab1.SetTab(0);
  double v[6];
  View().Dbcocx1.ViewerGetView(v[0], v[1], v[2], v[3], v[4], v[5]);
  EXPECT_LE(v[0], 1000.0);
  EXPECT_GE(v[2], 1300.0);
}

// The frame's report items refuse while a parcel is edited and otherwise
// run the editor's own report items.
TEST_F(MainCommandsTest, ReportItemsCheckForAnEditedParcel) {
  std::vector<editor::FrmEditor::ReportItem> opened;
  editor->SetReportOpener([&](editor::FrmEditor::ReportItem item) { opened.push_back(item); });
  editor->txtDistanceLine(0).SetText("100");
  editor->SetEditing(true);
  prompts.ExpectMsgBox(kSaveBeforeReports, vbOKOnly).ExpectMsgBox(kSaveBeforeReports, vbOKOnly);
  main->mnuFullReport.PerformClick();
  main->mnuPicReport.PerformClick();
  EXPECT_TRUE(opened.empty());
  editor->SetEditing(false);
  main->mnuSumReport.PerformClick();
  EXPECT_EQ(opened, std::vector<editor::FrmEditor::ReportItem>{editor::FrmEditor::ReportItem::Summary});
  editor->SetReportOpener(nullptr);
}

// The frame's Report menu keeps the editor's place as the editor's own menu
// does: opened again while the picture report has the editor hidden, it
// keeps the place the editor had, and closing shows it there again.
TEST_F(MainCommandsTest, TheReportWindowPutsTheEditorBackOnTheScreen) {
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  reports::EditorReports reports(*editor);
  editor->Move(1500, 750);
  testing::UserChooseMenu(main->mnuReport);
  testing::UserChooseMenu(main->mnuPicReport);
  ASSERT_TRUE(reports.Window().Visible());
  ASSERT_FALSE(editor->Visible());
  testing::UserChooseMenu(main->mnuReport);
  testing::UserClick(reports.Window().cmdClose);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->Top(), 750);
  EXPECT_EQ(editor->Left(), 1500);
}

// Printing the report with picture leaves the editor's picture painted:
// when the report window closes, the editor shows the parcel it was left
// on drawn at the picture's own size, its course numbers beside its courses
// (not where the run's large drawing had put them).
TEST_F(MainCommandsTest, ThePictureIsPaintedAgainAfterThePictureReportWasPrinted) {
  Program().RecentProjects[0] = project;
  commands->mnuHistory_Click(0);
  ASSERT_EQ(Program().ProjectPath, project);
  testing::UserClick(editor->cmdInsert);
  editor->txtParcel.SetText("Lot 7");
  const char* const directions[] = {"N0dE", "N90dE", "S0dE", "S90dW"};
  for (int k = 0; k < 4; ++k) {
    editor->frameLine(k).SetEnabled(true);
    editor->txtBearingLine(k).SetText(utf8::ReplaceAll(directions[k], "d", kDeg));
    editor->txtDistanceLine(k).SetText(k % 2 ? "150" : "100");
  }
  testing::UserClick(editor->cmdSave);
  testing::UserClick(editor->cmdCancel);
  commands->mnuHistory_Click(0);
  ASSERT_TRUE(editor->StoredParcelShown());

  struct Number {
    bool visible;
    int left, top;
    bool operator==(const Number&) const = default;
  };
  const auto numbers = [&] {
    std::vector<Number> out;
    for (int k = 0; k < 10; ++k) {
      const Label& label = editor->lblLineNo(k);
      out.push_back({label.Visible(), label.Left(), label.Top()});
    }
    return out;
  };
  const PictureBox::Image shown = editor->picParcel.KeptImage();
  const std::vector<Number> shownNumbers = numbers();
  ASSERT_TRUE(std::any_of(shown.pixels.begin(), shown.pixels.end(),
                          [&](std::uint32_t pixel) { return pixel != shown.pixels.front(); }));
  ASSERT_TRUE(shownNumbers[1].visible);

  reports::EditorReports reports(*editor);
  testing::UserChooseMenu(main->mnuReport);
  testing::UserChooseMenu(main->mnuPicReport);
  ASSERT_TRUE(reports.Window().Visible());
  const std::string pdf = folder.File("lots.pdf");
  prompts.ExpectMsgBox(reports::kPrintReportQuestion, vbYesNo, vbYes);
  prompts.ExpectPrintDialog(PrintChoice{print::kPdfFileName, pdf, false}, false);
  testing::UserClick(reports.Window().cmdPrint);
  EXPECT_EQ(prompts.Pending(), 0);
  EXPECT_TRUE(std::filesystem::exists(pdf));
  testing::UserClick(reports.Window().cmdClose);

  ASSERT_TRUE(editor->Visible());
  EXPECT_EQ(editor->cbxParcel.Text(), " Lot 7");
  EXPECT_TRUE(editor->picParcel.KeptImage() == shown);
  EXPECT_TRUE(numbers() == shownNumbers);
}

}  // namespace
}  // namespace korvalo::standalone::test
