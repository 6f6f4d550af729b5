#include <exception>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/edition.h"
#include "common/numbers.h"
#include "platform/print/printer.h"
#include "reports/frm_report.h"
#include "reports/frm_report_work.h"
#include "reports/report_export.h"
#include "storage/program_state.h"

// The report window's outputs: Save as, Print of the preview, and the
// report with picture.
namespace korvalo::reports {

using namespace forms;

namespace {

print::Destination DestinationOf(const PrintChoice& choice) {
  if (choice.printer == print::kPdfFileName) return print::Destination::Pdf(choice.pdfPath);
  return print::Destination::Named(choice.printer);
}

// The print dialog asks before replacing the file it hands back; when the
// print layer's ending makes that name another file, the same question is
// asked for the file that will be written. No keeps the file's bytes and
// prints nothing.
bool MayWrite(const PrintChoice& choice, const print::Destination& destination) {
  if (destination.kind != print::Destination::Kind::PdfFile || destination.pdfPath == choice.pdfPath) return true;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(destination.pdfPath, error))) return true;
  return MsgBox(destination.pdfPath + kReplaceFileQuestion, vbYesNo + vbExclamation + vbDefaultButton2) == vbYes;
}

// Tells that the document could not be opened or written, naming the PDF
// file (with the ending it was given) or the printer.
void TellNotPrinted(const print::Destination& destination) {
  const bool pdf = destination.kind == print::Destination::Kind::PdfFile;
  MsgBox(std::string(kNotPrintedMessage) + (pdf ? destination.pdfPath : destination.printerName) + ".");
}

// Tells which parcels the printout leaves out: those the editor could not
// show (more courses than it holds, none at all, a parcel it cannot read).
void TellLeftOut(const std::vector<std::string>& names) {
  if (names.empty()) return;
  constexpr std::size_t kNamed = 20;
  std::string text = "The printout leaves out " + std::to_string(names.size()) +
                     (names.size() == 1 ? " parcel" : " parcels") + " that the editor cannot show:";
  for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += "\n" + names[i];
  if (names.size() > kNamed) text += "\nand " + std::to_string(names.size() - kNamed) + " more.";
  MsgBox(text);
}

// The picture box as the run found it.
struct PictureState {
  int top, left, height, width;
  Colour back;
};

}  // namespace

void FrmReport::cmdExport_Click() {
  FileDialogOptions options;
  options.filter = SaveDialogFilter(CurrentEdition());
  options.fileName = lastFileName_;
  options.flags = kOverwritePrompt;
  const std::optional<std::string> name = SaveFileName(options);
  // Cancel writes nothing and says nothing.
  if (!name) return;
  lastFileName_ = *name;
  ExportSource source;
  source.previewPieces = rtfReport.TextPieces(false);
  source.fullReportShown = fullReportShown_;
  if (fullReportShown_) source.csvPath = RunScratchPaths().csv;
  const ExportResult result = ExportReport(name, source);
  if (result.status == ExportResult::Status::Refused) MsgBox(result.message);
}

void FrmReport::cmdPrint_Click() {
  const std::vector<std::string> printers = print::Printers();
  if (printers.empty()) {
    MsgBox(kNoPrinterMessage, vbOKOnly + vbCritical, "Korvalo");
    return;
  }
  if (Kind() == ReportKind::Picture) {
    PrintPictureReports();
    return;
  }
  PrintDialogOptions options;
  options.printers = printers;
  options.pdfEntry = print::kPdfFileName;
  options.selection = rtfReport.SelLength() > 0;
  options.pdfFileOf = print::PdfFilePath;
  const std::optional<PrintChoice> choice = PrintDialog(options);
  if (!choice) return;
  const print::Destination destination = DestinationOf(*choice);
  if (!MayWrite(*choice, destination)) return;
  // A parcel's block of the full report stands on one page where it fits.
  const print::BlockStart blocks = Kind() == ReportKind::Full ? print::BlockStart(StartsParcelBlock) : nullptr;
  // The text is read from the preview page by page as it is printed.
  const bool selection = choice->selectionOnly;
  print::PrintResult printed = print::PrintResult::Stopped;
  bool closeAsked = false;
  {
    Work work(*this);
    // The windows are painted again (the dialog gone) before the first page.
    const auto step = [&work](int pages, std::uint64_t done, std::uint64_t total) {
      return work.Step([&] { return PrintProgressText(pages, done, total); });
    };
    if (step(1, 0, rtfReport.TextBytes(selection))) {
      printed = print::PrintPlainTextPieces(destination, rtfReport.TextPieces(selection), rtfReport.TextBytes(selection),
                                            9.75, blocks,
                                            [&step](std::uint64_t done, std::uint64_t total, int pages) {
                                              return step(pages, done, total);
                                            });
    }
    closeAsked = work.CloseAsked();
  }
  if (printed == print::PrintResult::Failed) TellNotPrinted(destination);
  if (closeAsked) {
    closeAfterWork_ = false;
    Unload();
  }
}

PictureReportPage FrmReport::PageOfShownParcel(PassFail option) const {
  PictureReportPage page;
  page.option = option;
  page.parcel = editor_.ParcelList().Text();
  page.drawingPath = Program().DrawingPath;
  page.directionHeading = directionHeading_;
  for (int k = 0; k < editor_.CourseLimit(); ++k) {
    EditorCourseRow row = editor_.Row(k);
    if (row.direction.empty()) break;
    page.rows.push_back(std::move(row));
  }
  page.figures = editor_.Figures();
  page.errDecimal = Program().ProjectSettings.ErrDecimal;
  page.edition = CurrentEdition();
  const PictureBox::Image image = editor_.Picture().KeptImage();
  page.picture.width = image.width;
  page.picture.height = image.height;
  page.picture.pixels = image.pixels;
  return page;
}

