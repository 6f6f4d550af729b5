/*
 * Tests the settings dialog's two drawing-colour frames in the standalone edition by driving a
 * real FrmSetting with simulated clicks and reading back the raw settings row. Each test starts
 * from a fixture that resets program state, builds a system database inside a temporary program
 * folder, and gives the dialog a host that snapshots the row whenever it is told the project
 * settings were stored. Project files are either made whole by NewProject or built by SettingsFile
 * with chosen fields left out, so the same Apply path meets files that keep both, one or neither
 * colour field.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "common/edition.h"
#include "options/frm_setting.h"
#include "options_fixture.h"
#include "platform/forms/testing.h"
#include "storage/program_state.h"
#include "storage/project_db.h"
#include "storage/system_db.h"
#include "support/temp_folder.h"

// The standalone dialog's drawing colours: what the load selects, what Apply
// and Set as defaults store, Restore defaults, and the refresh after Apply.
namespace korvalo::options::test {
namespace {

using forms::testing::UserClick;

class RecordingHost : public OptionsHost {
 public:
  void SetEditorTopMost(bool) override {}
  // Reads the row from whatever ProjectPath names at the moment of the call, so a test can prove
  // the colour codes were already written when the program was told to take them up.
  void ProjectSettingsStored() override { stored.push_back(ReadRaw(Program().ProjectPath)); }
  // The row as it stood when the program was asked to take it up.
  std::vector<RawRow> stored;
};

class ColourFramesTest : public ::testing::Test {
 protected:
  // The edition is set before the system database is built so the database is built for
  // Standalone; ProgramFolder points at the temporary folder so FileBesideProgram resolves inside
  // it. The ASSERT stops the test before a dialog is made on a database that failed to open.
  void SetUp() override {
    ResetProgramState();
    SetEdition(Edition::Standalone);
    Program().ProgramFolder = dir.Path();
    BuildSystemDatabase(FileBesideProgram(SystemDatabaseName(Edition::Standalone)), Edition::Standalone);
    ASSERT_TRUE(OpenSystemDatabase());
    dialog = std::make_unique<FrmSetting>(host);
  }
  // Unload runs only on a loaded dialog; the edition is left at A2004 for the tests that follow.
  void TearDown() override {
    if (dialog->Loaded()) dialog->Unload();
    dialog.reset();
    ResetProgramState();
    SetEdition(Edition::A2004);
  }
  // The folder is passed with a trailing slash, and ProjectPath is pointed at the new file so
  // ShowForProject loads it.
  std::string NewProject(const std::string& name) {
    EXPECT_TRUE(CreateProjectDatabase(dir.Path() + "/", name, ""));
    Program().ProjectPath = dir.File(name + ".kvx");
    return Program().ProjectPath;
  }
  // A file holding only a settings table of the given fields, with one row.
  std::string SettingsFile(const std::string& name, const dao::TableDef& table) {
    const std::string path = dir.File(name);
    dao::Database db = dao::Database::Create(path, schema::kDatabaseLocale);
    db.CreateTable(table);
    // The insert names no colour fields, so any colour column the table keeps takes the table's
    // default for this row.
    db.Execute("INSERT INTO tblSetting (txtBearing, txtArc, txtChord, txtRadius, ErrDecimal, AutoCADFile, UnitFeet) "
               "VALUES (1, 2, 3, 4, 2, '', 1)");
    return path;
  }
  // Apply, which tells once that the file cannot take the colours.
  void ApplyTellingTheColourCannotBeSet() {
    forms::testing::PromptScript script;
    // Queued once; Pending() of 0 afterwards shows Apply raised this exact box.
    script.ExpectMsgBox(
        "This project keeps no drawing colours, so the colour chosen here was not stored. A colour chosen in the "
        "View menu holds for this session.",
        forms::vbOKOnly, forms::vbOK, "Warning");
    UserClick(dialog->cmdApply);
    EXPECT_EQ(script.Pending(), 0);
  }
  // Index of the first checked back-colour option of the four, or -1 when none is checked.
  int SelectedBack() {
    for (int i = 0; i < 4; ++i) {
      if (dialog->optBackColor(i).Value()) return i;
    }
    return -1;
  }
  int SelectedFore() {
    for (int i = 0; i < 5; ++i) {
      if (dialog->optForeColor(i).Value()) return i;
    }
    return -1;
  }

  TempFolder dir;
  RecordingHost host;
  std::unique_ptr<FrmSetting> dialog;
};

TEST_F(ColourFramesTest, FramesStandBetweenTheDirectionFrameAndTheBoxes) {
  FrmSetting& d = *dialog;
  EXPECT_EQ(d.frameBackColor.Top(), 3120);
  EXPECT_EQ(d.frameForeColor.Top(), 3680);
  EXPECT_EQ(d.optBackColor(3).Left(), 3120);
  EXPECT_EQ(d.optForeColor(4).Width(), 975);
  EXPECT_EQ(d.optForeColor(4).Caption(), "Original");
  EXPECT_EQ(d.optBackColor(2).Caption(), "");
  EXPECT_EQ(d.optBackColor(2).BackColor(), forms::vbYellow);
  // Tab order runs from the bearing options into the back colours, then the fore colours, then the
  // degree-symbol box.
  EXPECT_EQ(d.optBearing(1).TabIndex() + 1, d.optBackColor(0).TabIndex());
  EXPECT_EQ(d.optBackColor(3).TabIndex() + 1, d.optForeColor(0).TabIndex());
  EXPECT_EQ(d.optForeColor(4).TabIndex() + 1, d.txtDegreeSymbol.TabIndex());
}

TEST_F(ColourFramesTest, LoadSelectsTheStoredColours) {
  struct Case {
    const char* back;
    const char* fore;
    int backOption, foreOption;
  };
  // Back codes 0 to 3 select the option of the same index; fore codes 14, 7, 2, 5 select options 0
  // to 3 and 256 selects "Original". Anything else, or NULL, falls back to back option 0 and fore
  // option 4, e.g. back 4 gives 0 and fore 3 gives 4.
  const Case cases[] = {
      {"0", "14", 0, 0}, {"1", "7", 1, 1}, {"2", "2", 2, 2},       {"3", "5", 3, 3},
      {"2", "256", 2, 4}, {"4", "3", 0, 4}, {"NULL", "NULL", 0, 4}, {"-1", "1", 0, 4},
  };
  const std::string project = NewProject("Lots");
  for (const Case& c : cases) {
    // The codes are spliced in unquoted, so "NULL" writes an SQL null rather than a string.
    ExecRaw(project, std::string("UPDATE tblSetting SET BackColor = ") + c.back + ", ForeColor = " + c.fore);
    ASSERT_TRUE(dialog->ShowForProject());
    EXPECT_EQ(SelectedBack(), c.backOption) << c.back;
    EXPECT_EQ(SelectedFore(), c.foreOption) << c.fore;
    EXPECT_TRUE(dialog->frameBackColor.Visible());
    // Loading the stored colours does not count as a change.
    EXPECT_FALSE(dialog->cmdApply.Enabled());
    dialog->Unload();
  }
}

TEST_F(ColourFramesTest, ApplyStoresTheCodesBeforeTheProgramTakesThemUp) {
  const std::string project = NewProject("Lots");
  ASSERT_TRUE(dialog->ShowForProject());
  UserClick(dialog->optBackColor(2));
  EXPECT_TRUE(dialog->cmdApply.Enabled());
  UserClick(dialog->optForeColor(0));
  UserClick(dialog->cmdApply);
  // One snapshot holding the new codes: option 2 stored as 2, fore option 0 stored as 14.
  ASSERT_EQ(host.stored.size(), 1u);
  EXPECT_EQ(host.stored[0].at("BackColor"), "2");
  EXPECT_EQ(host.stored[0].at("ForeColor"), "14");
  EXPECT_FALSE(dialog->cmdApply.Enabled());

  UserClick(dialog->optForeColor(4));
  UserClick(dialog->cmdApply);
  // "Original" is stored as code 256.
  EXPECT_EQ(ReadRaw(project).at("ForeColor"), "256");
}

TEST_F(ColourFramesTest, LinkedEditionFileStoresEverythingElseAndTellsOnce) {
  // The linked-edition table keeps neither colour field.
  const std::string path = SettingsFile("linked.kvx", schema::ProjectSettingTable(Edition::A2004));
  Program().ProjectPath = path;
  ASSERT_TRUE(dialog->ShowForProject());
  EXPECT_EQ(SelectedBack(), 0);
  EXPECT_EQ(SelectedFore(), 4);
  UserClick(dialog->optBackColor(3));
  UserClick(dialog->optForeColor(3));
  UserClick(dialog->chkAutoInvert);
  ApplyTellingTheColourCannotBeSet();
  // After the warning the options go back to what the file implies, the same 0 and 4 the load
  // showed.
  EXPECT_EQ(SelectedBack(), 0);
  EXPECT_EQ(SelectedFore(), 4);
  // The other setting is still stored, and the host is told once.
  EXPECT_EQ(ReadRaw(path).at("AutoInvert"), "1");
  EXPECT_EQ(host.stored.size(), 1u);
}

// A file without colour fields: Apply says nothing of colours unless one
// was changed, and then only of the one it cannot keep.
TEST_F(ColourFramesTest, ColoursAreToldOnlyWhenOneTheFileCannotKeepWasChanged) {
  struct Case {
    const char* what;
    const char* missing;  // the field the file lacks; null: both
    int back, fore;       // the options chosen
    bool told;
  };
  const Case cases[] = {
      {"no colour changed", nullptr, 0, 4, false},
      {"back colour changed", nullptr, 1, 4, true},
      {"fore colour changed", nullptr, 0, 2, true},
      {"a kept colour changed", "ForeColor", 2, 4, false},
      {"the lost colour changed", "ForeColor", 0, 1, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null missing field means the A2004 table, which lacks both colour fields; otherwise the
    // Standalone table with just that one field removed.
    dao::TableDef table = schema::ProjectSettingTable(c.missing ? Edition::Standalone : Edition::A2004);
    if (c.missing) std::erase_if(table.fields, [&](const dao::FieldDef& f) { return f.name == c.missing; });
    // A new file per case, numbered, since each case needs a fresh row.
    const std::string path = SettingsFile("case" + std::to_string(n++) + ".kvx", table);
    Program().ProjectPath = path;
    ASSERT_TRUE(dialog->ShowForProject());
    // AutoInvert is toggled in every case so Apply always has something to store, even when no
    // colour changed.
    UserClick(dialog->chkAutoInvert);
    UserClick(dialog->optBackColor(c.back));
    UserClick(dialog->optForeColor(c.fore));
    if (c.told) {
      ApplyTellingTheColourCannotBeSet();
    } else {
      forms::testing::PromptScript script;
      UserClick(dialog->cmdApply);
      // No prompt of any kind was shown.
      EXPECT_TRUE(script.Seen().empty());
    }
    EXPECT_EQ(ReadRaw(path).at("AutoInvert"), "1");
    dialog->Unload();
  }
}

// A file that holds one of the two colour fields stores that one and says
// the colour could not be set.
TEST_F(ColourFramesTest, AFileWithOneColourFieldStoresIt) {
  for (const char* kept : {"BackColor", "ForeColor"}) {
    SCOPED_TRACE(kept);
    dao::TableDef table = schema::ProjectSettingTable(Edition::Standalone);
    const std::string missing = std::string(kept) == "BackColor" ? "ForeColor" : "BackColor";
    std::erase_if(table.fields, [&](const dao::FieldDef& f) { return f.name == missing; });
    const std::string path = SettingsFile(std::string(kept) + ".kvx", table);
    Program().ProjectPath = path;
    ASSERT_TRUE(dialog->ShowForProject());
    UserClick(dialog->optBackColor(2));
    UserClick(dialog->optForeColor(3));
    ApplyTellingTheColourCannotBeSet();
    // Back option 2 stores 2 and fore option 3 stores 5, the same codes the load maps back.
    EXPECT_EQ(ReadRaw(path).at(kept), std::string(kept) == "BackColor" ? "2" : "5");
    dialog->Unload();
  }
}

TEST_F(ColourFramesTest, DefaultsCarryTheColoursToAnotherProject) {
  NewProject("A");
  ASSERT_TRUE(dialog->ShowForProject());
  UserClick(dialog->optBackColor(1));
  UserClick(dialog->optForeColor(2));
  // Set as defaults, so the next new project starts from back 1 and fore 2.
  UserClick(dialog->cmdAsDefault);
  dialog->Unload();

  NewProject("B");
  ASSERT_TRUE(dialog->ShowForProject());
  // B was made from the new defaults; put it back to white and "Original".
  UserClick(dialog->optBackColor(0));
  UserClick(dialog->optForeColor(4));
  // Restore defaults reselects the stored defaults and, since they differ from what is shown,
  // enables Apply.
  UserClick(dialog->cmdDefault);
  EXPECT_EQ(SelectedBack(), 1);
  EXPECT_EQ(SelectedFore(), 2);
  EXPECT_TRUE(dialog->cmdApply.Enabled());
}


// As the user sees the dialog: every caption whole in the font its control
// shows it in (the frames' bold captions included), in both layouts, and
// each colour swatch filled with its colour.
TEST_F(ColourFramesTest, EveryCaptionFitsAndEachSwatchShowsItsColour) {
  NewProject("Lots");
  for (const Edition edition : {Edition::A2004, Edition::Standalone}) {
    SCOPED_TRACE(static_cast<int>(edition));
    SetEdition(edition);
    FrmSetting d(host);
    ASSERT_TRUE(d.ShowForProject());
    // Pending events are processed first so the controls are laid out before their captions are
    // measured.
    forms::DoEvents();
    int frames = 0;
    for (forms::Control* c : forms::testing::ControlsOf(d)) {
      if (!c->IsEffectivelyVisible()) continue;
      const std::optional<forms::testing::CaptionFit> fit = forms::testing::MeasureCaption(*c);
      // Controls with no caption to measure are skipped.
      if (!fit) continue;
      if (dynamic_cast<forms::Frame*>(c)) ++frames;
      EXPECT_LE(fit->textPx, fit->roomPx) << c->Name() << "(" << c->Index() << ") \"" << fit->text << "\" needs "
                                          << fit->textPx << " pixels, has " << fit->roomPx;
    }
    // The Standalone layout must show at least two more captioned frames than the linked one.
    EXPECT_GE(frames, edition == Edition::Standalone ? 8 : 6);
    if (edition == Edition::Standalone) {
      const struct {
        forms::OptionButton& swatch;
        QColor colour;
      } swatches[] = {{d.optBackColor(2), QColor(255, 255, 0)},
                      {d.optBackColor(3), QColor(0, 0, 255)},
                      {d.optForeColor(1), QColor(0, 0, 0)}};
      for (const auto& s : swatches) {
        ASSERT_NE(s.swatch.Widget(), nullptr);
        // The swatch is rendered to an image; the centre and the pixel at (1,1) must both be the
        // swatch colour, so the fill covers the corner outside the round indicator too.
        const QImage image = s.swatch.Widget()->grab().toImage();
        // The middle, and the corner outside the circle.
        for (const QPoint p : {QPoint(image.width() / 2, image.height() / 2), QPoint(1, 1)}) {
          EXPECT_EQ(image.pixelColor(p).name().toStdString(), s.colour.name().toStdString())
              << s.swatch.Name() << "(" << s.swatch.Index() << ") at " << p.x() << "," << p.y();
        }
      }
    }
    d.Unload();
  }
}

}  // namespace
}  // namespace korvalo::options::test
