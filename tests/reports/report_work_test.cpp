// The report window's works (a build with the preview's filling, a print)
// run in steps: the bar shows their progress, and Cancel, Escape and Close
// stop them. Each test acts from the steps' hook, at the step it waits for.
#include <filesystem>
#include <functional>
#include <string>

#include "report_window_fixture.h"

namespace korvalo::reports::test {
namespace {

using forms::testing::UserClick;
using forms::testing::UserClose;
using forms::testing::UserKey;

// Sets the steps' hook for the scope.
class StepHook {
 public:
  explicit StepHook(std::function<void()> hook) : previous_(forms::SetWorkStepHookForTesting(std::move(hook))) {}
  ~StepHook() { forms::SetWorkStepHookForTesting(previous_); }
  StepHook(const StepHook&) = delete;
  StepHook& operator=(const StepHook&) = delete;

 private:
  std::function<void()> previous_;
};

class ReportWorkTest : public ReportWindowTest {
 protected:
  // The bar as the user sees it: "work" while a work shows its progress,
  // "filter" with the filter, the list, Print and Save as.
  std::string Bar() const {
    const FrmReport& w = *window;
    const bool work = w.lblProgress.Visible() && w.cmdCancel.Visible() && w.cmdCancel.Cancel();
    const bool filter = w.optPassFail(0).Visible() && w.optPassFail(2).Visible() && w.cbxParcel.Visible() &&
                        w.cmdPrint.Visible() && w.cmdExport.Visible();
    if (work && !filter) return "work";
    if (filter && !work) return "filter";
    return "mixed";
  }
};

// Each way of stopping a build stops it at the step it comes: the preview
// keeps the report it showed (Cancel, Escape) or the window closes and lets
// go of it (Close, the window's close button); nothing is asked.
TEST_F(ReportWorkTest, ABuildShowsItsProgressAndEachWayOfStoppingStopsIt) {
  struct Case {
    const char* way;
    std::function<void(FrmReport&)> stop;
    bool closes;
  };
  const Case cases[] = {
      {"Cancel", [](FrmReport& w) { UserClick(w.cmdCancel); }, false},
      {"Escape", [](FrmReport& w) { UserKey(w.rtfReport, forms::vbKeyEscape); }, false},
      {"Close", [](FrmReport& w) { UserClick(w.cmdClose); }, true},
      {"close button", [](FrmReport& w) { UserClose(w); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    Open(ReportKind::Full);
    ASSERT_TRUE(window->rtfReport.ShowsFile());
    EXPECT_EQ(Shown(), "Alpha,Beta,Gamma");
    EXPECT_EQ(Bar(), "filter");
    std::vector<std::string> seen;
    {
      StepHook hook([&] {
        seen.push_back(window->lblProgress.Caption() + " [" + Bar() + "]");
        if (window->lblProgress.Caption() == "Building the report: 2 of 3 parcels") c.stop(*window);
      });
      UserClick(window->optPassFail(2));
    }
    const std::vector<std::string> expected = {"Building the report: 1 of 3 parcels [work]",
                                               "Building the report: 2 of 3 parcels [work]"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(window->Working());
    if (c.closes) {
      EXPECT_FALSE(window->Loaded());
      EXPECT_FALSE(window->rtfReport.ShowsFile()) << "the preview lets go of its text";
    } else {
      ASSERT_TRUE(window->Loaded());
      EXPECT_EQ(Bar(), "filter");
      EXPECT_EQ(Shown(), "Alpha,Beta,Gamma") << "the preview keeps what it showed";
      EXPECT_FALSE(window->FullReportShown()) << "the scratch files hold a part";
      // Built again to its end, it shows the filter's parcels.
      UserClick(window->optPassFail(0));
      UserClick(window->optPassFail(2));
      EXPECT_EQ(Shown(), "Beta");
      EXPECT_TRUE(window->FullReportShown());
      window->Unload();
    }
  }
}

// A print shows the page it is at; Cancel stops it and leaves no file, and
// a print let run writes every page of the preview.
TEST_F(ReportWorkTest, APrintShowsItsPagesAndCancelLeavesNoFile) {
  for (int i = 0; i < 30; ++i) AddSquare("Lot " + std::to_string(i), 0.0, 100);
  Open(ReportKind::Full);
  const std::string pdf = folder.File("full.pdf");
  std::vector<std::string> seen;
  {
    StepHook hook([&] {
      seen.push_back(window->lblProgress.Caption() + " [" + Bar() + "]");
      if (seen.size() == 2) UserClick(window->cmdCancel);
    });
    prompts.ExpectPrintDialog(forms::PrintChoice{print::kPdfFileName, pdf, false}, false);
    UserClick(window->cmdPrint);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "Printing page 1 (0%) [work]");
  EXPECT_TRUE(seen[1].starts_with("Printing page ")) << seen[1];
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(Bar(), "filter");

  seen.clear();
  {
    StepHook hook([&] { seen.push_back(window->lblProgress.Caption()); });
    prompts.ExpectPrintDialog(forms::PrintChoice{print::kPdfFileName, pdf, false}, false);
    UserClick(window->cmdPrint);
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(seen.back().ends_with("(100%)")) << seen.back();
  const std::string text = pdf_text::Layout(pdf);
  for (const std::string name : {"Alpha", "Gamma", "Lot 29"}) EXPECT_NE(text.find(name), std::string::npos) << name;
  EXPECT_EQ(Bar(), "filter");
}

// Close during a print stops it and closes the window.
TEST_F(ReportWorkTest, CloseDuringAPrintStopsItAndClosesTheWindow) {
  for (int i = 0; i < 30; ++i) AddSquare("Lot " + std::to_string(i), 0.0, 100);
  Open(ReportKind::Summary);
  const std::string pdf = folder.File("summary.pdf");
  {
    StepHook hook([&] {
      if (window->Loaded() && window->Working()) UserClick(window->cmdClose);
    });
    prompts.ExpectPrintDialog(forms::PrintChoice{print::kPdfFileName, pdf, false}, false);
    UserClick(window->cmdPrint);
  }
  EXPECT_FALSE(window->Loaded());
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

// The report with picture prints a parcel a step: Cancel at the second
// leaves no PDF file and no message, and the editor gets its picture back.
TEST_F(ReportWorkTest, ThePictureReportStopsAtItsStepAndLeavesNoFile) {
  db.Execute("DELETE FROM tblMeasurements");
  db.Execute("DELETE FROM tblParcel");
  for (const std::int64_t id : {alpha, beta, gamma}) {
    FakeEditor::Parcel parcel;
    parcel.id = id;
    parcel.name = "Lot " + std::to_string(id);
    EditorCourseRow row;
    row.direction = "N0°E";
    row.distance = "100";
    parcel.rows = {row, row, row};
    parcel.figures = {"100", "0.01", "1:5000", "N90°0'0\"W"};
    db.Execute("INSERT INTO tblParcel (ParcelID, Parcel) VALUES (?, ?)", {parcel.id, parcel.name});
    editor.Add(std::move(parcel));
  }
  editor.window.Show();
  Open(ReportKind::Picture);
  const int width = editor.picture.Width();
  const std::string pdf = folder.File("pictures.pdf");
  std::vector<std::string> seen;
  {
    StepHook hook([&] {
      seen.push_back(window->lblProgress.Caption());
      if (seen.size() == 2) UserClick(window->cmdCancel);
    });
    prompts.ExpectMsgBox("Print this report?", forms::vbYesNo, forms::vbYes);
    prompts.ExpectPrintDialog(forms::PrintChoice{print::kPdfFileName, pdf, false}, false);
    UserClick(window->cmdPrint);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Printing page 1 (0%)", "Printing page 2 (33%)"}));
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(editor.picture.Width(), width);
  EXPECT_EQ(editor.printRunsEnded, 1);
  EXPECT_TRUE(window->Loaded());
  EXPECT_TRUE(window->cmdPrint.Visible());
  EXPECT_FALSE(window->cmdCancel.Visible());
}

TEST(ReportProgressTextTest, CountsAndShares) {
  EXPECT_EQ(BuildProgressText(12345, 50000), "Building the report: 12,345 of 50,000 parcels");
  EXPECT_EQ(BuildProgressText(0, 999), "Building the report: 0 of 999 parcels");
  EXPECT_EQ(PreviewProgressText(45, 100), "Preparing the preview: 45%");
  EXPECT_EQ(PreviewProgressText(0, 0), "Preparing the preview: 100%");
  EXPECT_EQ(PrintProgressText(1234, 1, 3), "Printing page 1,234 (33%)");
}

}  // namespace
}  // namespace korvalo::reports::test
