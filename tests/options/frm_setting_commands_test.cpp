/*
 * Tests the project options dialog's command buttons, driven by simulated clicks, typing and menu
 * choices, and checked by reading a project's settings row or the system database's defaults row
 * with SQLite afterwards. Each test builds real project files with NewProject or OldProject and
 * may change their rows behind the program's back with ExecRaw. It then makes one current with
 * OpenProject before opening the dialog through the editor's menu with ShowDialog. Message boxes a
 * click must raise are scripted on prompts before that click, and Pending() of 0 afterwards proves
 * each was shown.
 */
#include "editor/project_events.h"
#include "options_fixture.h"

// Apply, OK, Cancel, Set as defaults and Restore defaults, with the project
// row and the program defaults' row read back with SQLite after each step.
namespace korvalo::options::test {
namespace {

using namespace forms;
using forms::testing::UserChooseMenu;
using forms::testing::UserClick;
using forms::testing::UserClose;
using forms::testing::UserType;

// Title expected on every warning box in these tests.
constexpr const char* kWarning = "Warning";

// The row starts with the opposite of each value the test then clicks, so each expected value
// proves a write rather than a value left in place; ToolTipOn is never touched and must stay 1.
TEST_F(OptionsTest, ApplyStoresEveryValueAndTheEditorShowsItAtOnce) {
  const std::string project = NewProject("Lots");
  ExecRaw(project,
          "UPDATE tblSetting SET UnitFeet = 1, SquareX = 1, ErrDecimal = 2, Bearing = 1, Minimize = 0, "
          "AddAreaCheck = 0, AutoInvert = 0, TangentCheck = 0, ToolTipOn = 1");
  OpenProject(project);
  FrmSetting& d = ShowDialog();
  // Index 1 of optFeet is metres, so UnitFeet is expected to become 0.
  UserClick(d.optFeet(1));
  UserClick(d.optSquareMeters(1));
  Retype(d.txtTolerance, "0.0100");
  Retype(d.txtErrDecimal, "3");
  UserClick(d.optBearing(1));
  Retype(d.txtDegreeSymbol, "%d");
  // Each of the four boxes flips from the stored 0, so each field is expected to become 1.
  for (CheckBox* box : {&d.chkMini, &d.chkCurveOpt, &d.chkAutoInvert, &d.chkTangent}) UserClick(*box);
  Retype(d.txtWarning(0), "6");
  // An emptied box is stored as 0 but its text is left empty, unlike the tolerance, which is shown
  // again as the stored 0.01 after Apply.
  Retype(d.txtWarning(1), "");
  Retype(d.txtTangentTolerance(2), "45");
  UserClick(d.cmdApply);

  const RawRow row = ReadRaw(project);
  const std::map<std::string, std::string> expected = {
      {"UnitFeet", "0"},      {"SquareX", "0"},         {"ClosureTolerance", "0.01"}, {"ErrDecimal", "3"},
      {"Bearing", "0"},       {"DegreeSymbol", "%d"},   {"Minimize", "1"},            {"AddAreaCheck", "1"},
      {"AutoInvert", "1"},    {"TangentCheck", "1"},    {"WarningRanged", "6"},       {"WarningRangem", "0"},
      {"WarningRanges", "0"}, {"TangentTolerances", "45"}, {"ToolTipOn", "1"},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(row.at(field), value) << field;
  EXPECT_EQ(d.txtTolerance.Text(), "0.01");
  EXPECT_EQ(d.txtWarning(1).Text(), "");
  // A successful Apply disables Apply and leaves the dialog open.
  EXPECT_FALSE(d.cmdApply.Enabled());
  EXPECT_TRUE(d.Loaded());

  // The program works with the new settings at once.
  EXPECT_EQ(Program().ProjectSettings.ErrDecimal, 3);
  // Index 1 of optBearing is azimuth mode: Bearing is stored as 0 and the editor's label reads
  // "Azimuth".
  EXPECT_FALSE(Program().ProjectSettings.Bearing);
  EXPECT_EQ(editor->lblBearing.Caption(), "Azimuth");
  EXPECT_TRUE(editor->mnuAutoInvert.Checked());
  EXPECT_FALSE(editor->cmdAutoInverse.Enabled());
}

// The closure label follows ErrDecimal: 0.1234 shows as 0.12 with the new project's 2 decimals and
// as 0.123 once 3 is applied.
TEST_F(OptionsTest, ApplyRecomputesTheParcelWithTheNewDecimals) {
  OpenProject(NewProject("Lots"));
  // A square whose east side is a little long: closure 0.1234.
  EnterSquare("100.1234");
  ASSERT_EQ(editor->lblClosure.Caption(), "0.12");
  FrmSetting& d = ShowDialog();
  Retype(d.txtErrDecimal, "3");
  UserClick(d.cmdApply);
  EXPECT_EQ(editor->lblClosure.Caption(), "0.123");
}

TEST_F(OptionsTest, EmptyBoxesStoreZeroAndShowZeroForTheTolerance) {
  const std::string project = NewProject("Lots");
  // TangentCheck on keeps the tangential boxes enabled, so they can be focused and emptied.
  ExecRaw(project, "UPDATE tblSetting SET TangentCheck = 1");
  OpenProject(project);
  FrmSetting& d = ShowDialog();
  for (TextBox* box : {&d.txtTolerance, &d.txtErrDecimal, &d.txtWarning(0), &d.txtWarning(1), &d.txtWarning(2),
                       &d.txtTangentTolerance(0), &d.txtTangentTolerance(1), &d.txtTangentTolerance(2)}) {
    Retype(*box, "");
  }
  UserClick(d.cmdApply);
  const RawRow row = ReadRaw(project);
  // SQLite returns the stored real zero as the text "0.0", while the box shows "0".
  EXPECT_EQ(row.at("ClosureTolerance"), "0.0");
  for (const char* field : {"ErrDecimal", "WarningRanged", "WarningRangem", "WarningRanges",
                            "TangentToleranced", "TangentTolerancem", "TangentTolerances"}) {
    EXPECT_EQ(row.at(field), "0") << field;
  }
  EXPECT_EQ(d.txtTolerance.Text(), "0");
}

// Area choice 0 selects square units, so SquareX is stored as 1 minus the area index: feet with
// acres, case {0, 1}, stores UnitFeet 1 and SquareX 0.
TEST_F(OptionsTest, AreaOptionStoredIsThatOfTheSelectedUnit) {
  const struct {
    int unit;  // 0 feet, 1 metres
    int area;  // 0 square feet or metres, 1 acres or hectares
    const char* unitFeet;
    const char* squareX;
  } cases[] = {{0, 1, "1", "0"}, {1, 0, "0", "1"}, {0, 0, "1", "1"}, {1, 1, "0", "0"}};
  const std::string project = NewProject("Lots");
  OpenProject(project);
  for (const auto& c : cases) {
    for (int storedFeet : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.unit) + "/" + std::to_string(c.area) + " stored feet " +
                   std::to_string(storedFeet));
      // The area options loaded hold the opposite choice; the unit clicked
      // may be the one selected already.
      ExecRaw(project, "UPDATE tblSetting SET UnitFeet = " + std::to_string(storedFeet) +
                           ", SquareX = " + std::to_string(c.area));
      FrmSetting& d = ShowDialog();
      UserClick(d.optFeet(c.unit));
      // The area option group belongs to the unit: acres options for feet, hectares options for
      // metres.
      UserClick((c.unit == 0 ? d.optSquareAcres : d.optSquareMeters)(c.area));
      // OK closes the dialog, so the next pass opens it again through the menu.
      UserClick(d.cmdOK);
      EXPECT_FALSE(d.Loaded());
      const RawRow row = ReadRaw(project);
      EXPECT_EQ(row.at("UnitFeet"), c.unitFeet);
      EXPECT_EQ(row.at("SquareX"), c.squareX);
    }
  }
}

TEST_F(OptionsTest, OkCancelAndTheCloseBoxWriteOnlyUnsavedChangesOfOk) {
  const std::string project = NewProject("Lots");
  OpenProject(project);
  const struct {
    const char* name;
    bool change;
    int close;  // 0 OK, 1 Cancel, 2 close box
    bool written;
  } cases[] = {
      {"OK without a change", false, 0, false},
      {"OK after a change", true, 0, true},
      {"Cancel after a change", true, 1, false},
      {"close box after a change", true, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog is opened before the row is changed, so it holds the old ErrDecimal of 2.
    FrmSetting& d = ShowDialog();
    // Changed behind the dialog's back: a write of the dialog's values
    // would put the shown 2 back.
    ExecRaw(project, "UPDATE tblSetting SET ErrDecimal = 5, Minimize = 0");
    if (c.change) UserClick(d.chkMini);
    if (c.close == 0) UserClick(d.cmdOK);
    if (c.close == 1) UserClick(d.cmdCancel);
    if (c.close == 2) UserClose(d);
    EXPECT_FALSE(d.Loaded());
    const RawRow row = ReadRaw(project);
    // A write puts the dialog's 2 over the 5, so OK writes every value and not just the changed
    // box; OK without a change writes nothing.
    EXPECT_EQ(row.at("ErrDecimal"), c.written ? "2" : "5");
    EXPECT_EQ(row.at("Minimize"), c.written ? "1" : "0");
    // Puts ErrDecimal back to 2 before the next case opens the dialog; Minimize is reset by the
    // next case's update.
    ExecRaw(project, "UPDATE tblSetting SET ErrDecimal = 2");
  }
}

TEST_F(OptionsTest, ApplyOnAnOlderFileWarnsAndStoresEverythingElse) {
  // With 20 fields the table ends before Bearing, so neither Bearing nor DegreeSymbol can be
  // stored.
  const std::string project = OldProject("Old", 20);
  OpenProject(project);
  FrmSetting& d = ShowDialog();
  UserClick(d.optBearing(1));
  Retype(d.txtErrDecimal, "4");
  // Both warnings must be shown by the single Apply click; the scripted answers are OK.
  prompts
      .ExpectMsgBox("You are working on the project that was created by the Korvalo V1.5.3 or earlier. You can "
                    "only use the Bearing mode for this project.",
                    vbOKOnly, vbOK, kWarning)
      .ExpectMsgBox("You are working on the project that was created by the Korvalo V1.6.0 or earlier. You cannot "
                    "set the degree symbol. The default degree symbol is %%D.",
                    vbOKOnly, vbOK, kWarning);
  UserClick(d.cmdApply);
  EXPECT_EQ(prompts.Pending(), 0);
  // After the warnings the dialog turns back to Bearing mode and the default symbol, while the
  // ErrDecimal change is stored and used.
  EXPECT_TRUE(d.optBearing(0).Value());
  EXPECT_EQ(d.txtDegreeSymbol.Text(), "%%D");
  EXPECT_FALSE(d.cmdApply.Enabled());
  EXPECT_EQ(ReadRaw(project).at("ErrDecimal"), "4");
  EXPECT_EQ(Program().ProjectSettings.ErrDecimal, 4);
  EXPECT_TRUE(Program().ProjectSettings.Bearing);
  EXPECT_EQ(editor->lblBearing.Caption(), "Bearing");
}

TEST_F(OptionsTest, ApplyThatCannotWriteTellsAndLeavesTheDialogAsItWas) {
  const std::string project = NewProject("Lots");
  OpenProject(project);
  FrmSetting& d = ShowDialog();
  Retype(d.txtTolerance, "0.0100");
  const RawRow before = ReadRaw(project);
  {
    // The file and its folder stay read-only, with root dropped to an unprivileged user, until
    // this block ends; the permissions are back before the row is read again.
    ReadOnlyFile readOnly(dir.Path(), project);
    // Captures the message rather than scripting it, since it ends with the database engine's own
    // error text.
    CapturedPrompts shown;
    UserClick(d.cmdOK);
    ASSERT_EQ(shown.seen.size(), 1u);
    // rfind from position 0 can match only at the start, so this checks the fixed first line as a
    // prefix.
    EXPECT_EQ(shown.seen[0].text.rfind("The options could not be saved in the project " + project +
                                       ". Nothing was changed.\n", 0),
              0u)
        << shown.seen[0].text;
    EXPECT_EQ(shown.seen[0].title, kWarning);
  }
  EXPECT_TRUE(d.Loaded());
  EXPECT_TRUE(d.cmdApply.Enabled());
  // The typed text is kept as typed, not turned into the 0.01 a successful write shows.
  EXPECT_EQ(d.txtTolerance.Text(), "0.0100");
  EXPECT_EQ(ReadRaw(project), before);
}

TEST_F(OptionsTest, SetAsDefaultsSeedsNewProjectsAndRestoreDefaultsShowsThem) {
  const std::string first = NewProject("First");
  OpenProject(first);
  FrmSetting& d = ShowDialog();
  UserClick(d.lblOrder(1));
  // Moves the selected second cell back one place.
  UserClick(d.cmdBackward);  // Bearing, Chord, Arc, Radius
  UserClick(d.optFeet(1));
  Retype(d.txtErrDecimal, "4");
  Retype(d.txtTolerance, "0.25");
  UserClick(d.optBearing(1));
  Retype(d.txtDegreeSymbol, "%d");
  UserClick(d.chkTangent);
  const RawRow projectBefore = ReadRaw(first);
  const ProjectSettings settingsBefore = Program().ProjectSettings;
  // Set as defaults writes only the system database: the project row and ProjectSettings are
  // unchanged, and Apply stays enabled because nothing was applied to the project.
  UserClick(d.cmdAsDefault);  // no message

  // The defaults row uses its own field names (unitfeet, Decimal, Tolerance) for UnitFeet,
  // ErrDecimal and ClosureTolerance; each order field holds its cell's position, 1 to 4.
  RawRow defaults = ReadRaw(SystemPath());
  const std::map<std::string, std::string> expected = {
      {"txtBearing", "1"}, {"txtChord", "2"}, {"txtArc", "3"},        {"txtRadius", "4"},
      {"unitfeet", "0"},   {"Decimal", "4"},  {"Tolerance", "0.25"},  {"Bearing", "0"},
      {"DegreeSymbol", "%d"}, {"TangentCheck", "0"}};
  for (const auto& [field, value] : expected) EXPECT_EQ(defaults.at(field), value) << field;
  // Nothing else changes.
  EXPECT_EQ(ReadRaw(first), projectBefore);
  EXPECT_EQ(Program().ProjectSettings, settingsBefore);
  EXPECT_TRUE(d.cmdApply.Enabled());
  EXPECT_EQ(d.txtTolerance.Text(), "0.25");
  UserClick(d.cmdCancel);

  // A new project starts with the defaults.
  const std::string second = NewProject("Second");
  RawRow made = ReadRaw(second);
  EXPECT_EQ(made.at("txtArc"), "3");
  EXPECT_EQ(made.at("ErrDecimal"), "4");
  EXPECT_EQ(made.at("UnitFeet"), "0");

  // Another project shows them after Restore defaults, stores nothing, and
  // Cancel leaves its row.
  const std::string third = NewProject("Third");
  // Every field differs from the stored defaults, so each restored value is visible in the boxes.
  ExecRaw(third,
          "UPDATE tblSetting SET txtBearing = 1, txtRadius = 2, txtArc = 3, txtChord = 4, UnitFeet = 1, "
          "ErrDecimal = 1, ClosureTolerance = 0.5, Bearing = 1, DegreeSymbol = '%%D', TangentCheck = 1");
  OpenProject(third);
  const RawRow thirdBefore = ReadRaw(third);
  // The test goes on using d from the first ShowDialog, so it needs the same dialog object after
  // the close and reopen.
  ShowDialog();
  ASSERT_TRUE(d.frameTangential.Enabled());
  // Restore defaults fills the boxes from the system database and enables Apply, but writes
  // nothing until Apply or OK.
  UserClick(d.cmdDefault);
  EXPECT_TRUE(d.cmdApply.Enabled());
  EXPECT_EQ(Cells(), (std::array<std::string, 4>{"Bearing", "Chord", "Arc", "Radius"}));
  EXPECT_TRUE(d.optFeet(1).Value());
  // Choosing metres enables the metric area frame, and unchecking tangent checking disables the
  // tangential frame and its boxes.
  EXPECT_TRUE(d.frameSub(1).Enabled());
  EXPECT_EQ(d.txtErrDecimal.Text(), "4");
  EXPECT_EQ(d.txtTolerance.Text(), "0.25");
  EXPECT_TRUE(d.optBearing(1).Value());
  EXPECT_EQ(d.txtDegreeSymbol.Text(), "%d");
  EXPECT_EQ(d.chkTangent.Value(), vbUnchecked);
  EXPECT_FALSE(d.frameTangential.Enabled());
  EXPECT_FALSE(d.txtWarning(0).Enabled());
  EXPECT_EQ(ReadRaw(third), thirdBefore);
  UserClick(d.cmdCancel);
  EXPECT_EQ(ReadRaw(third), thirdBefore);
}

TEST_F(OptionsTest, RestoreDefaultsShowsAnUnsoundDefaultOrderAsTheShippedOne) {
  // The stored default order puts Bearing last.
  ExecRaw(SystemPath(), "UPDATE tblSetting SET txtArc = 1, txtChord = 2, txtRadius = 3, txtBearing = 4");
  const std::string project = NewProject("Lots");
  ExecRaw(project, "UPDATE tblSetting SET txtBearing = 1, txtRadius = 2, txtArc = 3, txtChord = 4");
  OpenProject(project);
  FrmSetting& d = ShowDialog();
  UserClick(d.cmdDefault);
  // The dialog shows Bearing, Arc, Chord, Radius instead, and Set as defaults then stores that
  // shown order.
  EXPECT_EQ(Cells(), (std::array<std::string, 4>{"Bearing", "Arc", "Chord", "Radius"}));
  UserClick(d.cmdAsDefault);
  const RawRow defaults = ReadRaw(SystemPath());
  EXPECT_EQ(defaults.at("txtBearing"), "1");
  EXPECT_EQ(defaults.at("txtArc"), "2");
}

// Refused boxes: a message naming the box, the focus there, nothing stored
// in either database, and OK leaves the dialog open.
TEST_F(OptionsTest, BoxesThatCannotBeStoredAreRefusedBeforeAnythingIsWritten) {
  // 400 nines exceed what the tolerance can store.
  const std::string fourHundredNines(400, '9');
  // Each case names the box through a function, because the dialog reference is taken again in
  // each pass.
  const struct {
    const char* name;
    std::function<TextBox&(FrmSetting&)> box;
    const char* typed;
    const char* message;
  } cases[] = {
      {"tolerance with two points", [](FrmSetting& d) -> TextBox& { return d.txtTolerance; }, "1.2.3",
       kToleranceRefused},
      {"tolerance of 400 digits", [](FrmSetting& d) -> TextBox& { return d.txtTolerance; },
       fourHundredNines.c_str(), kToleranceTooLarge},
      {"decimals above 16 bits", [](FrmSetting& d) -> TextBox& { return d.txtErrDecimal; }, "40000",
       kDecimalsRefused},
      {"warning degrees above 16 bits", [](FrmSetting& d) -> TextBox& { return d.txtWarning(0); }, "99999",
       kAngleRefused},
      {"tangent seconds above 16 bits", [](FrmSetting& d) -> TextBox& { return d.txtTangentTolerance(2); },
       "32768", kAngleRefused},
      {"empty degree symbol", [](FrmSetting& d) -> TextBox& { return d.txtDegreeSymbol; }, "",
       kDegreeSymbolRefused},
      {"degree symbol with a blank", [](FrmSetting& d) -> TextBox& { return d.txtDegreeSymbol; }, "% d",
       kDegreeSymbolRefused},
      {"degree symbol with a digit", [](FrmSetting& d) -> TextBox& { return d.txtDegreeSymbol; }, "%1",
       kDegreeSymbolRefused},
      {"degree symbol with a point", [](FrmSetting& d) -> TextBox& { return d.txtDegreeSymbol; }, ".",
       kDegreeSymbolRefused},
      {"degree symbol with a minute mark", [](FrmSetting& d) -> TextBox& { return d.txtDegreeSymbol; }, "'",
       kDegreeSymbolRefused},
      {"degree symbol with a second mark", [](FrmSetting& d) -> TextBox& { return d.txtDegreeSymbol; }, "\"",
       kDegreeSymbolRefused},
      {"degree symbol with a quadrant letter", [](FrmSetting& d) -> TextBox& { return d.txtDegreeSymbol; }, "%n",
       kDegreeSymbolRefused},
      {"four-character degree symbol", [](FrmSetting& d) -> TextBox& { return d.txtDegreeSymbol; }, "%%DD",
       kDegreeSymbolRefused},
  };
  const std::string project = NewProject("Lots");
  // TangentCheck on keeps the tangential boxes enabled so their text can be typed.
  ExecRaw(project, "UPDATE tblSetting SET TangentCheck = 1");
  OpenProject(project);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrmSetting& d = ShowDialog();
    Retype(c.box(d), c.typed);
    // Confirms the text was typed whole before any button is tried.
    ASSERT_EQ(c.box(d).Text(), c.typed);
    const RawRow projectBefore = ReadRaw(project);
    const RawRow defaultsBefore = ReadRaw(SystemPath());
    // Apply, Set as defaults and OK must each refuse the same text before either database is
    // written.
    for (CommandButton* button : {&d.cmdApply, &d.cmdAsDefault, &d.cmdOK}) {
      SCOPED_TRACE(button->Name());
      UserClick(d.cmdForward);  // focus elsewhere, Apply enabled
      prompts.ExpectMsgBox(c.message, vbOKOnly, vbOK, kWarning);
      UserClick(*button);
      EXPECT_EQ(prompts.Pending(), 0);
      EXPECT_TRUE(c.box(d).HasFocus());
      EXPECT_TRUE(d.Loaded());
      EXPECT_TRUE(d.cmdApply.Enabled());
      EXPECT_EQ(ReadRaw(project), projectBefore);
      EXPECT_EQ(ReadRaw(SystemPath()), defaultsBefore);
    }
    // Cancel closes the dialog so the next case opens it fresh.
    UserClick(d.cmdCancel);
  }
}

TEST_F(OptionsTest, SymbolsThatKeepDirectionsReadableAreStored) {
  const std::string project = NewProject("Lots");
  OpenProject(project);
  // Each accepted symbol is stored exactly as typed and used by the program.
  for (const char* symbol : {"%%d", "\u00B0", "#", "%d"}) {
    SCOPED_TRACE(symbol);
    FrmSetting& d = ShowDialog();
    Retype(d.txtDegreeSymbol, symbol);
    UserClick(d.cmdOK);
    EXPECT_EQ(ReadRaw(project).at("DegreeSymbol"), symbol);
    EXPECT_EQ(Program().ProjectSettings.DegreeSymbol, symbol);
  }
}

// The project roads raise Opened once another project is current.
TEST_F(OptionsTest, AnotherProjectOpenedMeanwhileIsShownBeforeAnythingIsApplied) {
  const std::string first = NewProject("First");
  // The first project's values differ from the second's, so the reload is visible in every box
  // checked.
  ExecRaw(first, "UPDATE tblSetting SET UnitFeet = 0, ErrDecimal = 4, Bearing = 0");
  const std::string second = NewProject("Second");
  ExecRaw(second,
          "UPDATE tblSetting SET UnitFeet = 1, ErrDecimal = 1, Bearing = 1, txtBearing = 1, txtRadius = 2, "
          "txtArc = 3, txtChord = 4");
  OpenProject(first);
  FrmSetting& d = ShowDialog();
  Retype(d.txtErrDecimal, "6");  // unsaved, dropped by the reload
  // Selects an order cell, which the reload clears to -1.
  UserClick(d.lblOrder(2));

  OpenProject(second);
  // The Opened event makes the open dialog reload from the now-current second project.
  editor::RaiseProjectEvent(editor::ProjectEvent::Opened);
  ASSERT_TRUE(d.Loaded());
  EXPECT_TRUE(d.optFeet(0).Value());
  EXPECT_EQ(d.txtErrDecimal.Text(), "1");
  EXPECT_TRUE(d.optBearing(0).Value());
  EXPECT_EQ(Cells(), (std::array<std::string, 4>{"Bearing", "Radius", "Arc", "Chord"}));
  EXPECT_EQ(d.SelectedOrderCell, -1);
  EXPECT_FALSE(d.cmdApply.Enabled());

  const RawRow firstBefore = ReadRaw(first);
  // Apply after the reload writes only the second project: its loaded values plus the one new
  // change.
  UserClick(d.chkMini);
  UserClick(d.cmdApply);
  EXPECT_EQ(ReadRaw(first), firstBefore);
  const RawRow row = ReadRaw(second);
  EXPECT_EQ(row.at("UnitFeet"), "1");
  EXPECT_EQ(row.at("ErrDecimal"), "1");
  EXPECT_EQ(row.at("txtRadius"), "2");
  EXPECT_EQ(row.at("Minimize"), "1");
}

// Another project's row, or the open project's after a menu stored a
// setting: a row the dialog cannot show closes it, so that Apply writes
// nothing the user has not seen.
TEST_F(OptionsTest, ARowThatCannotBeReadClosesTheDialog) {
  const std::string first = NewProject("First");
  // Runs once for each event, since both make the open dialog reload the current project's row.
  for (const editor::ProjectEvent event : {editor::ProjectEvent::Opened, editor::ProjectEvent::SettingsStored}) {
    SCOPED_TRACE(static_cast<int>(event));
    OpenProject(first);
    FrmSetting& d = ShowDialog();
    // Cleared here so that the true read at the end proves closing the dialog set the editor
    // topmost again.
    editor->SetTopMost(false);
    // No test step creates a project at this path, so its settings cannot be read.
    const std::string broken = dir.File("Broken.kvx");
    Program().ProjectPath = broken;
    {
      CapturedPrompts shown;
      editor::RaiseProjectEvent(event);
      ASSERT_EQ(shown.seen.size(), 1u);
      EXPECT_EQ(shown.seen[0].text.rfind("The settings of the project " + broken + " cannot be read.\n", 0), 0u)
          << shown.seen[0].text;
    }
    EXPECT_FALSE(d.Loaded());
    EXPECT_TRUE(editor->TopMost());

    // A closed dialog stays closed.
    Program().ProjectPath = first;
    // With a readable project current again, the event must not reopen the dialog.
    editor::RaiseProjectEvent(event);
    EXPECT_FALSE(d.Loaded());
  }
}

// The dialog is modeless: the editor's Options switches can be chosen while
// it is open. It shows what a switch stored, with nothing to apply, and
// keeps the user's unapplied change of another box.
TEST_F(OptionsTest, SwitchesChosenWhileTheDialogIsOpenAreShownAndNotWrittenBack) {
  // Pairs each editor Options menu item with the dialog box that shows the same field, both as
  // pointers to members.
  struct Case {
    Menu editor::FrmEditor::*item;
    CheckBox FrmSetting::*box;
    const char* field;
  };
  const Case cases[] = {
      {&editor::FrmEditor::mnuAutoInvert, &FrmSetting::chkAutoInvert, "AutoInvert"},
      {&editor::FrmEditor::mnuVerfyCurves, &FrmSetting::chkCurveOpt, "AddAreaCheck"},
      {&editor::FrmEditor::mnuVerfyTangent, &FrmSetting::chkTangent, "TangentCheck"},
      {&editor::FrmEditor::mnuMiniWindow, &FrmSetting::chkMini, "Minimize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A fresh project for each case, so earlier cases leave nothing in its row.
    const std::string project = NewProject(c.field);
    ExecRaw(project, "UPDATE tblSetting SET ErrDecimal = 3, Minimize = 0, AddAreaCheck = 0, AutoInvert = 0, "
                     "TangentCheck = 0");
    OpenProject(project);
    FrmSetting& d = ShowDialog();
    Menu& item = (*editor).*c.item;
    CheckBox& box = d.*c.box;
    ASSERT_EQ(box.Value(), vbUnchecked);

    // The menu writes the field at once; the dialog shows it but has nothing to apply.
    UserChooseMenu(item);
    ASSERT_EQ(ReadRaw(project).at(c.field), "1");
    EXPECT_EQ(box.Value(), vbChecked);
    // txtWarning(0) follows the tangent box, so it changes only in the TangentCheck case.
    EXPECT_EQ(d.txtWarning(0).Enabled(), d.chkTangent.Value() == vbChecked);
    EXPECT_FALSE(d.cmdApply.Enabled());
    // Applying another box's change must not write the box's old value over the menu's 1.
    Retype(d.txtErrDecimal, "2");
    UserClick(d.cmdApply);
    RawRow row = ReadRaw(project);
    EXPECT_EQ(row.at(c.field), "1");
    EXPECT_EQ(row.at("ErrDecimal"), "2");
    EXPECT_TRUE(item.Checked());

    // An unapplied change stays while the menu stores 0, and OK then writes both.
    Retype(d.txtErrDecimal, "4");
    UserChooseMenu(item);
    EXPECT_EQ(box.Value(), vbUnchecked);
    EXPECT_EQ(d.txtWarning(0).Enabled(), d.chkTangent.Value() == vbChecked);
    EXPECT_EQ(d.txtErrDecimal.Text(), "4");
    EXPECT_TRUE(d.cmdApply.Enabled());
    UserClick(d.cmdOK);
    row = ReadRaw(project);
    EXPECT_EQ(row.at(c.field), "0");
    EXPECT_EQ(row.at("ErrDecimal"), "4");
    EXPECT_FALSE(item.Checked());
  }
}

// The user's unapplied change of a box gives way to the same setting chosen
// from the menu afterwards: the box shows what is stored, the menu's tick.
// A change of another box after an Apply is kept: the dialog tells a menu's
// change from what Apply stored.
TEST_F(OptionsTest, TheMenuOverridesAnUnappliedChangeOfItsOwnBoxOnly) {
  const std::string project = NewProject("Lots");
  ExecRaw(project, "UPDATE tblSetting SET Minimize = 0, AutoInvert = 0");
  OpenProject(project);
  FrmSetting& d = ShowDialog();
  // An unapplied tick, then the menu stores 1 and 0 again: the box ends unchecked as stored.
  UserClick(d.chkMini);
  UserChooseMenu(editor->mnuMiniWindow);
  UserChooseMenu(editor->mnuMiniWindow);
  EXPECT_EQ(d.chkMini.Value(), vbUnchecked);
  EXPECT_FALSE(editor->mnuMiniWindow.Checked());

  // Applied as 1, then unticked without applying; the AutoInvert menu change must keep that
  // unapplied 0, so OK stores Minimize 0 and AutoInvert 1.
  UserClick(d.chkMini);
  UserClick(d.cmdApply);
  ASSERT_EQ(ReadRaw(project).at("Minimize"), "1");
  UserClick(d.chkMini);
  UserChooseMenu(editor->mnuAutoInvert);
  EXPECT_EQ(d.chkMini.Value(), vbUnchecked);
  EXPECT_EQ(d.chkAutoInvert.Value(), vbChecked);
  UserClick(d.cmdOK);
  const RawRow row = ReadRaw(project);
  EXPECT_EQ(row.at("Minimize"), "0");
  EXPECT_EQ(row.at("AutoInvert"), "1");
}

}  // namespace
}  // namespace korvalo::options::test
