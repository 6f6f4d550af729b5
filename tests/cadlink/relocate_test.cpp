/*
 * Tests for CadLink's relocate and current-drawing actions, run against the fixture's fake CAD,
 * file dialog, message boxes and project settings. The relocate tests set fileAnswer to the path
 * the fake dialog returns, or reset it to cancel, and then call RelocateCadClicked. They then
 * check the stored DrawingPath, the fake CAD's call log and the boxes and messages shown. When
 * nothing is stored, DrawingPath is expected to stay kProject. The last test builds its own fake
 * and recording host for each case.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cad_link_fixture.h"
#include "storage/project_settings.h"

namespace korvalo::cadlink::test {
namespace {

using Lines = std::vector<std::string>;

class RelocateTest : public CadLinkTest {
 protected:
  // The base fixture must be set up first; the fake CAD then lists kProject as its only open
  // drawing.
  void SetUp() override {
    CadLinkTest::SetUp();
    cad.SetDrawings({kProject});
  }
  // The file only has to exist, because a path that does not exist is ignored. The temporary
  // stream is closed at the end of the statement, so the file is complete before its path is
  // returned.
  std::string WriteFile(const std::string& name) {
    const std::string path = dir.File(name);
    std::ofstream(path) << "0\nEOF\n";
    return path;
  }
};

TEST_F(RelocateTest, CancellingChangesNothingAndShowsNothing) {
  NewProject("Lots");
  CadLink link = MakeLink(Edition::A2004);
  // With no answer, the dialog acts as cancelled.
  fileAnswer.reset();
  link.RelocateCadClicked();
  // The dialog is still shown exactly once, and its filter and flags are checked even though
  // nothing follows.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].filter, "AutoCAD Files (*.dwg)|*.dwg|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs[0].flags, 4);
  EXPECT_EQ(Program().DrawingPath, kProject);
  EXPECT_TRUE(cad.Log().empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(RelocateTest, AFileThatDoesNotExistIsIgnored) {
  NewProject("Lots");
  CadLink link = MakeLink(Edition::A2004);
  // A path in the test folder that is never written.
  fileAnswer = dir.File("Gone.dwg");
  link.RelocateCadClicked();
  EXPECT_EQ(Program().DrawingPath, kProject);
  EXPECT_TRUE(cad.Log().empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(RelocateTest, AFailedStoreSaysSoAndKeepsTheOldDrawing) {
  // Not a project file: the store is refused.
  Program().ProjectPath = WriteFile("NotAProject.kvx");
  CadLink link = MakeLink(Edition::A2004);
  fileAnswer = WriteFile("New.dwg");
  link.RelocateCadClicked();
  EXPECT_EQ(Program().DrawingPath, kProject);
  // The store's message names the project and why it could not be written.
  ASSERT_EQ(Texts().size(), 1u);
  const std::string head =
      "The setting could not be saved in the project " + Program().ProjectPath + ". Nothing was changed.\n";
  // An rfind from position 0 that returns 0 means the message starts with head; the next check
  // requires a reason after it.
  EXPECT_EQ(Texts()[0].rfind(head, 0), 0u) << Texts()[0];
  EXPECT_GT(Texts()[0].size(), head.size());
  EXPECT_EQ(boxes, Lines{"Error setting drawing file!"});
  EXPECT_TRUE(cad.Log().empty());
}

TEST_F(RelocateTest, AChosenFileIsStoredAndLinked) {
  NewProject("Lots");
  CadLink link = MakeLink(Edition::A2004);
  // Any existing file is accepted, whatever its extension.
  const std::string plan = WriteFile("Plan.dxf");
  fileAnswer = plan;
  link.RelocateCadClicked();

  EXPECT_EQ(Program().DrawingPath, plan);
  EXPECT_TRUE(boxes.empty());
  const Lines& log = cad.Log();
  // There must be at least the four fixed first calls plus the open; the open may come anywhere,
  // so it is searched for, and only the last two calls are fixed.
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0], "Editor.CurrentCadCaption=" + plan);
  EXPECT_EQ(log[1], "Editor.ReloadProjectSettings");
  // The Grab model was selected already (or is locked): the link is made
  // here.
  EXPECT_EQ(log[2], "Editor.SelectGrabModel");
  EXPECT_EQ(log[3], "Editor.TopMost=False");
  EXPECT_NE(std::find(log.begin(), log.end(), "Document.Open(" + plan + ")"), log.end());
  EXPECT_EQ(Lines(log.end() - 2, log.end()), (Lines{"Editor.CurrentCadEnabled=True", "Editor.TopMost=True"}));
  EXPECT_TRUE(host.topMost);

  // The project keeps it: a fresh load finds it.
  Program().DrawingPath.clear();
  ASSERT_TRUE(LoadProjectSettings());
  EXPECT_EQ(Program().DrawingPath, plan);
}

TEST_F(RelocateTest, CurrentCadFileLinksAgainAndIsEnabledOnlyWhenLinked) {
  struct Case {
    Lines drawings;
    bool openFails;
    const char* enabled;
  };
  const Case cases[] = {
      {{kProject}, false, "Editor.CurrentCadEnabled=True"},
      {{"/other.dwg"}, true, "Editor.CurrentCadEnabled=False"},
      {{"/a.dwg", "/b.dwg"}, false, "Editor.CurrentCadEnabled=False"},
  };
  for (const Case& c : cases) {
    // A fresh fake and host for each case keep the logs of the cases apart.
    cad::testing::FakeCad fake;
    RecordingHost recorder(fake);
    fake.SetDrawings(c.drawings);
    if (c.openFails) fake.Fail("Document.Open(" + std::string(kProject) + ")", 1, "x");
    CadLink link(fake, PolicyFor(Edition::A2004), recorder);
    link.CurrentCadClicked();
    // The first call always drops TopMost. Enabled is reported as True only when kProject is the
    // single drawing and it opens. A failed open, or two drawings, leaves the button disabled.
    EXPECT_EQ(fake.Log().front(), "Editor.TopMost=False");
    EXPECT_EQ(fake.Log().back(), c.enabled);
  }
}

}  // namespace
}  // namespace korvalo::cadlink::test
