// The report window's preview filled with a long report: 300,000 lines
// through the forms layer's rich-text box against the same text put into a
// plain QPlainTextEdit, both shown offscreen. And the window's full report
// of 10,000 and 50,000 parcels (4 to 80 courses) built and shown as the
// window shows it (the box reading the lines in view from the text file,
// scrolled from the first page to the last) against the builder alone, in
// the same run; each reports the memory its run took at its peak above what
// the process held before (peak_MiB) and what it still holds after the box
// let go of the text (kept_MiB). Goals: the show adds little to the build's
// time (a pass through the file to find its lines), and its memory does not
// grow with the report.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/forms/forms.h"
#include "report_project.h"

namespace {

const std::string& LongReport() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < 300000; ++i) {
      t += "   " + std::to_string(i % 80 + 1) + "  N45\u00B012'30\"E     1,234.567\r\n";
    }
    return t;
  }();
  return text;
}

void BM_PreviewThroughRichTextBox(benchmark::State& state) {
  korvalo::forms::Form form("frmReport");
  korvalo::forms::RichTextBox box(form, "rtfReport");
  box.Move(0, 555, 8175, 5535);
  box.SetLocked(true);
  form.Show();
  bool other = false;
  for (auto _ : state) {
    // A rebuild replaces the text: alternate two texts so each one changes.
    box.SetText(other ? LongReport() : LongReport() + " ");
    other = !other;
    QApplication::processEvents();
  }
}
BENCHMARK(BM_PreviewThroughRichTextBox)->Unit(benchmark::kMillisecond);

void BM_PreviewDirectQPlainTextEdit(benchmark::State& state) {
  QPlainTextEdit edit;
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  edit.setReadOnly(true);
  edit.setUndoRedoEnabled(false);
  edit.resize(545, 369);
  edit.show();
  const QString text = QString::fromStdString(LongReport()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (auto _ : state) {
    edit.setPlainText(text);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_PreviewDirectQPlainTextEdit)->Unit(benchmark::kMillisecond);

void SetMemoryCounters(benchmark::State& state, double before) {
  state.counters["peak_MiB"] = korvalo::bench::PeakMiB() - before;
  state.counters["kept_MiB"] = korvalo::bench::ResidentMiB() - before;
}

void BM_FullReportBuilderAlone(benchmark::State& state) {
  const korvalo::bench::SurveyProject& project = korvalo::bench::SurveyOf(static_cast<int>(state.range(0)));
  const double before = korvalo::bench::ResidentMiB();
  korvalo::bench::ResetPeakMemory();
  for (auto _ : state) {
    if (!project.BuildFull()) state.SkipWithError("not built");
  }
  SetMemoryCounters(state, before);
}
BENCHMARK(BM_FullReportBuilderAlone)->Arg(10000)->Arg(50000)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_FullReportBuiltAndShown(benchmark::State& state) {
  const korvalo::bench::SurveyProject& project = korvalo::bench::SurveyOf(static_cast<int>(state.range(0)));
  korvalo::forms::Form form("frmReport");
  korvalo::forms::RichTextBox box(form, "rtfReport");
  box.Move(0, 555, 8175, 5535);
  box.SetLocked(true);
  form.Show();
  QApplication::processEvents();
  const double before = korvalo::bench::ResidentMiB();
  korvalo::bench::ResetPeakMemory();
  for (auto _ : state) {
    if (!project.BuildFull()) state.SkipWithError("not built");
    if (!box.ShowFile(project.Scratch().text)) state.SkipWithError("not shown");
    QApplication::processEvents();
    // The last page brought into view: the cursor put at the end.
    box.SetSelStart(std::numeric_limits<int>::max());
    QApplication::processEvents();
  }
  box.SetText("");
  QApplication::processEvents();
  SetMemoryCounters(state, before);
}
BENCHMARK(BM_FullReportBuiltAndShown)->Arg(10000)->Arg(50000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  korvalo::forms::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
