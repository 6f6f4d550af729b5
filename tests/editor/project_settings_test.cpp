/*
 * Checks how the editor handles the project settings kept in the project file's tblSetting table.
 * Four menu switches must store their tick in that table at once. A store that fails must show its
 * cause and leave the tick, the in-memory settings and the file unchanged. The Auto button must
 * follow auto-invert and the editing state, and a settings load must either show the project or,
 * when refused, leave the editor as it was. Each test makes a real project with NewProject, writes
 * fields with Store, and calls OpenProject before choosing menus, because the menus act on
 * Program().ProjectPath and the loaded settings.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "editor/message_boxes.h"
#include "editor_fixture.h"
#include "platform/dao/dao.h"
#include "storage/messages.h"
#include "storage/project_db.h"
#include "storage/project_settings.h"
#include "storage/schema.h"
#include "storage/system_db.h"
#include "support/temp_folder.h"

namespace korvalo::editor::test {
namespace {

// A running program's surroundings: a program folder with its system
// database held for the run, storage messages shown in message boxes, and a
// loaded editor. Projects are real files made as the program makes them.
class EditorProjectTest : public EditorTest {
 protected:
  // The program folder must be set before the system database is built, because FileBesideProgram
  // places the file relative to it; the editor is loaded only after that database opens and
  // storage messages are routed to message boxes.
  void SetUp() override {
    EditorTest::SetUp();
    Program().ProgramFolder = dir.Path();
    BuildSystemDatabase(FileBesideProgram(SystemDatabaseName(Edition::A2004)), Edition::A2004);
    ASSERT_TRUE(OpenSystemDatabase());
    ShowStorageMessagesInMessageBoxes();
    LoadEditor();
  }
  void TearDown() override {
    // Clears the sink that SetUp installed before the base teardown runs, so no storage message is
    // routed here once the fixture is gone.
    SetMessageSink({});
    EditorTest::TearDown();
  }

  std::string NewProject(const std::string& name) {
    // EXPECT rather than ASSERT, so the caller still gets the path whose absence later checks will
    // expose.
    EXPECT_TRUE(CreateProjectDatabase(dir.Path() + "/", name, ""));
    return dir.File(name + ".kvx");
  }

  static void Store(const std::string& project, const std::string& assignments) {
    dao::Database db = dao::Database::Open(project);
    // The statement has no WHERE clause, so every row of tblSetting takes the assignments.
    db.Execute("UPDATE tblSetting SET " + assignments);
  }

  // What a switch's store into the missing project at `path` tells.
  static std::string NotSavedText(const std::string& path) {
    // Opening the missing file yields the same DaoError the switch's store meets, so the expected
    // text is built from the real error; an empty string comes back if the file opens after all.
    try {
      dao::Database::Open(path);
    } catch (const dao::DaoError& e) {
      return SettingsNotSavedMessage("The setting", path, e);
    }
    return {};
  }

  static bool StoredSwitch(const std::string& project, const std::string& field) {
    dao::Database db = dao::Database::Open(project);
    // Reads the field from the recordset's current row, the first row of tblSetting.
    dao::Recordset rs = db.OpenRecordset("tblSetting", dao::RecordsetType::Snapshot);
    return dao::AsBool(rs.Get(field));
  }

  // What the open roads do with the settings: load and show them, then
  // enable the project's controls.
  void OpenProject(const std::string& project) {
    Program().ProjectPath = project;
    // An ASSERT failing inside this void helper returns only from the helper, not from the calling
    // test.
    ASSERT_TRUE(editor->ReloadProjectSettings());
    cadlink::EnableProjectUI(*editor, true);
  }

  TempFolder dir;
};

// Links a tblSetting column name to its menu item in FrmEditor and its bool in ProjectSettings, so
// one loop can check every switch through pointers to members.
struct Switch {
  const char* field;
  forms::Menu FrmEditor::*item;
  bool ProjectSettings::*member;
};

const Switch kSwitches[] = {
    {"AddAreaCheck", &FrmEditor::mnuVerfyCurves, &ProjectSettings::AddAreaCheck},
    {"AutoInvert", &FrmEditor::mnuAutoInvert, &ProjectSettings::AutoInvert},
    {"TangentCheck", &FrmEditor::mnuVerfyTangent, &ProjectSettings::TangentCheck},
    {"Minimize", &FrmEditor::mnuMiniWindow, &ProjectSettings::Minimize},
};

// The project file made read-only for the rest of the scope. A test run by
// root, to whom file modes mean nothing, acts meanwhile as an unprivileged
// user.
class ReadOnlyProject {
 public:
  // The folder also loses write permission, so the file can be neither written nor replaced. Under
  // root the effective user becomes 65534 so modes apply; asNobody_ records whether that switch
  // succeeded, and if it failed Holds reports false.
  ReadOnlyProject(std::string folder, std::string file) : folder_(std::move(folder)), file_(std::move(file)) {
    ::chmod(file_.c_str(), 0444);
    ::chmod(folder_.c_str(), 0555);
    if (::geteuid() == 0) asNobody_ = ::seteuid(65534) == 0;
  }
  // The effective user must be restored before the chmod calls, because the unprivileged user
  // cannot change modes on root's files. The process aborts if root cannot be regained, since
  // later tests would otherwise run unprivileged.
  ~ReadOnlyProject() {
    if (asNobody_ && ::seteuid(0) != 0) std::abort();
    ::chmod(folder_.c_str(), 0700);
    ::chmod(file_.c_str(), 0644);
  }
  // Copying is deleted so the restore in the destructor runs exactly once.
  ReadOnlyProject(const ReadOnlyProject&) = delete;
  ReadOnlyProject& operator=(const ReadOnlyProject&) = delete;

  // AT_EACCESS checks with the effective user, so the result reflects the user set in the
  // constructor: readable but not writable.
  bool Holds() const {
    return ::faccessat(AT_FDCWD, file_.c_str(), R_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) != 0;
  }

 private:
  std::string folder_;
  std::string file_;
  bool asNobody_ = false;
};

// Every switch starts stored off and is chosen twice, first turning it on and then off again. Each
// choice must show in the tick, in Program().ProjectSettings and in the file.
TEST_F(EditorProjectTest, EachSwitchStoresItsTickAtOnce) {
  const std::string project = NewProject("Lots");
  Store(project, "AddAreaCheck = 0, AutoInvert = 0, TangentCheck = 0, Minimize = 0");
  OpenProject(project);
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.field);
    forms::Menu& item = (*editor).*s.item;
    ASSERT_FALSE(item.Checked());
    for (bool expected : {true, false}) {
      forms::testing::UserChooseMenu(item);
      EXPECT_EQ(item.Checked(), expected);
      EXPECT_EQ(Program().ProjectSettings.*s.member, expected);
      EXPECT_EQ(StoredSwitch(project, s.field), expected);
    }
  }
  // Only its own field: the others are as stored.
  forms::testing::UserChooseMenu(editor->mnuVerfyTangent);
  EXPECT_FALSE(StoredSwitch(project, "AddAreaCheck"));
  EXPECT_FALSE(StoredSwitch(project, "AutoInvert"));
  EXPECT_TRUE(StoredSwitch(project, "TangentCheck"));
  EXPECT_FALSE(StoredSwitch(project, "Minimize"));
  // No message box was shown at any point.
  EXPECT_EQ(prompts.Seen().size(), 0u);
}

// The message names the cause, as Apply in the options dialog does.
TEST_F(EditorProjectTest, FailedStoreShowsTheErrorAndKeepsTickAndSetting) {
  const std::string project = NewProject("Lots");
  Store(project, "AddAreaCheck = 1, AutoInvert = 0, TangentCheck = 1, Minimize = 0");
  OpenProject(project);
  // A whole-struct snapshot, so the comparison at the end of each step catches a change to any
  // field.
  const ProjectSettings before = Program().ProjectSettings;
  const std::string moved = dir.File("Moved away.kvx");

  // The read-only case runs first, then a path that was never created.
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only file" : "missing file");
    const std::string told =
        readOnly ? "The setting could not be saved in the project " + project + ". Nothing was changed.\nThe file '" +
                       project + "' is read-only: nothing can be changed in it."
                 : NotSavedText(moved);
    for (const Switch& s : kSwitches) {
      SCOPED_TRACE(s.field);
      forms::Menu& item = (*editor).*s.item;
      const bool tick = item.Checked();
      // The expected box is registered before the menu is chosen; Pending() being zero afterwards
      // shows it was actually displayed.
      prompts.ExpectMsgBox(told, forms::vbOKOnly);
      if (readOnly) {
        // The lock is scoped to this branch, so modes and the user are restored before the checks
        // below and before the next switch.
        ReadOnlyProject locked(dir.Path(), project);
        ASSERT_TRUE(locked.Holds()) << "the project file could not be made read-only";
        forms::testing::UserChooseMenu(item);
      } else {
        // The real path is put back straight away, so later steps and the final reads use the
        // intact project.
        Program().ProjectPath = moved;
        forms::testing::UserChooseMenu(item);
        Program().ProjectPath = project;
      }
      EXPECT_EQ(prompts.Pending(), 0);
      EXPECT_EQ(item.Checked(), tick);
      EXPECT_EQ(Program().ProjectSettings, before);
    }
  }
  // Nothing reached the file.
  EXPECT_TRUE(StoredSwitch(project, "AddAreaCheck"));
  EXPECT_FALSE(StoredSwitch(project, "AutoInvert"));
  EXPECT_TRUE(StoredSwitch(project, "TangentCheck"));
  EXPECT_FALSE(StoredSwitch(project, "Minimize"));
}

TEST_F(EditorProjectTest, AutoButtonFollowsAutoInvertAndTheEditingState) {
  const std::string project = NewProject("Lots");
  Store(project, "AutoInvert = 0");
  OpenProject(project);
  ASSERT_TRUE(editor->cmdAutoInverse.Enabled());

  struct Step {
    const char* what;
    bool editing;
    bool expectedAutoInvert;
    bool expectedButton;
  };
  // Each choice toggles auto-invert from its stored off state: on, off, on, off. The button is
  // enabled only while editing, with cmdSave enabled, and auto-invert is off.
  const Step steps[] = {
      {"on while editing", true, true, false},
      {"off while editing", true, false, true},
      {"on while reviewing", false, true, false},
      {"off while reviewing", false, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    editor->cmdSave.SetEnabled(step.editing);
    forms::testing::UserChooseMenu(editor->mnuAutoInvert);
    EXPECT_EQ(Program().ProjectSettings.AutoInvert, step.expectedAutoInvert);
    EXPECT_EQ(editor->cmdAutoInverse.Enabled(), step.expectedButton);
  }

  // A failed store keeps auto-invert on, so the button stays off even while
  // editing.
  forms::testing::UserChooseMenu(editor->mnuAutoInvert);
  ASSERT_TRUE(Program().ProjectSettings.AutoInvert);
  editor->cmdSave.SetEnabled(true);
  // Points at a file that was never made, so the following store fails.
  Program().ProjectPath = dir.File("Moved away.kvx");
  prompts.ExpectMsgBox(NotSavedText(Program().ProjectPath), forms::vbOKOnly);
  forms::testing::UserChooseMenu(editor->mnuAutoInvert);
  EXPECT_TRUE(editor->mnuAutoInvert.Checked());
  EXPECT_TRUE(Program().ProjectSettings.AutoInvert);
  EXPECT_FALSE(editor->cmdAutoInverse.Enabled());
}

TEST_F(EditorProjectTest, LoadShowsTheProjectsSettingsInTheEditor) {
  // An azimuth project with every switch on, opened first.
  const std::string azimuth = NewProject("Azimuths");
  // Bearing = 0 selects azimuth mode, which the caption shows as "Azimuth"; with AutoInvert on,
  // the Auto button is disabled.
  Store(azimuth, "Bearing = 0, AddAreaCheck = 1, AutoInvert = 1, TangentCheck = 1, Minimize = 1");
  OpenProject(azimuth);
  EXPECT_EQ(editor->lblBearing.Caption(), "Azimuth");
  EXPECT_FALSE(editor->cmdAutoInverse.Enabled());
  for (const Switch& s : kSwitches) EXPECT_TRUE(((*editor).*s.item).Checked()) << s.field;

  // Then a file of a version without Bearing and DegreeSymbol: bearing mode.
  const std::string old = dir.File("Old.kvx");
  {
    dao::TableDef table = schema::ProjectSettingTable(Edition::A2004);
    // Keeping only the first twenty fields leaves out the later columns, so the load has to fall
    // back on defaults for them.
    table.fields.resize(20);
    dao::Database db = dao::Database::Create(old);
    db.CreateTable(table);
    db.Execute(
        "INSERT INTO tblSetting (txtArc, txtChord, txtRadius, txtBearing, ErrDecimal, AutoCADFile, "
        "AddAreaCheck, AutoInvert, TangentCheck, Minimize) VALUES (2, 3, 4, 1, 2, '', 1, 0, 0, 1)");
  }
  OpenProject(old);
  EXPECT_EQ(editor->lblBearing.Caption(), "Bearing");
  EXPECT_TRUE(editor->cmdAutoInverse.Enabled());
  EXPECT_TRUE(editor->mnuVerfyCurves.Checked());
  EXPECT_FALSE(editor->mnuAutoInvert.Checked());
  EXPECT_FALSE(editor->mnuVerfyTangent.Checked());
  EXPECT_TRUE(editor->mnuMiniWindow.Checked());
  // With no DegreeSymbol column, the loaded symbol is "%%D".
  EXPECT_EQ(Program().ProjectSettings.DegreeSymbol, "%%D");
}

TEST_F(EditorProjectTest, RefusedLoadLeavesTheEditorAsItWas) {
  const std::string project = NewProject("Azimuths");
  Store(project, "Bearing = 0, AddAreaCheck = 0, AutoInvert = 1, TangentCheck = 0, Minimize = 1");
  OpenProject(project);

  const std::string missing = dir.File("Gone.kvx");
  Program().ProjectPath = missing;
  // A refused read is shown with an exclamation icon, unlike the failed-store messages above.
  prompts.ExpectMsgBox("The settings of the project " + missing +
                           " cannot be read, so the project was not opened.\nCould not find file '" +
                           missing + "'",
                       forms::vbOKOnly + forms::vbExclamation);
  // The false result means the reload was refused; the checks after it expect the azimuth
  // project's caption, Auto button and ticks still to be shown.
  EXPECT_FALSE(editor->ReloadProjectSettings());
  EXPECT_EQ(prompts.Pending(), 0);
  EXPECT_EQ(editor->lblBearing.Caption(), "Azimuth");
  EXPECT_FALSE(editor->cmdAutoInverse.Enabled());
  EXPECT_FALSE(editor->mnuVerfyCurves.Checked());
  EXPECT_TRUE(editor->mnuAutoInvert.Checked());
  EXPECT_FALSE(editor->mnuVerfyTangent.Checked());
  EXPECT_TRUE(editor->mnuMiniWindow.Checked());
}

TEST_F(EditorProjectTest, ADamagedArcOrderIsToldOnceAndTheGridStaysUsable) {
  const std::string project = NewProject("Damaged");
  // txtArc and txtChord share position 3, so the arc order cannot be sound; ToolTipOn = 0 is why
  // the tooltips end up empty.
  Store(project, "txtBearing = 1, txtArc = 3, txtChord = 3, txtRadius = 4, ToolTipOn = 0");
  prompts.ExpectMsgBox(kUnsoundArcPositionsMessage, forms::vbOKOnly + forms::vbExclamation);
  OpenProject(project);
  // The warning was shown exactly once during the whole open.
  EXPECT_EQ(prompts.Pending(), 0);
  // The settings reload laid the focus order out and cleared the tooltips.
  EXPECT_EQ(editor->txtArc(0).TabIndex(), editor->txtBearingArc(0).TabIndex() + 1);
  EXPECT_EQ(editor->txtArc(3).ToolTipText(), "");

  // Clearing the editor restores the shipped field order and the shipped layout positions, even
  // after the damaged order was reported.
  editor->ClearEditor();
  const std::array<std::string, 4> shipped = {"txtBearing", "txtArc", "txtChord", "txtRadius"};
  EXPECT_EQ(editor->ArcFieldOrder(), shipped);
  EXPECT_EQ(editor->txtArc(0).Left(), 2160);
  EXPECT_EQ(editor->txtChord(0).Left(), 3960);
  EXPECT_EQ(editor->txtRadius(0).Top(), 460);
}

}  // namespace
}  // namespace korvalo::editor::test
