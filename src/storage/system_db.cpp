/*
 * Opens and reads the program's system database. It holds a one-row tblSetting of program-wide
 * flags and defaults, the recent-project list and the credits. OpenSystemDatabase opens it
 * exclusively, keeps the handle in Program().SystemDb and turns each failure number into a message
 * for the user. The other operations open it by path through OpenSystemDatabaseByPath, which
 * reuses the held handle only for shared opens while a StartUpReads object exists.
 * BuildSystemDatabase creates a new file with its tables, one settings row of defaults and the
 * credit rows, all in one transaction.
 */
#include "storage/system_db.h"

#include <fcntl.h>
#include <unistd.h>

#include "storage/first_row.h"
#include "storage/messages.h"
#include "storage/program_state.h"
#include "storage/project_settings.h"
#include "storage/schema.h"
#include "storage/viewer_settings.h"

namespace korvalo {
namespace {

constexpr const char* kOpenSystemDbError = "Open system DB error!";
// Positions in the system database's tblSetting, used by SetDefaultAt; they differ from the
// project row's setting:: positions.
constexpr int kPosUnitFeet = 4;
constexpr int kPosBearing = 21;

// The number of live StartUpReads objects; while it is above zero, shared opens may reuse the held
// handle.
int g_startUpReads = 0;

}  // namespace

const char* SystemDatabaseName(Edition edition) {
  // Any edition other than Standalone uses the second name.
  return edition == Edition::Standalone ? "KorvaloPro.zrq" : "Korvalo.zrq";
}

std::string SystemDatabasePath() { return FileBesideProgram(SystemDatabaseName(CurrentEdition())); }

std::string SystemDatabaseUnusableText(int errorNumber) {
  const std::string path = SystemDatabasePath();
  const std::string folder = Program().ProgramFolder;
  // A refused open is reported as missing read permission, without checking the folder.
  if (errorNumber == dao::err::kCannotOpen) {
    return "Korvalo is not allowed to read its system database " + path +
           ".\nThis program cannot continue.  Please ask your administrator to allow you to read and write it.";
  }
  // AT_EACCESS checks with the effective user and group IDs. A folder the process cannot write in
  // gives the lock-folder message.
  if (!folder.empty() && ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
    return "Korvalo cannot write in its program folder " + folder +
           ", where it keeps the lock of its system database.\nThis program cannot continue.  Please ask your "
           "administrator to allow you to write in that folder.";
  }
  // Reached when the program folder is writable, or when its path is empty.
  return "Korvalo's system database " + path +
         " could not be read or written on the disk.\nThis program cannot continue.  Please check the disk.";
}

bool OpenSystemDatabase() {
  try {
    dao::OpenOptions options;
    // Opened exclusively, so a second instance fails with kExclusiveElsewhere and gets the
    // one-instance message.
    options.exclusive = true;
    options.connect = std::string(";Pwd=") + kSystemDatabasePassword;
    // The held handle is what FillCredits and OpenSystemDatabaseByPath reuse later.
    Program().SystemDb = dao::Database::Open(SystemDatabasePath(), options);
    return true;
  } catch (const dao::DaoError& e) {
    if (e.Number() == dao::err::kExclusiveElsewhere) {
      Notify(
          "The database is already opened by another instance of Korvalo.\n"
          "The single-user version can only be used by one instance at a time.",
          MessageIcon::Critical);
    } else if (e.Number() == dao::err::kLocked) {
      // Another program is writing the file: nothing is wrong with it.
      Notify(
          "Korvalo's system database is in use by another program.\n"
          "Please close that program and start Korvalo again.",
          MessageIcon::Critical);
    } else if (e.Number() == dao::err::kDiskError || e.Number() == dao::err::kCannotOpen) {
      // The file may well be intact: what fails is the folder or the right
      // to use it, which a re-install does not mend.
      Notify(SystemDatabaseUnusableText(e.Number()), MessageIcon::Critical);
    } else {
      Notify(
          "Korvalo could not find the database or it has become corrupted.\n"
          "This program cannot continue.  Please re-install Korvalo.",
          MessageIcon::Critical);
    }
    return false;
  }
}

// The constructor and destructor keep the counter balanced, so reuse ends when the last object
// goes out of scope.
StartUpReads::StartUpReads() { ++g_startUpReads; }
StartUpReads::~StartUpReads() { --g_startUpReads; }

dao::Database OpenSystemDatabaseByPath(bool exclusive) {
  const std::optional<dao::Database>& held = Program().SystemDb;
  // Reuse needs four things: a shared request, a live StartUpReads, an open held handle, and that
  // handle still at the current path. An exclusive request always opens anew.
  if (!exclusive && g_startUpReads > 0 && held && held->IsOpen() && held->Path() == SystemDatabasePath()) {
    return *held;
  }
  dao::OpenOptions options;
  options.exclusive = exclusive;
  return dao::Database::Open(SystemDatabasePath(), options);
}

void SaveAutoName(bool value) {
  try {
    dao::Database db = OpenSystemDatabaseByPath(false);
    detail::WriteFirstRow(db, "tblSetting", "AutoName", value);
  } catch (const dao::DaoError&) {
    Notify(kGeneralErrorMessage);
  }
}

bool LoadAutoName() {
  try {
    dao::Database db = OpenSystemDatabaseByPath(false);
    // On failure the user is told, and the result is false, the same as a stored false.
    return dao::AsBool(detail::ReadFirstRow(db, "tblSetting", "AutoName"));
  } catch (const dao::DaoError&) {
    Notify(kGeneralErrorMessage);
    return false;
  }
}

bool TakeFirstRunFlag() {
  // Starts true, so a failed read still counts as a first run.
  bool result = true;
  try {
    dao::Database db = OpenSystemDatabaseByPath(false);
    result = dao::AsBool(detail::ReadFirstRow(db, "tblSetting", "Demo"));
    // The flag is cleared as it is taken, so later successful reads return false.
    if (result) detail::WriteFirstRow(db, "tblSetting", "Demo", false);
  } catch (const dao::DaoError&) {
    Notify(kOpenSystemDbError);
  }
  return result;
}

bool VideoPromptWanted() {
  // A failed read also asks for the video prompt.
  bool result = true;
  try {
    dao::Database db = OpenSystemDatabaseByPath(false);
    result = dao::AsBool(detail::ReadFirstRow(db, "tblSetting", "DemoMenu"));
  } catch (const dao::DaoError&) {
    Notify(kOpenSystemDbError);
  }
  return result;
}

void StopVideoPrompt() {
  try {
    dao::Database db = OpenSystemDatabaseByPath(false);
    detail::WriteFirstRow(db, "tblSetting", "DemoMenu", false);
  } catch (const dao::DaoError&) {
    Notify(kOpenSystemDbError);
  }
}

void FillCredits(std::string& text) {
  // Works only on the handle OpenSystemDatabase holds; without an open handle, text is left
  // unchanged.
  if (!Program().SystemDb || !Program().SystemDb->IsOpen()) return;
  dao::Database& db = *Program().SystemDb;
  try {
    dao::Recordset contributions =
        db.OpenRecordset("SELECT DISTINCT Contribution FROM tblCredits", dao::RecordsetType::Snapshot);
    if (contributions.Eof()) return;
    for (contributions.MoveFirst(); !contributions.Eof(); contributions.MoveNext()) {
      std::string contribution;
      try {
        contribution = dao::AsText(contributions.Get(0));
      } catch (const dao::DaoError&) {
        // A contribution that cannot be read as text is skipped together with its names.
        continue;
      }
      // Each contribution becomes a heading followed by its names, one per line after a tab. For
      // "Testing" with names A and B this adds "\nTesting\n\tA\n\tB\n".
      text += "\n" + contribution + "\n";
      try {
        // The contribution is bound as a parameter, not spliced into the SQL text.
        dao::Recordset names = db.OpenRecordset("SELECT Name from tblCredits WHERE Contribution = ?",
                                                dao::RecordsetType::Snapshot, {contribution});
        for (; !names.Eof(); names.MoveNext()) {
          dao::Value name = names.Get(0);
          // A null name gives an empty tabbed line and the list goes on.
          text += "\t" + (dao::IsNull(name) ? std::string() : dao::AsText(name)) + "\n";
        }
      } catch (const dao::DaoError&) {
      }
    }
  } catch (const dao::DaoError&) {
  }
}

namespace {
void SetDefaultAt(int position, bool value) {
  try {
    // The exclusive request never reuses the held handle; any failure only shows the warning.
    dao::Database db = OpenSystemDatabaseByPath(true);
    detail::WriteFirstRow(db, "SELECT * FROM tblSetting", position, value);
  } catch (const dao::DaoError&) {
    Notify("Couldn't change the default setting!", MessageIcon::None, "Warning");
  }
}
}  // namespace

void SetDefaultBearingMode(bool bearing) { SetDefaultAt(kPosBearing, bearing); }

// The stored field means feet, so the value is inverted: metric true is stored as false.
void SetDefaultMetric(bool metric) { SetDefaultAt(kPosUnitFeet, !metric); }

void BuildSystemDatabase(const std::string& path, Edition edition) {
  dao::Database db = dao::Database::Create(path, schema::kDatabaseLocale, true);
  // Tables, rows and password are all written inside this transaction, which is committed at the
  // end.
  dao::Transaction tx(db);
  db.CreateTable(schema::SystemSettingTable(edition));
  db.CreateTable(schema::RecentProjectTable());
  db.CreateTable(schema::CreditsTable());

  dao::Recordset rs = db.OpenRecordset("tblSetting");
  rs.AddNew();
  // Chord direction first, then arc length, chord and radius.
  rs.Set("txtBearing", std::int64_t{1});
  rs.Set("txtArc", std::int64_t{2});
  rs.Set("txtChord", std::int64_t{3});
  rs.Set("txtRadius", std::int64_t{4});
  rs.Set("unitfeet", true);
  rs.Set("SquareX", true);
  rs.Set("Minimize", false);
  rs.Set("AddAreaCheck", true);
  rs.Set("AutoInvert", false);
  rs.Set("TangentCheck", true);
  // The warning range starts at 5 degrees, 0 minutes and 0 seconds, and the tangent tolerance at
  // 30 seconds; both are read back as degree, minute and second parts.
  rs.Set("WarningRanged", std::int64_t{5});
  rs.Set("WarningRangem", std::int64_t{0});
  rs.Set("WarningRanges", std::int64_t{0});
  rs.Set("TangentToleranced", std::int64_t{0});
  rs.Set("TangentTolerancem", std::int64_t{0});
  rs.Set("TangentTolerances", std::int64_t{30});
  rs.Set("Decimal", std::int64_t{2});
  rs.Set("Tolerance", 0.05);
  rs.Set("AutoName", true);
  rs.Set("ToolTipOn", true);
  rs.Set("Demo", true);
  rs.Set("Bearing", true);
  rs.Set("DegreeSymbol", std::string("%%D"));
  rs.Set("DemoMenu", true);
  if (edition == Edition::Standalone) {
    // White paper, the drawing in its own colours: both among the colours
    // the menus and the options offer.
    rs.Set("BackColor", std::int64_t{0});
    rs.Set("ForeColor", std::int64_t{kForeOriginal});
  }
  rs.Update();

  dao::Recordset credits = db.OpenRecordset("tblCredits");
  const std::pair<const char*, const char*> rows[] = {
      {"Design and programming", "The Korvalo development team"},
      {"Surveying advice", "Licensed land surveyors of our user group"},
      {"Testing", "The Korvalo development team"},
      {"Testing", "Our beta testers' panel"},
  };
  for (const auto& [contribution, name] : rows) {
    credits.AddNew();
    credits.Set("Contribution", std::string(contribution));
    credits.Set("Name", std::string(name));
    credits.Update();
  }
  db.SetPassword(kSystemDatabasePassword);
  tx.Commit();
  db.Close();
}

}  // namespace korvalo
