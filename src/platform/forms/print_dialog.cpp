/*
 * Asks the user for a printer and prints settings. PrintDialog sends the request through Ask as a
 * Print prompt. ShowRealPrintDialog is the on-screen form: a printer list, All and Selection
 * choices when a selection is offered, and OK and Cancel. When the chosen printer is the PDF
 * entry, it also asks for a file, asking about replacing the file that will really be written.
 * Cancelling anywhere returns no choice.
 */
#include "platform/forms/print_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/forms/application.h"
#include "platform/forms/internal.h"
#include "platform/forms/prompts.h"

namespace korvalo::forms {

using detail::Q;
using detail::S;

std::optional<PrintChoice> PrintDialog(const PrintDialogOptions& options) {
  Prompt p;
  p.kind = PromptKind::Print;
  p.title = "Print";
  p.print = options;
  return Ask(p).print;
}

namespace {

// Without the caller's rule: a name whose file part has no point gets
// ".pdf".
std::string WithPdfEnding(const std::string& typed) {
  const std::size_t slash = typed.rfind('/');
  const std::size_t point = typed.rfind('.');
  // A point counts only after the last slash: "report.txt" is kept, and "dir.v2/report" becomes
  // "dir.v2/report.pdf".
  if (point != std::string::npos && (slash == std::string::npos || point > slash)) return typed;
  return typed + ".pdf";
}

}  // namespace

std::optional<PrintChoice> detail::ShowRealPrintDialog(const PrintDialogOptions& options) {
  // With no printers there is nothing to choose, so no dialog is shown.
  if (options.printers.empty()) return std::nullopt;
  Form* active = ActiveForm();
  QDialog dialog(active ? active->Window() : nullptr);
  dialog.setWindowTitle(QStringLiteral("Print"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* printers = new QComboBox(&dialog);
  for (const std::string& name : options.printers) printers->addItem(Q(name));
  form->addRow(QStringLiteral("&Printer:"), printers);
  layout->addLayout(form);
  QRadioButton* all = nullptr;
  QRadioButton* selection = nullptr;
  if (options.selection) {
    all = new QRadioButton(QStringLiteral("&All"), &dialog);
    selection = new QRadioButton(QStringLiteral("&Selection"), &dialog);
    // When a selection is offered, printing only the selection is chosen to begin with.
    selection->setChecked(true);
    layout->addWidget(all);
    layout->addWidget(selection);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  int ok = 0;
  {
    NestedLoop nested;
    ok = dialog.exec();
  }
  if (!ok) return std::nullopt;
  PrintChoice choice;
  choice.printer = S(printers->currentText());
  // With no selection offered there is no button, so selectionOnly is false.
  choice.selectionOnly = selection && selection->isChecked();
  // An empty pdfEntry means no printer is treated as printing to a file.
  if (!options.pdfEntry.empty() && choice.printer == options.pdfEntry) {
    // The file dialog asks nothing: a file of the name as typed may not be
    // the one written ("smith.summary" writes "smith.summary.pdf"). The
    // question is asked here about the file that will be written, and No
    // goes back to the name.
    QFileDialog files(dialog.parentWidget(), QStringLiteral("Print to PDF file"), QString(),
                      QStringLiteral("PDF file (*.pdf)"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setFileMode(QFileDialog::AnyFile);
    // The file dialog's own overwrite question would be about the typed name, so it is turned off;
    // the question is asked below about the file written.
    files.setOption(QFileDialog::DontConfirmOverwrite, true);
    while (true) {
      int chosen = 0;
      {
        NestedLoop nested;
        chosen = files.exec();
      }
      // Cancelling or choosing an empty name cancels the whole print.
      if (!chosen || files.selectedFiles().isEmpty() || files.selectedFiles().front().isEmpty()) return std::nullopt;
      const std::string typed = S(files.selectedFiles().front());
      // The caller's pdfFileOf, when given, decides the file written from the typed name;
      // otherwise WithPdfEnding does.
      const std::string written = options.pdfFileOf ? options.pdfFileOf(typed) : WithPdfEnding(typed);
      const QFileInfo file(Q(written));
      if (!file.exists() || file.isDir() ||
          MsgBox(written + kReplaceFileQuestion, vbYesNo + vbExclamation + vbDefaultButton2) == vbYes) {
        choice.pdfPath = written;
        break;
      }
      // After No, the typed name is selected again and the file dialog opens once more.
      files.selectFile(Q(typed));
    }
  }
  return choice;
}

}  // namespace korvalo::forms
