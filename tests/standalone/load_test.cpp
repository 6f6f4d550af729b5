/*
 * Checks how the standalone edition loads its editor and opens a project named on the command
 * line. Each test builds the windows through the fixture's Build or Load, then reads sizes,
 * captions, menu states and the prompts that were recorded. Loops over cases drop policy, main,
 * viewer and editor at the end of each pass so the next Load builds them anew. The command-line
 * tests run in a temporary program folder holding a system database and a project.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/grid_layout.h"
#include "editor/message_boxes.h"
#include "standalone_fixture.h"
#include "storage/messages.h"
#include "storage/project_db.h"
#include "storage/recent_projects.h"
#include "storage/system_db.h"
#include "support/temp_folder.h"

// The editor's load as the standalone edition ends it, its size rules, and
// the project named on the command line.
namespace korvalo::standalone::test {
namespace {

using namespace forms;

TEST_F(StandaloneTest, EditorOpensInItsPlaceAtTheScreensLeastHeight) {
  struct Case {
    int screenHeight;
    int least;
  };
  // The least height steps between 640 and 641 pixels: 600 and 640 give 4550, while 641 and 768
  // give 5750, all at a width of 1024.
  for (const Case c : {Case{640, 4550}, Case{768, 5750}, Case{600, 4550}, Case{641, 5750}}) {
    SCOPED_TRACE(c.screenHeight);
    // Cleared first so a height worked out for the previous screen cannot pass for this one.
    ResetStandaloneState();
    SetScreenPixelsForTests(1024, c.screenHeight);
    Load();
    EXPECT_EQ(Standalone().EditorMinHeight, c.least);
    EXPECT_EQ(editor->Left(), 10);
    EXPECT_EQ(editor->Top(), 1340);
    EXPECT_EQ(editor->Height(), c.least);
    EXPECT_EQ(editor->CurrentRow, 50);
    EXPECT_TRUE(editor->Visible());
    // Dragged lower or wider, it goes back.
    editor->SetHeight(c.least - 700);
    EXPECT_EQ(editor->Height(), c.least);
    editor->SetWidth(editor->Width() + 900);
    EXPECT_EQ(editor->Width(), editor->frameBase.Width());
    // A height taller than the least is kept, so the least acts only as a floor.
    editor->SetHeight(c.least + 1000);
    EXPECT_EQ(editor->Height(), c.least + 1000);
    policy.reset();
    main.reset();
    viewer.reset();
    editor.reset();
  }
}

TEST_F(StandaloneTest, FirstRunQuestionsComeBeforeTheDrawingWindow) {
  Program().FirstRun = true;
  Build();
  // 99 cannot be a count of two questions, so the check below fails if the drawing window never
  // loads.
  std::size_t askedBeforeView = 99;
  // Counts the prompts seen at the moment the drawing window loads; 2 means both first-run
  // questions came before it.
  main->frmView.OnLoad = [&] { askedBeforeView = prompts.Seen().size(); };
  prompts
      .ExpectMsgBox(
          "What unit of angular measurement would you like to be the default? Yes = Bearing, No = Azimuth.",
          vbYesNo, vbYes, "Initial configuration")
      .ExpectMsgBox(
          "What unit of linear measurement would you like to be the default?  yes = Metric, No = Imperial.",
          vbYesNo, vbNo, "Initial configuration");
  editor->Load();
  EXPECT_EQ(askedBeforeView, 2u);
  EXPECT_TRUE(main->frmView.Visible());
}

TEST_F(StandaloneTest, LaterRunsAskNothing) {
  Program().FirstRun = false;
  Load();
  EXPECT_TRUE(prompts.Seen().empty());
}

// A program folder with its system database and a project.
class CommandLineTest : public StandaloneProjectTest {};

TEST_F(CommandLineTest, AProjectWithoutADrawingShowsTheDrawingItemsOwnCaption) {
  ASSERT_TRUE(CreateProjectDatabase(dir.Path() + "/", "Bare", ""));
  Load(dir.File("Bare.kvx"));
  ASSERT_EQ(Program().ProjectPath, dir.File("Bare.kvx"));
  EXPECT_EQ(Program().DrawingPath, "");
  EXPECT_EQ(main->mnuCurrentCAD.Caption(), "Current drawing file path");
}

TEST_F(CommandLineTest, ProjectOpensFromTheCommandLine) {
  struct Case {
    const char* what;
    std::string commandLine;
  };
  // The quoted form must open the same project, with its quotes stripped.
  const Case cases[] = {{"plain", project}, {"quoted", "\"" + project + "\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so a path left from the previous case cannot satisfy the check.
    Program().ProjectPath.clear();
    Load(c.commandLine);
    EXPECT_EQ(Program().ProjectPath, project);
    EXPECT_TRUE(main->mnuEdit.Enabled());
    EXPECT_TRUE(main->mnuRelocateCAD.Enabled());
    EXPECT_TRUE(editor->frameBase.Enabled());
    // No drawing is shown yet.
    EXPECT_FALSE(main->mnuCurrentCAD.Enabled());
    // With no drawing shown, the item's caption is the drawing path itself.
    EXPECT_EQ(main->mnuCurrentCAD.Caption(), Program().DrawingPath);
    EXPECT_EQ(main->Caption(), "Korvalo Main - " + main->mnuHistory(0).Caption());
    EXPECT_EQ(editor->Caption(), "Korvalo Editor - " + main->mnuHistory(0).Caption());
    EXPECT_TRUE(editor->TopMost());
    EXPECT_FALSE(editor->Editing());
    policy.reset();
    main.reset();
    viewer.reset();
    editor.reset();
  }
}

// A project named relative to the current folder opens by its whole path,
// without a message, and heads the recent list.
TEST_F(CommandLineTest, ProjectNamedFromTheCurrentFolderOpensByItsWholePath) {
  const std::filesystem::path before = std::filesystem::current_path();
  for (const std::string commandLine : {"Lots.kvx", "\"Lots.kvx\""}) {
    SCOPED_TRACE(commandLine);
    Program().ProjectPath.clear();
    // The working folder is restored right after Load, before any check, so later tests run in the
    // folder they started in.
    std::filesystem::current_path(dir.Path());
    Load(commandLine);
    std::filesystem::current_path(before);
    EXPECT_EQ(Program().ProjectPath, project);
    EXPECT_EQ(Program().RecentProjects[0], project);
    EXPECT_EQ(main->Caption(), "Korvalo Main - " + RecentProjectCaption(dir.Path() + "/", "Lots.kvx"));
    EXPECT_EQ(editor->Caption(), "Korvalo Editor - " + RecentProjectCaption(dir.Path() + "/", "Lots.kvx"));
    EXPECT_TRUE(main->mnuEdit.Enabled());
    CloseWindows();
  }
  // Checked across both runs: a relative name raises no message.
  EXPECT_TRUE(prompts.Seen().empty());
}

TEST_F(CommandLineTest, LowerCaseEndingIsAccepted) {
  std::filesystem::rename(project, dir.File("lower.kvx"));
  Load(dir.File("lower.kvx"));
  EXPECT_EQ(Program().ProjectPath, dir.File("lower.kvx"));
}

// The program stays without a project when the named file is missing, is
// too short a name, or is no project: ProjectPath is not left naming it.
TEST_F(CommandLineTest, NothingOpensFromABadCommandLine) {
  // A text file with the project ending, used by the not-a-project case.
  std::ofstream(dir.File("notes.kvx")) << "these are not the parcels you are looking for";
  struct Case {
    const char* what;
    std::string commandLine;
    int messages;
  };
  // Only the not-a-project case tells the user; the short name, the other ending and the missing
  // file are refused silently.
  const Case cases[] = {
      {"four characters", ".kvx", 0},
      {"another ending", dir.File("Lots.mdb"), 0},
      {"missing file", dir.File("Gone.kvx"), 0},
      {"not a project", dir.File("notes.kvx"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program().ProjectPath.clear();
    if (c.messages) {
      prompts.ExpectMsgBox("Can't open the project: " + c.commandLine + "\nThe file is not a Korvalo project.", vbOKOnly);
    }
    Build(c.commandLine);
    editor->Load();
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(Program().ProjectPath, "");
    EXPECT_FALSE(main->mnuEdit.Enabled());
    EXPECT_FALSE(main->mnuOptions.Enabled());
    EXPECT_FALSE(editor->frameBase.Enabled());
    policy.reset();
    main.reset();
    viewer.reset();
    editor.reset();
  }
}

}  // namespace
}  // namespace korvalo::standalone::test
