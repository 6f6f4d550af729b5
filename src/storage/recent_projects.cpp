/*
 * Keeps the recent-project list in the system database's tblRecentProject table. Each operation
 * opens the database through OpenSystemDatabaseByPath. Rows whose folder is the program-folder
 * mark are rewritten to the real program folder: either as they are read, or all at once in
 * FixSampleProjectFolders. AddRecentProject deletes earlier rows of the same file and then adds
 * one. AddNewRecentProject adds a row and then trims the oldest by AccessID; both work inside a
 * transaction. The caption helpers split a path at its last "/" with FileNameOf.
 */
#include "storage/recent_projects.h"

#include <filesystem>
#include <system_error>

#include "common/utf8.h"
#include "storage/messages.h"
#include "storage/program_state.h"
#include "storage/system_db.h"

namespace korvalo {
namespace {

constexpr const char* kNewestFirst = "SELECT * FROM tblRecentProject ORDER BY AccessID DESC";

// A stored folder that stands for the program folder.
bool IsProgramFolderMark(const std::string& folder) { return folder == "./" || folder == ".\\"; }

std::string ProgramFolderWithSlash() {
  std::string folder = Program().ProgramFolder;
  // A "/" is appended only when missing, so joining a file name always gives one separator.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Two paths name the same project file as the file system sees it: letter
// case counts (P3.kvx and p3.kvx are two files); "." and ".." steps and
// links do not.
bool SameProjectFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  // On an error, equivalent returns false, for example when either file does not exist, and the
  // lexical comparison below decides.
  if (fs::equivalent(a, b, error)) return true;
  // absolute plus lexically_normal removes "." and ".." steps, so "/p/a/../P3.kvx" matches
  // "/p/P3.kvx" even when the file is gone; the comparison stays case-sensitive.
  const fs::path pa = fs::absolute(fs::path(a), error).lexically_normal();
  const fs::path pb = fs::absolute(fs::path(b), error).lexically_normal();
  return pa == pb;
}

}  // namespace

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string(path);
  return std::string(path.substr(slash + 1));
}

std::string RecentProjectCaption(std::string_view folder, std::string_view name) {
  return utf8::Substr(folder, 0, 2) + "/.../" + std::string(name);
}

std::string ProjectPathCaption(std::string_view path) {
  const std::string name = FileNameOf(path);
  // The folder is the path minus its file name, with the trailing "/" kept. For "/home/Block
  // 7.kvx" it is "/home/", and the caption is "/h/.../Block 7.kvx".
  return RecentProjectCaption(path.substr(0, path.size() - name.size()), name);
}

void AddRecentProject(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::string folder = path.substr(0, path.size() - name.size());
  try {
    dao::Database db = OpenSystemDatabaseByPath(false);
    dao::Transaction trans(db);
    dao::Recordset rs = db.OpenRecordset("tblRecentProject");
    if (!rs.Eof()) {
      for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const std::string rowName = dao::AsText(rs.Get("ProjectName"));
        const std::string rowFolder = dao::AsText(rs.Get("ProjectLocation"));
        // Rows still holding the mark are expanded so they can be compared with the full path
        // given.
        const std::string storedFolder = IsProgramFolderMark(rowFolder) ? ProgramFolderWithSlash() : rowFolder;
        if (SameProjectFile(storedFolder + rowName, path)) rs.Delete();
      }
    }
    // The row is added whether or not an earlier row matched, leaving one row for this file.
    rs.AddNew();
    rs.Set("AccessDate", dao::Today());
    rs.Set("ProjectName", name);
    rs.Set("ProjectLocation", folder);
    rs.Update();
    rs.Close();
    trans.Commit();
  } catch (const dao::DaoError&) {
    // The project did open: only its row in the list is missing.
    Notify("The project was opened, but it could not be added to the recent projects.", MessageIcon::Warning);
  }
}

void AddNewRecentProject(const std::string& folder, const std::string& name) {
  dao::Database db = OpenSystemDatabaseByPath(false);
  dao::Transaction trans(db);
  {
    dao::Recordset rs = db.OpenRecordset("tblRecentProject");
    rs.AddNew();
    // The extension is appended here, so name arrives without it.
    rs.Set("ProjectName", name + ".kvx");
    rs.Set("ProjectLocation", folder);
    rs.Set("AccessDate", dao::Today());
    rs.Update();
  }
  {
    // Ascending AccessID puts the oldest rows first, so deleting from the front keeps the newest.
    dao::Recordset oldest = db.OpenRecordset("SELECT * FROM tblRecentProject ORDER BY AccessID");
    long count = oldest.Eof() ? 0 : oldest.RecordCount();
    if (count > 0) {
      // Moving to the last row makes RecordCount the full count rather than the rows visited so
      // far; the cursor then returns to the start for deleting.
      oldest.MoveLast();
      count = oldest.RecordCount();
      oldest.MoveFirst();
    }
    // With 12 rows and kRecentProjectCount 10, two passes delete the two oldest rows.
    for (; count > kRecentProjectCount && !oldest.Eof(); --count) {
      oldest.Delete();
      oldest.MoveNext();
    }
  }
  trans.Commit();
}

void FixSampleProjectFolders() {
  try {
    dao::Database db = OpenSystemDatabaseByPath(false);
    dao::Recordset rs = db.OpenRecordset("tblRecentProject");
    // An empty table is left alone, and MoveFirst is not called on it.
    if (rs.Eof()) return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      try {
        if (!IsProgramFolderMark(dao::AsText(rs.Get("ProjectLocation")))) continue;
        rs.Edit();
        rs.Set("ProjectLocation", ProgramFolderWithSlash());
        rs.Update();
      } catch (const dao::DaoError&) {
        // A failing row abandons only its own edit, and the loop goes on to the next row.
        rs.CancelUpdate();
      }
    }
  } catch (const dao::DaoError&) {
  }
}

std::vector<RecentProject> ReadRecentProjects(bool* complete) {
  if (complete) *complete = true;
  // These opens are outside the try, so their DaoError reaches the caller instead of marking the
  // list incomplete.
  dao::Database db = OpenSystemDatabaseByPath(false);
  dao::Recordset rs = db.OpenRecordset(kNewestFirst);
  std::vector<RecentProject> rows;
  try {
    if (rs.Eof()) return rows;
    // Stops at kRecentProjectCount rows; the query's descending AccessID makes them the newest.
    for (rs.MoveFirst(); !rs.Eof() && rows.size() < kRecentProjectCount; rs.MoveNext()) {
      RecentProject row{dao::AsText(rs.Get("ProjectLocation")), dao::AsText(rs.Get("ProjectName"))};
      if (IsProgramFolderMark(row.folder)) {
        row.folder = ProgramFolderWithSlash();
        // The mark is also rewritten in the table, so later reads see the full folder.
        rs.Edit();
        rs.Set("ProjectLocation", row.folder);
        rs.Update();
      }
      rows.push_back(std::move(row));
    }
  } catch (const dao::DaoError&) {
    // Rows read before the failure are still returned.
    if (complete) *complete = false;
  }
  return rows;
}

}  // namespace korvalo
