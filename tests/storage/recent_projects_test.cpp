/*
 * Tests the recent-projects list and the project-opening helpers beside it, on a StorageTest
 * fixture whose own helpers read and write tblRecentProject directly with SQL. AddRow plants rows
 * as written, ClearRows empties the table, and Folders lists every stored folder, so tests can see
 * rows that ReadRecentProjects leaves out. The cases cover captions, reopening, when two paths
 * count as one file, and rewriting of program-folder rows. They also cover failure messages,
 * drawing-path resolution, schema-upgrade refusal and project-name checks.
 */
#include <filesystem>
#include <fstream>

#include "storage/project_open.h"
#include "storage/recent_projects.h"
#include "storage_fixture.h"

namespace korvalo {
namespace {

// The exact text two tests expect as the only message after a failed add.
constexpr const char* kNotAdded = "The project was opened, but it could not be added to the recent projects.";

class RecentProjectsTest : public StorageTest {
 protected:
  // Inserts straight into the table, past AddRecentProject, so a test can plant folders such as
  // "./" or ".\\" exactly as given.
  void AddRow(const std::string& folder, const std::string& name) {
    dao::Database db = OpenSystemDatabaseByPath(false);
    db.Execute("INSERT INTO tblRecentProject (ProjectName, ProjectLocation) VALUES (?, ?)", {name, folder});
  }
  void ClearRows() {
    dao::Database db = OpenSystemDatabaseByPath(false);
    db.Execute("DELETE FROM tblRecentProject");
  }
  // Ordered by AccessID and uncapped, unlike ReadRecentProjects, which the tests below show
  // returning at most ten rows.
  std::vector<std::string> Folders() {
    std::vector<std::string> out;
    dao::Database db = OpenSystemDatabaseByPath(false);
    dao::Recordset rs = db.OpenRecordset("SELECT * FROM tblRecentProject ORDER BY AccessID");
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(dao::AsText(rs.Get("ProjectLocation")));
    return out;
  }
};

TEST(RecentProjectNames, FileNameAndCaption) {
  EXPECT_EQ(FileNameOf("/home/ann/Work/Town/Block 7.kvx"), "Block 7.kvx");
  EXPECT_EQ(FileNameOf("Block 7.kvx"), "Block 7.kvx");
  EXPECT_EQ(FileNameOf("/home/ann/"), "");
  EXPECT_EQ(RecentProjectCaption("/home/ann/Work/Town/", "Block 7.kvx"), "/h/.../Block 7.kvx");
  EXPECT_EQ(RecentProjectCaption("/", "Root.kvx"), "//.../Root.kvx");
  EXPECT_EQ(ProjectPathCaption("/home/ann/Work/Town/Block 7.kvx"), "/h/.../Block 7.kvx");
}

TEST_F(RecentProjectsTest, AReopenReplacesTheRowAndTwelveRowsReadAsTheTenNewest) {
  // Adds P0 to P11, then reopens P3. The read list is newest first: P3, then P11. Twelve rows stay
  // stored because the reopen replaces P3's row instead of adding one.
  for (int i = 0; i < 12; ++i) AddRecentProject(dir.File("P" + std::to_string(i) + ".kvx"));
  AddRecentProject(dir.File("P3.kvx"));
  const std::vector<RecentProject> rows = ReadRecentProjects();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].Path(), dir.File("P3.kvx"));
  EXPECT_EQ(rows[1].Path(), dir.File("P11.kvx"));
  EXPECT_EQ(Folders().size(), 12u);  // one row per project; a reopen does not trim
}

// Paths compare as the file system does: names differing in letter case are
// two files with a row each; another spelling of the same file is one.
TEST_F(RecentProjectsTest, ProjectsAreTheSameFileOnlyAsTheFileSystemSaysSo) {
  const struct {
    const char* reopened;
    bool sameFile;
  } cases[] = {
      {"P3.kvx", true},
      {"./P3.kvx", true},
      {"sub/../P3.kvx", true},
      {"p3.kvx", false},
      {"P3.KVX", false},
  };
  // The folder must exist for "sub/../P3.kvx" to resolve through the file system to P3.
  std::filesystem::create_directory(dir.File("sub"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reopened);
    // Each case starts from an empty table, so the row count reflects only this pair of adds.
    ClearRows();
    AddRecentProject(dir.File("P3.kvx"));
    AddRecentProject(dir.File(c.reopened));
    const std::vector<RecentProject> rows = ReadRecentProjects();
    ASSERT_EQ(rows.size(), c.sameFile ? 1u : 2u);
    // Whether one row or two, the newest row carries the spelling that was added last.
    EXPECT_EQ(rows[0].Path(), dir.File(c.reopened));
  }
}

TEST_F(RecentProjectsTest, ProgramFolderRowsAreRewrittenOnTheFirstRunAndWhenRead) {
  AddRow("./", "Sample.kvx");
  AddRow(".\\", "Old sample.kvx");
  AddRow("/work/", "Own.kvx");
  // Both "./" and ".\\" become the test folder with a trailing slash, and "/work/" is left as it
  // was.
  FixSampleProjectFolders();
  EXPECT_EQ(Folders(), (std::vector<std::string>{dir.Path() + "/", dir.Path() + "/", "/work/"}));

  // Planted after the fix, so only the read itself can rewrite this folder.
  AddRow("./", "Later.kvx");
  const std::vector<RecentProject> rows = ReadRecentProjects();
  EXPECT_EQ(rows[0].Path(), dir.File("Later.kvx"));
  EXPECT_EQ(Folders().back(), dir.Path() + "/");
}