void FrmReport::PrintPictureReports() {
  // The run loads parcel after parcel into the editor: it would load them
  // over the edits.
  if (!editor_.SetAsideEmptyParcel()) {
    MsgBox(kSaveBeforeReportsMessage);
    return;
  }
  if (MsgBox(kPrintReportQuestion, vbYesNo) != vbYes) return;
  // The printout covers the stored parcels this window lists, read from the
  // project when it opened; the editor's own list may be older (a save in
  // Grab model does not fill it again). A project without parcels is told
  // before a printer is asked for; the editor's picture is left as it is.
  const int n = cbxParcel.ListCount();
  if (n < 1) {
    MsgBox(kNoDataMessage);
    return;
  }
  PrintDialogOptions options;
  options.printers = print::Printers();
  options.pdfEntry = print::kPdfFileName;
  options.pdfFileOf = print::PdfFilePath;
  const std::optional<PrintChoice> choice = PrintDialog(options);
  if (!choice) return;
  const print::Destination destination = DestinationOf(*choice);
  if (!MayWrite(*choice, destination)) return;
  const bool toPdf = destination.kind == print::Destination::Kind::PdfFile;

  // The editor loads each parcel through its list: filled again from the
  // project, it holds every parcel this window lists.
  editor_.RefillParcelList();
  ComboBox& list = editor_.ParcelList();
  std::unordered_map<std::int64_t, int> editorIndex;
  for (int i = 0; i < list.ListCount(); ++i) editorIndex.emplace(list.ItemData(i), i);
  Form& editor = editor_.Window();
  PictureBox& picture = editor_.Picture();
  const PictureState kept{picture.Top(), picture.Left(), picture.Height(), picture.Width(), picture.BackColor()};
  picture.Move(0, 0, editor.Height(), editor.Height());
  picture.SetBackColor(0xFFFFFF);
  editor_.Drawing();
  HideEditor();

  const ReportFilter filter = CurrentFilter();
  const bool single = !filter.parcelText.empty();
  const double tolerance = Program().ProjectSettings.ClosureTolerance;
  std::unique_ptr<print::Printer> shared;
  bool printed = true;
  std::vector<std::string> leftOut;
  // The run's own index steps through this window's list: an entry the
  // editor's list lacks or the editor refuses to load is told as left out,
  // never printed under another's name. It goes in steps, a parcel each,
  // and Cancel or Close stops it.
  bool stopped = false;
  bool closeAsked = false;
  int pages = 0;
  std::optional<Work> work;
  work.emplace(*this);
  for (int k = 0; k < n; ++k) {
    if (!work->Step([&] {
          return PrintProgressText(pages + 1, static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(n));
        })) {
      stopped = true;
      break;
    }
    const std::int64_t id = cbxParcel.ItemData(k);
    if (single && (!filter.selectedId || *filter.selectedId != id)) continue;
    const auto entry = editorIndex.find(id);
    if (entry == editorIndex.end()) {
      leftOut.push_back(cbxParcel.List(k));
      if (single) break;
      continue;
    }
    const int i = entry->second;
    try {
      // Selected anew, so that the editor loads it even when it shows it.
      if (list.ListIndex() == i) list.SetListIndex(-1);
      list.SetListIndex(i);
    } catch (const std::exception&) {
      leftOut.push_back(list.List(i));
      if (single) break;
      continue;
    }
    if (editor_.ShownParcelId() != id) {
      // Its closure is unknown: told as left out whatever the filter.
      leftOut.push_back(list.List(i));
      if (single) break;
      continue;
    }
    if (!single) {
      ReportFilter options;
      options.option = filter.option;
      if (!FilterSelects(options, id, ReadNumber(editor_.Figures().closure), tolerance)) continue;
    }
    const PictureReportPage page = PageOfShownParcel(single ? PassFail::All : filter.option);
    ++pages;
    if (toPdf) {
      // The run's pages share one file.
      if (shared) {
        shared->NewPage();
      } else {
        shared = std::make_unique<print::Printer>(destination);
      }
      PrintParcelPage(*shared, page);
    } else {
      print::Printer job(destination);
      PrintParcelPage(job, page);
      job.EndDoc();
      printed = printed && job.Ok();
    }
    if (single) break;
  }
  closeAsked = work->CloseAsked();
  work.reset();
  if (shared) {
    shared->EndDoc();
    printed = printed && shared->Ok();
  }
  // A run stopped leaves no PDF file begun; the pages already sent to a
  // printer are its jobs.
  if (stopped && toPdf) {
    std::error_code ignored;
    std::filesystem::remove(destination.pdfPath, ignored);
  }

  picture.Move(kept.left, kept.top, kept.width, kept.height);
  picture.SetBackColor(kept.back);
  editor_.EndPrintRun();
  // The parcel the editor shows now is drawn again at the picture's own
  // size: emptied, the picture would stay white when the editor comes back,
  // with its course numbers where the run's large drawing had put them.
  editor_.Drawing();
  if (closeAsked) {
    closeAfterWork_ = false;
    Unload();
    return;
  }
  if (stopped) return;
  if (!printed) {
    TellNotPrinted(destination);
  } else {
    TellLeftOut(leftOut);
  }
}

}  // namespace korvalo::reports
