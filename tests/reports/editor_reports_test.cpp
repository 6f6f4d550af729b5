#include <algorithm>
#include <filesystem>

#include "cadlink/mod_link.h"
#include "editor/frm_editor.h"
#include "editor/project_events.h"
#include "reports/editor_reports.h"
#include "report_window_fixture.h"

namespace korvalo::reports::test {
namespace {

using forms::testing::UserChooseMenu;

// The item that opens the window, then the item chosen while it is open.
struct ReportItemPair {
  forms::Menu editor::FrmEditor::* first;
  forms::Menu editor::FrmEditor::* second;
};

// The drawing program answers as running: the Grab model is taken.
class RunningCad : public editor::LinkServices {
 public:
  explicit RunningCad(editor::FrmEditor& e) : e_(e) {}
  void EnableProjectUI(bool enabled) override { cadlink::EnableProjectUI(e_, enabled); }
  void ShowLinkState() override {}
  int ConnectCAD() override { return 0; }

 private:
  editor::FrmEditor& e_;
};

// The real editor: its Report menu opens the window, a change of project
// unloads it.
class EditorReportsTest : public ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    realEditor = std::make_unique<editor::FrmEditor>(80);
    link = std::make_unique<cadlink::ModLink>(*realEditor);
    realEditor->SetLinkServices(link.get());
    reports = std::make_unique<EditorReports>(*realEditor);
    realEditor->Load();
    realEditor->Show();
    // A project is open: its menus are enabled.
    link->EnableProjectUI(true);
    realEditor->Move(1500, 750);
  }
  void TearDown() override {
    reports.reset();
    link.reset();
    realEditor.reset();
    ReportWindowTest::TearDown();
  }

  std::unique_ptr<editor::FrmEditor> realEditor;
  std::unique_ptr<cadlink::ModLink> link;
  std::unique_ptr<EditorReports> reports;
};

TEST_F(EditorReportsTest, TheReportMenuOpensTheWindowAndClosingPutsTheEditorBack) {
  UserChooseMenu(realEditor->mnuReport);
  EXPECT_EQ(realEditor->SavedEditorTop, 750);
  EXPECT_EQ(realEditor->SavedEditorLeft, 1500);
  UserChooseMenu(realEditor->mnuPicReport);
  FrmReport& window = reports->Window();
  ASSERT_TRUE(window.Visible());
  EXPECT_EQ(window.Caption(), "Korvalo report with picture");
  EXPECT_FALSE(realEditor->Visible());
  EXPECT_EQ(window.cbxParcel.ListCount(), 3);
  forms::testing::UserClick(window.cmdClose);
  EXPECT_TRUE(realEditor->Visible());
  EXPECT_EQ(realEditor->Top(), 750);
  EXPECT_EQ(realEditor->Left(), 1500);

  UserChooseMenu(realEditor->mnuReport);
  UserChooseMenu(realEditor->mnuFullReport);
  EXPECT_EQ(window.Caption(), "Korvalo full report");
  EXPECT_NE(window.rtfReport.Text().find("Lot Closure Report - Lot # Alpha"), std::string::npos);
}