TEST_F(RecentProjectsTest, AddRecentProjectFailureSaysSo) {
  // Drops the open handle and deletes the file, so every later access fails. AddRecentProject only
  // reports this in a message, while AddNewRecentProject and ReadRecentProjects throw.
  Program().SystemDb.reset();
  std::filesystem::remove(SystemDatabasePath());
  AddRecentProject(dir.File("A.kvx"));
  EXPECT_EQ(Texts(), std::vector<std::string>{kNotAdded});
  EXPECT_THROW(AddNewRecentProject(dir.Path() + "/", "A"), dao::DaoError);
  EXPECT_THROW(ReadRecentProjects(), dao::DaoError);
}

// A project in a folder longer than the 255 characters a row holds opened,
// but its row cannot be written: that is what the box says, and the list
// keeps every row it had, the row of another path to the same file too.
TEST_F(RecentProjectsTest, AProjectTheListCannotHoldLeavesTheListAsItWas) {
  const std::string project = MakeDeepFolder(dir.Path()) + "/Deep.kvx";
  std::ofstream(project) << "x";
  std::filesystem::create_symlink(project, dir.File("Link.kvx"));
  AddRecentProject(dir.File("Other.kvx"));
  AddRecentProject(dir.File("Link.kvx"));
  // Both earlier adds must succeed silently, so any message that follows comes from the deep path.
  ASSERT_TRUE(messages.empty());
  AddRecentProject(project);
  EXPECT_EQ(Texts(), std::vector<std::string>{kNotAdded});
  EXPECT_EQ(messages.at(0).icon, MessageIcon::Warning);
  std::vector<std::string> paths;
  for (const RecentProject& row : ReadRecentProjects()) paths.push_back(row.Path());
  // The Link.kvx row stays even though it names the same file as the deep project.
  EXPECT_EQ(paths, (std::vector<std::string>{dir.File("Link.kvx"), dir.File("Other.kvx")}));
}

// The drawing path a project gives, and the project file that gives none.
TEST_F(RecentProjectsTest, ReadProjectDrawingResolvesFallsBackAndRefuses) {
  std::ofstream(dir.File("Lots.dwg")) << "x";
  struct Case {
    std::string stored;
    std::string drawing;
  };
  const Case cases[] = {
      {dir.File("Lots.dwg"), dir.File("Lots.dwg")},
      {"./Lots.dwg", dir.File("Lots.dwg")},
      {".\\Lots.dwg", dir.File("Lots.dwg")},
      {dir.File("Gone.dwg"), dir.File("default.dwg")},
      {"", ""},
  };
  // Gives each case its own project name.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NewProject("P" + std::to_string(n++), c.stored);
    // A "kept" marker shows that the call replaced the path. An empty stored path yields an empty
    // drawing path, and a missing drawing falls back to default.dwg in the folder.
    Program().DrawingPath = "kept";
    EXPECT_TRUE(ReadProjectDrawing());
    EXPECT_EQ(Program().DrawingPath, c.drawing);
  }
  EXPECT_TRUE(messages.empty());

  std::ofstream(dir.File("Junk.kvx")) << "junk";
  const std::pair<std::string, const char*> refused[] = {
      {dir.File("Gone.kvx"), "The file does not exist."},
      {dir.File("Junk.kvx"), "The file is not a Korvalo project."},
  };
  for (const auto& [bad, reason] : refused) {
    Program().ProjectPath = bad;
    Program().DrawingPath = "kept";
    messages.clear();
    EXPECT_FALSE(ReadProjectDrawing());
    // A refused read leaves the drawing path untouched.
    EXPECT_EQ(Program().DrawingPath, "kept");
    EXPECT_EQ(Texts(), std::vector<std::string>{"Can't open the project: " + bad + "\n" + reason});
  }
}

TEST_F(RecentProjectsTest, SchemaUpgradeOfAFileThatIsNoProjectIsRefused) {
  const std::string junk = dir.File("Junk.kvx");
  std::ofstream(junk) << "junk";
  EXPECT_FALSE(UpgradeProjectSchema(junk));
  EXPECT_EQ(Texts(), std::vector<std::string>{ProjectUnreadableText(junk, dao::err::kNotADatabase)});
  messages.clear();
  // A file that does not exist counts as success and shows no message.
  EXPECT_TRUE(UpgradeProjectSchema(dir.File("Gone.kvx")));  // nothing to upgrade
  EXPECT_TRUE(messages.empty());
}

TEST(ProjectNames, OnlyPlainFileNamesPass) {
  // "Ånge" shows that letters beyond ASCII pass. The refused names cover empty and dot names, both
  // separators and a control character.
  for (const char* good : {"Block 7", "Lot.2", "Ånge"}) EXPECT_EQ(ProjectNameProblem(good), "") << good;
  for (const char* bad : {"", ".", "..", "../up", "a/b", "a\\b", "tab\there"})
    EXPECT_NE(ProjectNameProblem(bad), "") << bad;
}

}  // namespace
}  // namespace korvalo
