/*
 * Tests how project settings are read from and written to a project file's tblSetting row. Each
 * test makes projects through the fixture, writes raw column values with Store, then calls
 * LoadProjectSettings and checks Program().ProjectSettings, Program().DrawingPath and the user
 * messages the fixture collects. Messages pile up across calls, so each case clears them before
 * loading. Failing loads and saves are expected to leave the in-memory settings as they were and
 * to add exactly one message.
 */
#include <array>
#include <filesystem>
#include <fstream>

#include "storage/project_settings.h"
#include "storage/schema.h"
#include "storage_fixture.h"

namespace korvalo {
namespace {

using ProjectSettingsTest = StorageTest;

// Runs one UPDATE with no WHERE clause, so every row of tblSetting gets the given comma-separated
// assignments. The database handle closes when it leaves scope, before the loader reopens the
// file.
void Store(const std::string& project, const std::string& assignments) {
  dao::Database db = dao::Database::Open(project);
  db.Execute("UPDATE tblSetting SET " + assignments);
}

TEST_F(ProjectSettingsTest, LoaderDerivesAnglesAndTrimsTheDegreeCode) {
  NewProject("A");
  Store(Program().ProjectPath,
        "WarningRanged = 5, WarningRangem = 0, WarningRanges = 0, TangentToleranced = 1, TangentTolerancem = 30, "
        "TangentTolerances = 36, DegreeSymbol = ' %d', Bearing = 0, ErrDecimal = 4, txtArc = 3, "
        "txtChord = 2");
  ASSERT_TRUE(LoadProjectSettings());
  const ProjectSettings& s = Program().ProjectSettings;
  EXPECT_DOUBLE_EQ(s.WarningRange, 5.0);
  // Degrees, minutes and seconds combine as 1 + 30/60 + 36/3600 = 1 + 0.5 + 0.01 = 1.51.
  EXPECT_DOUBLE_EQ(s.TangentTolerance, 1.51);
  // The leading space stored in ' %d' is trimmed away.
  EXPECT_EQ(s.DegreeSymbol, "%d");
  EXPECT_FALSE(s.Bearing);
  EXPECT_EQ(s.ErrDecimal, 4);
  EXPECT_EQ(s.ArcPos, 3);
  EXPECT_EQ(s.ChordPos, 2);
  // BearingPos, ClosureTolerance and UnitFeet are not in the UPDATE, so these values come from the
  // new project's own row.
  EXPECT_EQ(s.BearingPos, 1);
  EXPECT_DOUBLE_EQ(s.ClosureTolerance, 0.05);
  EXPECT_TRUE(s.UnitFeet);
  EXPECT_TRUE(messages.empty());
}

// Damaged or hand-edited arc-input positions: the shipped order is used, the
// user is told once, and the file keeps what it holds.
TEST_F(ProjectSettingsTest, UnsoundArcPositionsFallBackToTheShippedOrder) {
  struct Case {
    std::array<int, 4> stored;  // txtBearing, txtArc, txtChord, txtRadius; -1 for NULL
    bool sound;
  };
  // In the sound cases txtBearing is 1 and the four positions are distinct values from 1 to 4;
  // each unsound case breaks one of these.
  const Case cases[] = {
      {{1, 2, 3, 4}, true},
      {{1, 4, 2, 3}, true},
      {{1, 2, 2, 4}, false},   // two inputs on one slot
      {{2, 1, 3, 4}, false},   // the chord direction moved
      {{1, 2, 3, 5}, false},   // out of range
      {{1, 0, 3, 4}, false},
      {{1, -1, 3, 4}, false},  // missing
  };
  const char* const fields[] = {"txtBearing", "txtArc", "txtChord", "txtRadius"};
  NewProject("A");
  for (const Case& c : cases) {
    std::string assignments;
    // Builds the assignment list, for example "txtBearing = 1, txtArc = -1" becomes "txtArc =
    // NULL".
    for (std::size_t f = 0; f < 4; ++f) {
      if (f > 0) assignments += ", ";
      assignments += std::string(fields[f]) + " = " +
                     (c.stored[f] < 0 ? std::string("NULL") : std::to_string(c.stored[f]));
    }
    // Labels any failure with the assignments of the case being run.
    SCOPED_TRACE(assignments);
    messages.clear();
    Store(Program().ProjectPath, assignments);
    ASSERT_TRUE(LoadProjectSettings());
    const ProjectSettings& s = Program().ProjectSettings;
    if (c.sound) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(s.ArcPos, c.stored[1]);
      continue;
    }
    // Exactly one message is expected for each unsound load.
    EXPECT_EQ(Texts(), std::vector<std::string>{kUnsoundArcPositionsMessage});
    EXPECT_EQ((std::array<int, 4>{s.BearingPos, s.ArcPos, s.ChordPos, s.RadiusPos}),
              (std::array<int, 4>{1, 2, 3, 4}));
    // The stored row keeps what it holds.
    dao::Database db = dao::Database::Open(Program().ProjectPath);
    // The row is read back from disk to show that the loader fell back in memory only and did not
    // rewrite the stored positions.
    dao::Recordset rs = db.OpenRecordset("tblSetting", dao::RecordsetType::Snapshot);
    for (std::size_t f = 0; f < 4; ++f) {
      const dao::Value v = rs.Get(fields[f]);
      EXPECT_EQ(dao::IsNull(v) ? -1 : dao::AsLong(v), c.stored[f]) << fields[f];
    }
  }
}

TEST_F(ProjectSettingsTest, OlderFileWithoutDirectionFieldsWorksInBearingMode) {
  dao::TableDef table = schema::ProjectSettingTable(Edition::A2004);
  // Keeps only the first 20 columns, so the file lacks the Bearing and DegreeSymbol fields.
  table.fields.resize(20);  // before Bearing and DegreeSymbol
  Program().ProjectPath = dir.File("old.kvx");
  {
    dao::Database db = dao::Database::Create(Program().ProjectPath);
    db.CreateTable(table);
    // Only these four columns get values; every other column of the row is left to the table's
    // defaults.
    db.Execute("INSERT INTO tblSetting (txtArc, ErrDecimal, AutoCADFile, AutoInvert) VALUES (2, 3, '', 1)");
  }
  // Setting Bearing false first shows that the loader sets Bearing itself and does not keep a
  // value left from an earlier load.
  Program().ProjectSettings.Bearing = false;  // left by a project opened before
  ASSERT_TRUE(LoadProjectSettings());
  EXPECT_TRUE(Program().ProjectSettings.Bearing);
  // With the column absent, the degree code becomes "%%D".
  EXPECT_EQ(Program().ProjectSettings.DegreeSymbol, "%%D");
  EXPECT_EQ(Program().ProjectSettings.ErrDecimal, 3);
  EXPECT_TRUE(Program().ProjectSettings.AutoInvert);
}

TEST_F(ProjectSettingsTest, NothingLeaksFromTheProjectOpenedBefore) {
  const std::string a = NewProject("A");
  Store(a, "ErrDecimal = 4, AutoInvert = 1, TangentToleranced = 2");
  const std::string b = NewProject("B");
  // B's tolerance degrees are NULL, which tests that an empty field neither takes A's value nor
  // stops the fields after it from being read.
  Store(b, "TangentToleranced = NULL");
  Program().ProjectPath = a;
  ASSERT_TRUE(LoadProjectSettings());
  Program().ProjectPath = b;
  ASSERT_TRUE(LoadProjectSettings());
  EXPECT_EQ(Program().ProjectSettings.ErrDecimal, 2);  // B's own, not A's 4
  EXPECT_FALSE(Program().ProjectSettings.AutoInvert);
  // 30/3600 is 30 seconds of arc written as a fraction of a degree.
  EXPECT_DOUBLE_EQ(Program().ProjectSettings.TangentTolerance, 30 / 3600.0);
  EXPECT_TRUE(Program().ProjectSettings.ToolTipOn);  // fields after the empty one are read
}

TEST_F(ProjectSettingsTest, UnreadableSettingsRefuseTheOpenAndKeepTheState) {
  const std::string a = NewProject("A");
  Store(a, "ErrDecimal = 4");
  ASSERT_TRUE(LoadProjectSettings());
  // A copy of the state after a good load, so each refused load can be compared against it.
  const ProjectSettings before = Program().ProjectSettings;
  const std::string b = NewProject("B");
  // B keeps its table but has no row at all.
  dao::Database::Open(b).Execute("DELETE * FROM tblSetting");
  // C exists on disk but holds bytes that are not a database.
  std::ofstream(dir.File("C.kvx")) << "damaged";
  // The number of decimals the figures are rounded to: without it they would
  // silently round to whole units.
  const std::string d = NewProject("D");
  Store(d, "ErrDecimal = NULL");
  // Four kinds of failure: no row, a damaged file, no file, and a required field that is NULL.
  for (const std::string& path : {b, dir.File("C.kvx"), dir.File("missing.kvx"), d}) {
    messages.clear();
    Program().ProjectPath = path;
    EXPECT_FALSE(LoadProjectSettings()) << path;
    EXPECT_EQ(messages.size(), 1u) << path;
    EXPECT_EQ(Program().ProjectSettings, before);
  }
  messages.clear();
  Program().ProjectPath = d;
  EXPECT_FALSE(LoadProjectSettings());
  ASSERT_EQ(messages.size(), 1u);
  // The NULL ErrDecimal message names the field, so the user can tell which value was missing.
  EXPECT_NE(messages[0].text.find("ErrDecimal"), std::string::npos) << messages[0].text;
}

TEST_F(ProjectSettingsTest, DrawingPaths) {
  std::filesystem::create_directories(dir.File("maps"));
  std::ofstream(dir.File("maps/town.dwg")) << "";
  std::ofstream(dir.File("abs.dwg")) << "";
  const std::string fallback = dir.File("default.dwg");
  struct Case {
    std::string stored;
    std::string expected;
    bool message;
  };
  // A leading ".\" or "./" is resolved against the program folder, an absolute path is used as it
  // stands, and a path to a missing file falls back to default.dwg with a message.
  const Case cases[] = {
      {".\\maps\\town.dwg", dir.File("maps/town.dwg"), false},
      {"./maps/town.dwg", dir.File("maps/town.dwg"), false},
      {dir.File("abs.dwg"), dir.File("abs.dwg"), false},
      {"", "", false},  // no drawing: no message
      {dir.File("gone.dwg"), fallback, true},
      // Only a leading ".\" stands for the program folder.
      {dir.File("maps") + "\\.\\town.dwg", fallback, true},
  };
  NewProject("P");
  for (const Case& c : cases) {
    messages.clear();
    Store(Program().ProjectPath, "AutoCADFile = '" + c.stored + "'");
    ASSERT_TRUE(LoadProjectSettings()) << c.stored;
    EXPECT_EQ(Program().DrawingPath, c.expected) << c.stored;
    if (c.message) {
      EXPECT_EQ(Texts(), std::vector<std::string>{"Can't open the associated drawing: " + c.stored +
                                                  ". The default drawing will be opened. Please relocate the drawing."});
    } else {
      EXPECT_TRUE(messages.empty()) << c.stored;
    }
  }
  // After the leading ".\" the remaining backslashes become slashes, and the inner "." is kept as
  // written.
  EXPECT_EQ(ResolveDrawingPath(".\\a\\.\\b.dwg", "/prog/"), "/prog/a/./b.dwg");
  // Without a leading ".\" the path is returned unchanged, backslashes included.
  EXPECT_EQ(ResolveDrawingPath("x\\.\\b.dwg", "/prog"), "x\\.\\b.dwg");
}

TEST_F(ProjectSettingsTest, SwitchesStoreAtOnceAndStayPutOnFailure) {
  const std::string path = NewProject("A");
  ASSERT_TRUE(LoadProjectSettings());
  // ApplyProjectSwitch writes to the file at once; the reload further down shows both values were
  // stored.
  ASSERT_TRUE(ApplyProjectSwitch(ProjectSwitch::AutoInvert, true));
  ASSERT_TRUE(ApplyProjectSwitch(ProjectSwitch::MinimizeDuringGrab, true));
  EXPECT_TRUE(ProjectSwitchState(ProjectSwitch::AutoInvert));
  EXPECT_TRUE(Program().ProjectSettings.Minimize);
  ASSERT_TRUE(LoadProjectSettings());
  EXPECT_TRUE(Program().ProjectSettings.AutoInvert);
  EXPECT_TRUE(Program().ProjectSettings.Minimize);
  // A relative drawing path saves without a message even though "./b.dwg" does not exist.
  EXPECT_TRUE(SetProjectSetting(setting::kAutoCADFile, std::string("./b.dwg")));
  EXPECT_TRUE(messages.empty());

  // Failures: a position outside the row, a value the field cannot take, no
  // file. Each says what was not saved where, and why.
  EXPECT_FALSE(SetProjectSetting(40, true));
  // The doubled percent code is a value the DegreeSymbol field does not accept.
  EXPECT_FALSE(SetProjectSetting(setting::kDegreeSymbol, std::string("%%%%D")));
  Program().ProjectPath = dir.File("gone.kvx");
  EXPECT_FALSE(ApplyProjectSwitch(ProjectSwitch::VerifyTangentialCurves, false));
  // The failed switch keeps its earlier in-memory value.
  EXPECT_TRUE(Program().ProjectSettings.TangentCheck);
  const std::vector<std::string> told = Texts();
  ASSERT_EQ(told.size(), 3u);
  for (std::size_t i = 0; i < told.size(); ++i) {
    // The first two failures name project A; the third names the missing file.
    const std::string where = i < 2 ? path : dir.File("gone.kvx");
    const std::string head = "The setting could not be saved in the project " + where + ". Nothing was changed.\n";
    // Each message starts with the shared heading and adds a reason after it.
    EXPECT_EQ(told[i].rfind(head, 0), 0u) << told[i];
    EXPECT_GT(told[i].size(), head.size()) << told[i];
  }
}

}  // namespace
}  // namespace korvalo