// The Report menu opened again while the window is open (the editor parked
// off the screen by the picture report, or beside a full report) keeps the
// place of the first opening: closing puts the editor back on the screen.
TEST_F(EditorReportsTest, TheReportMenuReopenedKeepsThePlaceToReturnTo) {
  for (const ReportItemPair& road : {ReportItemPair{&editor::FrmEditor::mnuPicReport, &editor::FrmEditor::mnuPicReport},
                                     ReportItemPair{&editor::FrmEditor::mnuPicReport, &editor::FrmEditor::mnuFullReport},
                                     ReportItemPair{&editor::FrmEditor::mnuSumReport, &editor::FrmEditor::mnuPicReport}}) {
    realEditor->Move(1500, 750);
    UserChooseMenu(realEditor->mnuReport);
    UserChooseMenu((*realEditor).*road.first);
    ASSERT_TRUE(reports->Window().Loaded());
    UserChooseMenu(realEditor->mnuReport);
    EXPECT_EQ(realEditor->SavedEditorTop, 750);
    EXPECT_EQ(realEditor->SavedEditorLeft, 1500);
    UserChooseMenu((*realEditor).*road.second);
    forms::testing::UserClick(reports->Window().cmdClose);
    EXPECT_EQ(realEditor->Top(), 750);
    EXPECT_EQ(realEditor->Left(), 1500);
  }
  // Once the window is closed, the menu keeps the editor's new place.
  realEditor->Move(300, 450);
  UserChooseMenu(realEditor->mnuReport);
  EXPECT_EQ(realEditor->SavedEditorTop, 450);
  EXPECT_EQ(realEditor->SavedEditorLeft, 300);
}

TEST_F(EditorReportsTest, TheItemsRefuseWhileAParcelIsEdited) {
  realEditor->txtDistanceLine(0).SetText("100");
  realEditor->SetEditing(true);
  prompts.ExpectMsgBox("Please save the current parcel before printing reports.", forms::vbOKOnly);
  UserChooseMenu(realEditor->mnuSumReport);
  EXPECT_FALSE(reports->Window().Loaded());
}

TEST_F(EditorReportsTest, AnotherProjectUnloadsTheWindowFirst) {
  UserChooseMenu(realEditor->mnuReport);
  UserChooseMenu(realEditor->mnuSumReport);
  ASSERT_TRUE(reports->Window().Loaded());
  editor::RaiseProjectEvent(editor::ProjectEvent::Closing);
  EXPECT_FALSE(reports->Window().Loaded());
  EXPECT_FALSE(reports->Window().Visible());
}

// Lots typed and saved in the Grab model, whose saves leave the editor's
// parcel list as it was, are all in the report with picture, with the
// project's other parcels.
TEST_F(EditorReportsTest, LotsSavedInTheGrabModelAreAllInThePictureReport) {
  RunningCad cad(*realEditor);
  realEditor->SetLinkServices(&cad);
  const std::string pdf = folder.File("pictures.pdf");
  realEditor->Parcel_Bound();
  realEditor->optmodel(0).SetValue(true);
  ASSERT_TRUE(realEditor->GrabMode());
  const auto typeAndSave = [&](const std::string& name) {
    realEditor->txtParcel.SetText(name);
    const char* const directions[] = {"N0dE", "N90dE", "S0dE", "S90dW"};
    for (int k = 0; k < 4; ++k) {
      realEditor->txtBearingLine(k).SetText(Deg(directions[k]));
      realEditor->txtDistanceLine(k).SetText("100");
    }
    realEditor->SetEditing(true);
    forms::testing::UserClick(realEditor->cmdSave);
    ASSERT_FALSE(realEditor->Editing()) << name;
  };
  const auto printed = [&] {
    std::vector<std::string> names;
    const std::vector<pdf_text::Word> words = pdf_text::Words(pdf);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i].text == "PARCEL:") names.push_back(words[i + 1].text);
    }
    std::filesystem::remove(pdf);
    return names;
  };
  // Prints the report with picture of every parcel; the window's list.
  const auto printPictureReport = [&] {
    UserChooseMenu(realEditor->mnuReport);
    UserChooseMenu(realEditor->mnuPicReport);
    std::vector<std::string> listed;
    for (int i = 0; i < reports->Window().cbxParcel.ListCount(); ++i) {
      // Names are stored right-aligned; the page prints them as words.
      const std::string name = reports->Window().cbxParcel.List(i);
      listed.push_back(name.substr(name.find_first_not_of(' ')));
    }
    prompts.ExpectMsgBox("Print this report?", forms::vbYesNo, forms::vbYes);
    prompts.ExpectPrintDialog(forms::PrintChoice{print::kPdfFileName, pdf, false}, false);
    forms::testing::UserClick(reports->Window().cmdPrint);
    EXPECT_EQ(prompts.Pending(), 0);
    forms::testing::UserClick(reports->Window().cmdClose);
    // The Grab model's form is empty again for the next lot: no course of
    // the last parcel printed stays on the grid.
    EXPECT_TRUE(realEditor->GrabMode());
    EXPECT_EQ(realEditor->txtParcel.Text(), "");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(realEditor->txtBearingLine(k).Text(), "") << k;
    EXPECT_EQ(realEditor->CurrentParcelID, 0);
    return listed;
  };
  typeAndSave("M1");
  typeAndSave("M2");
  std::vector<std::string> listed = printPictureReport();
  EXPECT_EQ(listed.size(), 5u);
  EXPECT_EQ(printed(), listed);
  // Review model and back, a third lot saved in the Grab model.
  realEditor->optmodel(1).SetValue(true);
  realEditor->optmodel(0).SetValue(true);
  typeAndSave("M3");
  listed = printPictureReport();
  EXPECT_EQ(listed, (std::vector<std::string>{"M1", "M2", "M3", "Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(printed(), listed);
  realEditor->SetLinkServices(link.get());
}

// A new lot whose arc meets a line off tangent, saved once with Yes to the
// tangency question: the full report marks the course "NT" straight away.
TEST_F(EditorReportsTest, AJointAcceptedAsNotTangentOnTheFirstSaveIsMarkedInTheFullReport) {
  RunningCad cad(*realEditor);
  realEditor->SetLinkServices(&cad);
  ProjectSettings& s = Program().ProjectSettings;
  s.TangentCheck = true;
  s.TangentTolerance = 0.01;
  s.WarningRange = 5.0;
  realEditor->Parcel_Bound();
  realEditor->optmodel(0).SetValue(true);
  ASSERT_TRUE(realEditor->GrabMode());
  realEditor->txtParcel.SetText("Curved");
  realEditor->txtBearingLine(0).SetText(Deg("N0dE"));
  realEditor->txtDistanceLine(0).SetText("100");
  realEditor->ToggleLineCurve(1);
  // The lot runs counter-clockwise: its "-" arc bends into it and leaves the
  // line before it 2 degrees off tangent.
  realEditor->chksign(2).SetValue(forms::vbUnchecked);
  realEditor->chksign(3).SetValue(forms::vbChecked);
  realEditor->txtBearingArc(1).SetText(Deg("N12dE"));
  realEditor->txtArc(1).SetText("34.91");
  realEditor->txtChord(1).SetText("34.73");
  realEditor->txtRadius(1).SetText("100");
  realEditor->txtBearingLine(2).SetText(Deg("S90dW"));
  realEditor->txtDistanceLine(2).SetText("10");
  realEditor->SetEditing(true);
  // Every question answered Yes: the closure's and the tangency's.
  std::vector<std::string> asked;
  const forms::PromptHandler script = forms::SetPromptHandler([&](const forms::Prompt& p) {
    asked.push_back(p.text);
    return forms::PromptAnswer{forms::vbYes, {}, nullptr};
  });
  forms::testing::UserClick(realEditor->cmdSave);
  forms::SetPromptHandler(script);
  ASSERT_FALSE(realEditor->Editing());
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                          [](const std::string& text) { return text.rfind("Please check ", 0) == 0; }));

  UserChooseMenu(realEditor->mnuReport);
  UserChooseMenu(realEditor->mnuFullReport);
  const std::string text = reports->Window().rtfReport.Text();
  const std::size_t lot = text.find("Lot # Curved");
  ASSERT_NE(lot, std::string::npos);
  const std::size_t next = text.find("Lot Closure Report", lot);
  EXPECT_NE(text.substr(lot, next == std::string::npos ? std::string::npos : next - lot).find(" NT"),
            std::string::npos);
  realEditor->SetLinkServices(link.get());
}

}  // namespace
}  // namespace korvalo::reports::test
